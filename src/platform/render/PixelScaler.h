#pragma once

#include <cstdint>
#include <vector>

namespace platform::render {

// Resamples ARGB pictures (straight alpha) to another size once, so that
// frames draw them with plain copies. Each target pixel is the average of
// the source area it covers, weighted by alpha, so transparent pixels lend
// no colour to the edges of what they surround.
class PixelScaler {
public:
    // `src` holds srcW x srcH pixels; the result holds dstW x dstH.
    static std::vector<uint32_t> scale(const uint32_t* src, int srcW, int srcH, int dstW, int dstH);
};

}  // namespace platform::render
