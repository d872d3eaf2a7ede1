/*
 * Builds, multiplies and inverts 2D affine transforms, with invertible() applying the same
 * determinant test that inverted() uses to choose its fallback.
 */
#include "platform/runtime/Matrix.h"

#include <cmath>
#include <limits>

namespace platform::runtime {

Matrix Matrix::compose(float x, float y, float scaleX, float scaleY, float rotationDeg) {
    Matrix m;
    // Skipping the trigonometry leaves b and c at exactly 0, which axisAligned() tests for; 360
    // degrees takes the other branch, where sin gives a tiny nonzero value.
    if (rotationDeg == 0) {
        m.a = scaleX;
        m.d = scaleY;
    } else {
        const double r = rotationDeg * M_PI / 180.0;
        const float cs = static_cast<float>(std::cos(r));
        const float sn = static_cast<float>(std::sin(r));
        m.a = cs * scaleX;
        m.b = sn * scaleX;
        m.c = -sn * scaleY;
        m.d = cs * scaleY;
    }
    m.tx = x;
    m.ty = y;
    return m;
}

Matrix Matrix::operator*(const Matrix& m) const {
    Matrix r;
    r.a = a * m.a + c * m.b;
    r.b = b * m.a + d * m.b;
    r.c = a * m.c + c * m.d;
    r.d = b * m.c + d * m.d;
    r.tx = a * m.tx + c * m.ty + tx;
    r.ty = b * m.tx + d * m.ty + ty;
    return r;
}

bool Matrix::invertible() const {
    const float det = a * d - b * c;
    return det != 0 && std::isfinite(det);
}

Matrix Matrix::inverted() const {
    const float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        const float far = std::numeric_limits<float>::max();
        // With zero coefficients, any finite point maps to (far, far).
        return {0, 0, 0, 0, far, far};
    }
    Matrix r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Uses the coefficients inverted just above: scale 2 with tx 10 gives r.a 0.5 and r.tx -5, so
    // 16 maps back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

}  // namespace platform::runtime
