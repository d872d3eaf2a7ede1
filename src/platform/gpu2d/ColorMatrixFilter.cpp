/*
 * Runs straight ARGB pixels through one colour matrix, singly or a whole buffer in place.
 * Adjustments are folded into m_ by concat, so a pixel costs one matrix pass however many were
 * added.
 */
#include "platform/gpu2d/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>

namespace platform::gpu2d {

void ColorMatrixFilter::reset() { m_ = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}; }

void ColorMatrixFilter::adjustBrightness(float value) {
    value = std::clamp(value, -1.f, 1.f) * 255.f;
    concat({1, 0, 0, 0, value, 0, 1, 0, 0, value, 0, 0, 1, 0, value, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::concat(const std::array<float, 20>& o) {
    // Result applies `o` after the current matrix.
    std::array<float, 20> r{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += o[size_t(row * 5 + k)] * m_[size_t(k * 5 + col)];
            // The offset column also takes the new matrix's own offset: two brightness steps of
            // 0.2 give 51 + 51 = 102.
            if (col == 4) v += o[size_t(row * 5 + 4)];
            r[size_t(row * 5 + col)] = v;
        }
    }
    // Built in r first, because each row still reads the old m_.
    m_ = r;
}

uint32_t ColorMatrixFilter::apply(uint32_t p) const {
    float in[4] = {float((p >> 16) & 0xff), float((p >> 8) & 0xff), float(p & 0xff), float(p >> 24)};
    // Keeps fully transparent pixels at 0, so an alpha offset cannot make them show.
    if (in[3] == 0) return 0;
    uint32_t out[4];
    for (int row = 0; row < 4; ++row) {
        const float* m = &m_[size_t(row * 5)];
        float v = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
        out[row] = uint32_t(std::clamp(std::lround(v), 0L, 255L));
    }
    return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

void ColorMatrixFilter::apply(std::vector<uint32_t>& argb) const {
    for (auto& p : argb) p = apply(p);
}

}  // namespace platform::gpu2d
