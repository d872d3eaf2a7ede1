#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <SDL.h>

#include "platform/runtime/Matrix.h"

namespace platform::render {
class Renderer;
}

namespace platform::runtime {

// The vector drawing of a Sprite or Shape: filled and outlined rectangles,
// rounded rectangles and circles, kept as commands and drawn every frame.
class Graphics {
public:
    static constexpr float kNoLine = std::numeric_limits<float>::quiet_NaN();

    // Shapes drawn until endFill() are filled with this colour (0xRRGGBB).
    void beginFill(uint32_t color, float alpha = 1.f);
    void endFill();
    // Outline of the shapes drawn next; a NaN thickness turns outlines off,
    // 0 is a hairline.
    void lineStyle(float thickness = kNoLine, uint32_t color = 0, float alpha = 1.f);

    void drawRect(float x, float y, float width, float height);
    // Corners are quarter ellipses of the given diameters (height defaults to width).
    void drawRoundRect(float x, float y, float width, float height, float ellipseWidth,
                       float ellipseHeight = std::numeric_limits<float>::quiet_NaN());
    void drawCircle(float x, float y, float radius);
    // Drops every shape and the current fill and line style.
    void clear();

    bool empty() const { return shapes_.empty(); }
    // Bounds of everything drawn (outlines included), local coordinates.
    bool bounds(SDL_FRect& out) const;
    // Whether a local point is on a fill or an outline.
    bool hitTest(float x, float y) const;
    void draw(render::Renderer& renderer, const Matrix& toWindow, float alpha) const;

private:
    // Every shape is a rounded rectangle: a plain rectangle has radii 0, a
    // circle has both radii equal to half its size.
    struct Box {
        float x, y, w, h, rx, ry;
        Box grown(float by) const;
        bool contains(float px, float py) const;
    };
    struct Shape {
        Box box;
        bool filled;
        uint32_t fillColor;
        float fillAlpha;
        bool lined;
        float lineWidth;
        uint32_t lineColor;
        float lineAlpha;
    };
    void add(Box box);

    std::vector<Shape> shapes_;
    bool filling_ = false;
    uint32_t fillColor_ = 0;
    float fillAlpha_ = 1.f;
    bool lining_ = false;
    float lineWidth_ = 0.f;
    uint32_t lineColor_ = 0;
    float lineAlpha_ = 1.f;
};

}  // namespace platform::runtime
