#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/Rc4.h"
#include "platform/codec/Zlib.h"

namespace codectest {

// Writes packed images the way the title data is made: content (width and
// ARGB bytes) deflated into a zlib stream, then the whole stream enciphered.
inline std::vector<uint8_t> packContent(const std::vector<uint8_t>& content, const std::string& key) {
    auto z = platform::codec::Zlib::deflate(content.data(), content.size());
    platform::codec::Rc4(key).apply(z.data(), z.size());
    return z;
}

inline void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Content of a w x h picture whose pixel (x, y) is pixel(x, y) as 0xAARRGGBB.
template <class F>
std::vector<uint8_t> content(uint32_t w, uint32_t h, F pixel) {
    std::vector<uint8_t> c;
    c.reserve(4 + size_t(w) * h * 4);
    putBe32(c, w);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) putBe32(c, pixel(x, y));
    return c;
}

}  // namespace codectest
