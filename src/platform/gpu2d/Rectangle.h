/*
 * Holds a position and size in floats, with containment, union and intersection built on the
 * derived edges.
 */
#pragma once

#include <algorithm>

namespace platform::gpu2d {

// An axis-aligned rectangle in some coordinate space.
struct Rectangle {
    float x = 0, y = 0, width = 0, height = 0;

    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    // Written as a negation so that a NaN size counts as empty too.
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    // Left and top edges are inside, right and bottom are not, so adjoining rectangles never both
    // claim a point.
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const Rectangle&) const = default;

    // The smallest rectangle holding both; an empty one adds nothing.
    Rectangle united(const Rectangle& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        float l = std::min(x, o.x), t = std::min(y, o.y);
        float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    Rectangle intersection(const Rectangle& o) const {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that merely touch share no area and give the zero rectangle at the origin,
        // not at the shared edge.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
};

}  // namespace platform::gpu2d
