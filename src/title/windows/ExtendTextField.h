#pragma once

#include <cstdint>
#include <string>

#include "platform/gpu2d/TextField.h"

namespace title {

// The text field of the titles. Setting a text turns each backslash-n pair
// into a line break (the UI text file marks its line breaks that way), in
// the titles whose profile asks for it. The four plain fields belong to
// whoever uses the field; the find list keeps its entry state in them.
class ExtendTextField : public platform::gpu2d::TextField {
public:
    ExtendTextField(int32_t width, int32_t height, const std::string& text, const std::string& fontName = "Verdana",
                    float fontSize = 12, uint32_t color = 0, bool bold = false);

    bool aktif = false;
    int32_t idx = 0;
    bool itemIsFound = false;
    int32_t placeNumber = 0;

    // Hides the engine field's setter so that every text set through this
    // type is converted; the stored text (line breaks included) reads back.
    void setText(const std::string& text);
    using platform::gpu2d::TextField::text;
    // The level's start texts: only the first backslash-n becomes a line
    // break, later ones show as written.
    void setTextFirstBreak(const std::string& text);

    // Each backslash followed by "n" becomes a line break; any other
    // backslash stays as it is.
    static std::string convertLineBreaks(const std::string& text);
};

}  // namespace title
