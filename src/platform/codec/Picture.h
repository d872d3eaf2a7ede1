#pragma once

#include <cstdint>
#include <vector>

namespace platform::codec {

// A decoded picture: ARGB pixels (alpha in the top byte, colour not
// premultiplied), rows from the top, each row from left to right.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * size_t(width) + size_t(x)] : 0;
    }
};

}  // namespace platform::codec
