/*
 * Builds a button from a picture and a label box of the same size, and switches it on or off by
 * changing opacity and touchability together.
 */
#include "title/windows/TNonStateButton.h"

#include <cmath>

#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/Texture.h"
#include "title/windows/ExtendTextField.h"

namespace title {

TNonStateButton::TNonStateButton(std::shared_ptr<platform::gpu2d::Texture> texture, const std::string& label,
                                 const std::string& fontName, uint32_t fontSize, uint32_t color) {
    _image = std::make_shared<platform::gpu2d::Image>(std::move(texture));
    addChild(_image);
    // The label box covers the picture exactly, in whole units.
    const auto w = int32_t(std::lround(_image->width()));
    // Rounds to the nearest unit: a picture of 120.6 by 40.4 gets a box of 121 by 40.
    const auto h = int32_t(std::lround(_image->height()));
    _text = std::make_shared<ExtendTextField>(w, h, label, fontName, float(fontSize), color);
    _text->setHAlign(platform::gpu2d::HAlign::center);
    _text->setVAlign(platform::gpu2d::VAlign::center);
    // Added after the picture so that the label is drawn on top.
    addChild(_text);
}

void TNonStateButton::enabled(bool value) {
    _enabled = value;
    setAlpha(value ? 1.f : kDisabledAlpha);
    setTouchable(value);
}

}  // namespace title
