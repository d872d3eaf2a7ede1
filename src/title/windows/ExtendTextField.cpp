/*
 * Passes texts to the engine's text field, turning written backslash-n pairs into real line breaks
 * if the current profile has lineBreakEscapes set. The constructor and setText convert each pair,
 * while setTextFirstBreak converts one and leaves the rest as written.
 */
#include "title/windows/ExtendTextField.h"

#include "title/core/TitleProfile.h"

namespace title {

namespace {

std::string shown(const std::string& text) {
    return TitleProfile::current().lineBreakEscapes ? ExtendTextField::convertLineBreaks(text) : text;
}

}  // namespace

// The first text goes through the same conversion as every later one, so a
// field never shows a raw backslash-n pair.
ExtendTextField::ExtendTextField(int32_t width, int32_t height, const std::string& text, const std::string& fontName,
                                 float fontSize, uint32_t color, bool bold)
    : TextField(float(width), float(height), shown(text), fontName, fontSize, color, bold) {}

void ExtendTextField::setText(const std::string& text) { TextField::setText(shown(text)); }

void ExtendTextField::setTextFirstBreak(const std::string& text) {
    const size_t at = TitleProfile::current().lineBreakEscapes ? text.find("\\n") : std::string::npos;
    if (at == std::string::npos) {
        TextField::setText(text);
        return;
    }
    std::string broken(text, 0, at);
    broken += '\n';
    // Resumes after the two characters of the pair: in ab\ncd the pair starts at 2, so the rest is
    // taken from 4.
    broken.append(text, at + 2);
    TextField::setText(broken);
}

std::string ExtendTextField::convertLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bounds test comes before the look ahead, so a backslash that ends the text is copied
        // unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace title
