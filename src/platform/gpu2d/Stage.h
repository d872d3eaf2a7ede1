#pragma once

#include <cstdint>

#include "platform/gpu2d/Sprite.h"

namespace platform::gpu2d {

// The root of the engine's tree: the logical canvas.
class Stage : public Sprite {
public:
    Stage(float width, float height) : stageWidth_(width), stageHeight_(height) {}
    float stageWidth() const { return stageWidth_; }
    float stageHeight() const { return stageHeight_; }
    void setStageSize(float w, float h) { stageWidth_ = w, stageHeight_ = h; }
    // Background colour (RGB) the canvas is cleared to.
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb & 0xffffff; }

    // The stage takes touches everywhere on the canvas that no child takes.
    DisplayObject* hitTest(const Point& local) override;
    const char* typeName() const override { return "Stage"; }

private:
    float stageWidth_, stageHeight_;
    uint32_t color_ = 0;
};

}  // namespace platform::gpu2d
