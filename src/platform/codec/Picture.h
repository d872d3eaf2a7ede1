#pragma once

#include <cstdint>
#include "platform/codec/PixelBuffer.h"

namespace platform::codec {

// A decoded picture: ARGB pixels (alpha in the top byte, colour not
// premultiplied), rows from the top, each row from left to right.
struct Picture {
    // Limits of what any reader makes: a picture beyond either is refused
    // before its pixels are allocated.
    static constexpr uint32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxPixels = uint64_t(8192) * 8192;
    // Null when (width, height) fits the limits, else why not.
    static const char* sizeProblem(uint64_t width, uint64_t height) {
        if (width == 0 || height == 0) return "a side of 0";
        if (width > kMaxSide || height > kMaxSide) return "a side above 16384";
        if (width * height > kMaxPixels) return "more than 8192 x 8192 pixels";
        return nullptr;
    }

    int width = 0;
    int height = 0;
    PixelBuffer pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * size_t(width) + size_t(x)] : 0;
    }
};

}  // namespace platform::codec
