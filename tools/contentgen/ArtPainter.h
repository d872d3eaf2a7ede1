#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Picture.h"
#include "TextPainter.h"

namespace contentgen {

// Procedural art: a shape filling a logical w x h box, drawn at a texture
// scale, with an optional readable label.
class ArtPainter {
public:
    enum class Shape { Rect, RoundRect, Ellipse, Star, Diamond, Hexagon, Triangle, Heart, Cross, Ring, Drop, Frame };

    struct Style {
        float w = 64, h = 64;
        Shape shape = Shape::RoundRect;
        uint32_t fill = 0xFF808080u;
        uint32_t edge = 0xFF202020u;
        float edgeWidth = 3;  // logical
        std::string label;
        uint32_t labelColor = 0xFFFFFFFFu;
        float labelSize = 0;  // logical; 0 picks one from the box
        bool labelOutline = true;
        bool opaque = false;  // fill the whole box first (no transparent corners)
        // Smaller pictures drawn over this one at (x, y) of it, such as the
        // controls a panel shows under its touch areas.
        std::vector<Style> marks;
        float x = 0, y = 0;
    };

    explicit ArtPainter(TextPainter& text) : text_(text) {}

    Picture draw(const Style& style, float scale);

    static Shape shapeByName(const std::string& name, Shape fallback = Shape::RoundRect);
    static std::vector<Point> outline(Shape shape, float x, float y, float w, float h);
    static uint32_t parseColor(const std::string& text, uint32_t fallback);

    TextPainter& text() { return text_; }

private:
    TextPainter& text_;
};

}  // namespace contentgen
