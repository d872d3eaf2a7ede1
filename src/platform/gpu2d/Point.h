/*
 * A 2D point or vector in floats, with the arithmetic that layout and hit testing need.
 */
#pragma once

#include <cmath>

namespace platform::gpu2d {

struct Point {
    float x = 0, y = 0;

    float length() const { return std::sqrt(x * x + y * y); }
    static float distance(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y}.length(); }
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    // Compares exactly, with no tolerance for rounding.
    bool operator==(const Point&) const = default;
};

}  // namespace platform::gpu2d
