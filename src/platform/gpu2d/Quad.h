#pragma once

#include <cstdint>

#include "platform/gpu2d/DisplayObject.h"

namespace platform::gpu2d {

// A solid rectangle. At alpha 0 it is invisible but still takes touches.
class Quad : public DisplayObject {
public:
    Quad(float width, float height, uint32_t color = 0xffffff) : w_(width), h_(height), color_(color & 0xffffff) {}

    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb & 0xffffff; }
    // The unscaled size.
    float quadWidth() const { return w_; }
    float quadHeight() const { return h_; }
    void setSize(float w, float h) { w_ = w, h_ = h; }

    const char* typeName() const override { return "Quad"; }

protected:
    Rectangle localBounds() const override { return {0, 0, w_, h_}; }
    void draw(Painter& painter, const Matrix& m, float alpha) override;

private:
    float w_, h_;
    uint32_t color_;
};

}  // namespace platform::gpu2d
