#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/gpu2d/Sprite.h"

namespace title {

class ExtendTextField;

// The name field of the name window: a framed one-line box that takes at
// most 12 letters and blanks. It draws on the game layer above the small
// frame; typed text and keys reach it through the window layer.
class NameInputField : public platform::gpu2d::Sprite {
public:
    static constexpr size_t kMaxLength = 12;

    NameInputField(float width, float height, const std::string& font, float fontSize);

    const std::string& text() const { return text_; }
    void clear();
    // Appends what of `typed` the field takes: letters a-z, A-Z and the
    // blank, up to the length limit; a blank never starts the name.
    void type(const std::string& typed);
    void backspace();
    // At least one character other than the blank.
    bool hasName() const;

    bool focused = false;

    static bool allowed(char c);

private:
    void redraw();

    std::string text_;
    std::shared_ptr<ExtendTextField> label_;
};

}  // namespace title
