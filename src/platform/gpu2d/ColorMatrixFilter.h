#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform::gpu2d {

// A 4 x 5 colour matrix over straight RGBA (offsets on the 0..255 scale):
// r' = m0*r + m1*g + m2*b + m3*a + m4, and so on for g, b, a.
class ColorMatrixFilter {
public:
    ColorMatrixFilter() { reset(); }
    explicit ColorMatrixFilter(const std::array<float, 20>& matrix) : m_(matrix) {}

    void reset();
    // -1 (black, alpha kept) .. 0 (unchanged) .. 1 (white); adds to the current matrix.
    void adjustBrightness(float value);
    void concat(const std::array<float, 20>& other);
    const std::array<float, 20>& matrix() const { return m_; }
    void setMatrix(const std::array<float, 20>& m) { m_ = m; }

    uint32_t apply(uint32_t argb) const;
    void apply(std::vector<uint32_t>& argb) const;
    void dispose() { reset(); }

private:
    std::array<float, 20> m_;
};

}  // namespace platform::gpu2d
