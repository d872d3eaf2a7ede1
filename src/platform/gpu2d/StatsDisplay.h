#pragma once

#include <memory>

#include "platform/gpu2d/Sprite.h"

namespace platform::gpu2d {

class TextField;

// A small meter in the canvas's top-left corner: frames per second and the
// process's resident memory, refreshed twice a second.
class StatsDisplay : public Sprite {
public:
    StatsDisplay();
    void update(double passedTime);
    double fps() const { return fps_; }
    double memoryMb() const { return memMb_; }
    const char* typeName() const override { return "StatsDisplay"; }

    static double residentMemoryMb();

private:
    std::shared_ptr<TextField> text_;
    double elapsed_ = 0, fps_ = 0, memMb_ = 0;
    int frames_ = 0;
};

}  // namespace platform::gpu2d
