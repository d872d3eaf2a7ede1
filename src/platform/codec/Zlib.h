#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::codec {

// zlib streams (RFC 1950) as published.
class Zlib {
public:
    // Inflates one whole zlib stream. False with a message when the data is
    // damaged, truncated or not a zlib stream, or would inflate beyond
    // `maxSize` bytes.
    static bool inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string* error = nullptr,
                        size_t maxSize = size_t(1) << 31);
    // Deflates into one zlib stream (for writers of our own formats).
    static std::vector<uint8_t> deflate(const uint8_t* data, size_t size, int level = 6);
};

}  // namespace platform::codec
