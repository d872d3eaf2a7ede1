#pragma once

#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/Graphics.h"

namespace platform::runtime {

// A container with its own vector drawing, under its children.
class Sprite : public DisplayObjectContainer {
public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    // A button: the mouse pointer over it (or over its children) is a hand.
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool showsHandCursor() const override { return buttonMode_; }

    const char* typeName() const override { return "Sprite"; }
    void render(render::Renderer& renderer, const Matrix& toWindow, float alpha) override;
    bool hitsContent(float localX, float localY) const override;
    bool contentBounds(SDL_FRect& out) const override;

private:
    Graphics graphics_;
    bool buttonMode_ = false;
};

}  // namespace platform::runtime
