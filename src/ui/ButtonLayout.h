#pragma once

#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/DisplayObjectContainer.h"

namespace ui {

// Buttons in one row from left to right inside a rectangle, the spacing
// before each; no wrapping, so buttons past the edge are cut off.
class ButtonLayout {
public:
    ButtonLayout(SDL_FRect rect, float padding) : rect_(rect), padding_(padding) {}

    // Appends; returns the new number of buttons.
    int addButton(std::shared_ptr<platform::runtime::DisplayObject> button);
    // Adds every button to the parent, in order.
    void attach(const std::shared_ptr<platform::runtime::DisplayObjectContainer>& parent);
    void layout();

    const std::vector<std::shared_ptr<platform::runtime::DisplayObject>>& buttons() const { return buttons_; }

private:
    SDL_FRect rect_;
    float padding_;
    std::vector<std::shared_ptr<platform::runtime::DisplayObject>> buttons_;
    std::weak_ptr<platform::runtime::DisplayObjectContainer> parent_;
};

}  // namespace ui
