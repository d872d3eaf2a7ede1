#pragma once

#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/Graphics.h"

namespace platform::runtime {

// Vector drawing without children. Not interactive: a hit on a shape is a
// hit on its container.
class Shape : public DisplayObject {
public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    const char* typeName() const override { return "Shape"; }
    void render(render::Renderer& renderer, const Matrix& toWindow, float alpha) override;
    bool hitsContent(float localX, float localY) const override;
    bool contentBounds(SDL_FRect& out) const override;

private:
    Graphics graphics_;
};

}  // namespace platform::runtime
