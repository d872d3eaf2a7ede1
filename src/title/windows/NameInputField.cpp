/*
 * Builds a bordered box from two quads and a label, and edits the name shown in it. Typed
 * characters are filtered into text_, and redraw() copies text_ to the label after a change.
 */
#include "title/windows/NameInputField.h"

#include "platform/gpu2d/Quad.h"
#include "title/windows/ExtendTextField.h"

namespace title {

namespace {
constexpr float kBorder = 2.f;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBox = 0x202020;
}  // namespace

NameInputField::NameInputField(float width, float height, const std::string& font, float fontSize) {
    setName("inputName");
    auto frame = std::make_shared<platform::gpu2d::Quad>(width, height, kWhite);
    // The white quad behind shows as a border of 2 on each side: a width of 200 leaves an inner
    // box of 196.
    auto box = std::make_shared<platform::gpu2d::Quad>(width - 2 * kBorder, height - 2 * kBorder, kBox);
    box->setX(kBorder);
    box->setY(kBorder);
    label_ = std::make_shared<ExtendTextField>(int32_t(width), int32_t(height), "", font, fontSize, kWhite);
    label_->setName("inputNameText");
    label_->setTouchable(false);
    addChild(frame);
    addChild(box);
    addChild(label_);
}

bool NameInputField::allowed(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' '; }

void NameInputField::clear() {
    text_.clear();
    redraw();
}

void NameInputField::type(const std::string& typed) {
    // Refused characters are skipped without ending the loop: typing " Ann 3b" into an empty field
    // leaves "Ann b".
    for (char c : typed) {
        if (text_.size() >= kMaxLength) break;
        if (!allowed(c)) continue;
        if (c == ' ' && text_.empty()) continue;
        text_.push_back(c);
    }
    redraw();
}

void NameInputField::backspace() {
    if (text_.empty()) return;
    text_.pop_back();
    redraw();
}

// Needed because backspace() and type() do not trim blanks at the end.
bool NameInputField::hasName() const { return text_.find_first_not_of(' ') != std::string::npos; }

void NameInputField::redraw() { label_->setText(text_); }

}  // namespace title
