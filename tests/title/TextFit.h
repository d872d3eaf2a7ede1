#pragma once

// Checks that a text shows whole in its box, as the player sees it: in a
// bitmap font by its layout, in an outline font by its measure, and where
// its drawn pixels lie on the canvas.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/DisplayObject.h"
#include "platform/gpu2d/Matrix.h"
#include "platform/gpu2d/Rectangle.h"
#include "platform/gpu2d/TextField.h"
#include "platform/gpu2d/VectorFont.h"

namespace textfit {

using platform::gpu2d::BitmapFont;
using platform::gpu2d::DisplayObject;
using platform::gpu2d::TextField;

// The glyphs of `field` that stray out of its box, one line each, in a
// bitmap font by its layout and in an outline font by where it draws them.
inline std::string strayGlyphs(const TextField& field) {
    const float w = field.boxWidth(), h = field.boxHeight();
    std::ostringstream out;
    for (const auto& g : field.glyphBoxes()) {
        constexpr float e = 0.5f;
        if (g.x < -e || g.y < -e || g.x + g.width > w + e || g.y + g.height > h + e)
            out << "  glyph at [" << g.x << ", " << g.y << " .. " << g.x + g.width << ", " << g.y + g.height << "]\n";
    }
    const std::string s = out.str();
    if (s.empty()) return "";
    return "\"" + field.text() + "\" (" + field.name() + ", " + field.fontName() + " " +
           std::to_string(field.fontSize()) + ", box " + std::to_string(w) + " x " + std::to_string(h) + ")\n" + s;
}

// The characters of `field` that its layout leaves out (lines dropped below the box).
inline std::string droppedText(const TextField& field) {
    const auto font = TextField::getBitmapFont(field.fontName());
    if (!font || field.text().empty()) return "";
    size_t drawable = 0;
    for (uint32_t c : BitmapFont::decodeUtf8(field.text()))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && font->glyph(c)) ++drawable;
    const auto layout = font->layout(field.text(), field.boxWidth(), field.boxHeight(), field.fontSize(),
                                     field.hAlign(), field.vAlign(), field.autoScale(), field.kerning());
    if (layout.glyphs.size() >= drawable) return "";
    return "\"" + field.text() + "\" (" + field.name() + ", " + field.fontName() + " " + std::to_string(field.fontSize()) +
           ", box " + std::to_string(field.boxWidth()) + " x " + std::to_string(field.boxHeight()) + ") shows " +
           std::to_string(layout.glyphs.size()) + " of " + std::to_string(drawable) + " glyphs";
}

// A text drawn in an outline font that needs more room than its box.
inline std::string overflowingText(const TextField& field) {
    if (TextField::getBitmapFont(field.fontName()) || field.text().empty() || field.autoScale()) return "";
    platform::gpu2d::VectorFont::Style style{field.fontName(), field.fontSize(), field.bold(), field.italic()};
    int w = 0, h = 0;
    platform::gpu2d::VectorFont::measure(field.text(), style, 1.f, int(field.boxWidth()), w, h);
    if (float(w) <= field.boxWidth() + 1 && float(h) <= field.boxHeight() + 1) return "";
    return "\"" + field.text() + "\" (" + field.name() + ", " + field.fontName() + " " +
           std::to_string(field.fontSize()) + ") needs " + std::to_string(w) + " x " + std::to_string(h) +
           " in a box of " + std::to_string(field.boxWidth()) + " x " + std::to_string(field.boxHeight());
}

// Where a text's drawn pixels lie, in canvas units (an empty rectangle when nothing is drawn).
inline platform::gpu2d::Rectangle inkOf(const TextField& field, const DisplayObject& canvas) {
    const platform::gpu2d::Rectangle ink = field.inkBounds();
    if (ink.width <= 0) return {0, 0, 0, 0};
    // The drawn pixels' corners through the field's transform (scale, skew) to the canvas.
    const platform::gpu2d::Matrix m = field.getTransformationMatrix(&canvas);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const auto& [x, y] : {std::pair{ink.x, ink.y}, std::pair{ink.x + ink.width, ink.y},
                               std::pair{ink.x, ink.y + ink.height}, std::pair{ink.x + ink.width, ink.y + ink.height}}) {
        const platform::gpu2d::Point p = m.map(x, y);
        left = std::min(left, p.x), top = std::min(top, p.y);
        right = std::max(right, p.x), bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

inline bool overlap(const platform::gpu2d::Rectangle& a, const platform::gpu2d::Rectangle& b) {
    constexpr float e = 0.5f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
}

}  // namespace textfit
