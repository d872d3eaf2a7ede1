#pragma once

#include <cstdint>
#include <limits>
#include <memory>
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
    // A linear gradient over a box: colour stops at ratios 0..255 along the
    // box's width turned by `rotation` radians (pi/2 runs top to bottom over
    // its height), the end colours beyond the ends.
    struct Gradient {
        std::vector<uint32_t> colors;
        std::vector<float> alphas;
        std::vector<int> ratios;
        float x = 0, y = 0, width = 1, height = 1, rotation = 0;
        // The gradient's position (0 at the first end, 1 at the last) of a local point.
        float at(float px, float py) const;
    };
    // Shapes drawn until endFill() are filled with the gradient; stops
    // beyond the shortest of the three lists are dropped.
    void beginGradientFill(Gradient gradient);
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
        std::shared_ptr<const Gradient> gradient;  // null: a plain fill
        uint32_t fillColor;
        float fillAlpha;
        bool lined;
        float lineWidth;
        uint32_t lineColor;
        float lineAlpha;
    };
    void add(Box box);
    void drawGradient(render::Renderer& renderer, const Matrix& m, const Shape& s, const std::vector<SDL_FPoint>& outline,
                      float alpha) const;

    std::vector<Shape> shapes_;
    bool filling_ = false;
    std::shared_ptr<const Gradient> gradient_;
    uint32_t fillColor_ = 0;
    float fillAlpha_ = 1.f;
    bool lining_ = false;
    float lineWidth_ = 0.f;
    uint32_t lineColor_ = 0;
    float lineAlpha_ = 1.f;
};

}  // namespace platform::runtime
