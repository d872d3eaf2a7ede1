#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brellan::wrappertools {

// The Adler-32 of RFC 1950, summed in blocks of at most NMAX bytes.
class Adler {
public:
    static constexpr uint32_t BASE = 65521;
    static constexpr size_t NMAX = 5552;

    // Of the text's UTF-8 bytes.
    static uint32_t stringChecksum(const std::string& text);
    // Of bytes[index, index + length): an index past the end is the end, a
    // length of 0 runs to the end, a longer one is cut at the end.
    static uint32_t checkSum(const std::vector<uint8_t>& bytes, size_t index = 0, size_t length = 0);
    static uint32_t checkSum(const uint8_t* data, size_t length);
};

}  // namespace brellan::wrappertools
