/*
 * Computes CRC-32 by looking up each byte in a table built on first use, carrying the value across
 * calls.
 */
#include "brellan/wrappertools/CRC32.h"

#include <array>

namespace brellan::wrappertools {

namespace {
const std::array<uint32_t, 256>& table() {
    static const std::array<uint32_t, 256> t = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Entry 128 shifts down to 1 in seven steps; the eighth makes it 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return t;
}
}  // namespace

void CRC32::update(const std::vector<uint8_t>& bytes) { update(bytes.data(), bytes.size()); }

void CRC32::update(const uint8_t* data, size_t length) {
    const auto& t = table();
    // Undoes the inversion stored last time, so "a" then "b" equals "ab" in one call.
    uint32_t c = ~crc;
    for (size_t i = 0; i < length; ++i) c = t[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    crc = ~c;
}

void CRC32::writeString(const std::string& text) {
    update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace brellan::wrappertools
