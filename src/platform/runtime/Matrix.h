#pragma once

namespace platform::runtime {

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // Scale, then rotate (degrees), then translate: a display object's local matrix.
    static Matrix compose(float x, float y, float scaleX, float scaleY, float rotationDeg);

    float mapX(float x, float y) const { return a * x + c * y + tx; }
    float mapY(float x, float y) const { return b * x + d * y + ty; }
    // this applied after `inner`.
    Matrix operator*(const Matrix& inner) const;
    // The inverse; a singular matrix (a zero scale) gives a matrix mapping
    // every point far away, so nothing hits.
    Matrix inverted() const;
    bool invertible() const;
    // True when the transform keeps axis-aligned rectangles axis-aligned.
    bool axisAligned() const { return b == 0 && c == 0; }
};

}  // namespace platform::runtime
