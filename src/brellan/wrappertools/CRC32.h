#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brellan::wrappertools {

// The CRC-32 of zlib and ZIP (reflected polynomial 0xEDB88320), one byte at
// a time from a table made once. update() goes on from the current value,
// so calls may be chained.
class CRC32 {
public:
    uint32_t crc = 0;

    void reset() { crc = 0; }
    void update(const std::vector<uint8_t>& bytes);
    void update(const uint8_t* data, size_t length);
    // The UTF-8 bytes of the text.
    void writeString(const std::string& text);
    uint32_t getValue() const { return crc; }
};

}  // namespace brellan::wrappertools
