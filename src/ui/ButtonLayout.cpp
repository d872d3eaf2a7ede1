/*
 * Collects buttons, parents them and sets them in a left-to-right row; one added after attach()
 * has no parent from here until attach() runs again.
 */
#include "ui/ButtonLayout.h"

namespace ui {

int ButtonLayout::addButton(std::shared_ptr<platform::runtime::DisplayObject> button) {
    if (button) buttons_.push_back(std::move(button));
    return int(buttons_.size());
}

void ButtonLayout::attach(const std::shared_ptr<platform::runtime::DisplayObjectContainer>& parent) {
    parent_ = parent;
    if (!parent) return;
    for (const auto& b : buttons_) parent->addChild(b);
}

// With the rectangle at x 10, padding 5 and widths of 100, buttons land at 15 and 120.
void ButtonLayout::layout() {
    float x = rect_.x;
    for (const auto& b : buttons_) {
        x += padding_;
        b->setX(x);
        b->setY(rect_.y + padding_);
        x += b->width();
    }
}

}  // namespace ui
