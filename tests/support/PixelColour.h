#pragma once

#include <cstdint>
#include <cstdlib>

// Colour checks of single pixels of a drawn picture (ARGB, as the test
// driver reads them), for pictures drawn smoothly or scaled.
namespace pixel_colour {

inline int channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

// Within `tolerance` steps of each channel of `rgb`; alpha is not compared.
inline bool near(uint32_t argb, uint32_t rgb, int tolerance = 24) {
    for (int shift : {16, 8, 0})
        if (std::abs(channel(argb, shift) - channel(rgb, shift)) > tolerance) return false;
    return true;
}

}  // namespace pixel_colour
