#pragma once

#include <cmath>

#include "platform/gpu2d/Point.h"

namespace platform::gpu2d {

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    // this applied after `inner`.
    Matrix operator*(const Matrix& inner) const {
        return {a * inner.a + c * inner.b,       b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,       b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Point map(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point map(const Point& p) const { return map(p.x, p.y); }
    float determinant() const { return a * d - b * c; }
    bool invertible() const { return std::fabs(determinant()) > 1e-12f; }
    // A singular matrix (a zero scale) maps every point far away, so nothing hits.
    Matrix inverted() const {
        float det = determinant();
        if (!(std::fabs(det) > 1e-12f)) return {0, 0, 0, 0, 1e30f, 1e30f};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Keeps axis-aligned rectangles axis-aligned, without mirroring.
    bool axisAligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }
};

}  // namespace platform::gpu2d
