/*
 * Computes Adler-32 with two running sums, folded after each block; the other overloads only
 * choose the bytes.
 */
#include "brellan/wrappertools/Adler.h"

#include <algorithm>

namespace brellan::wrappertools {

uint32_t Adler::stringChecksum(const std::string& text) {
    return checkSum(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

uint32_t Adler::checkSum(const std::vector<uint8_t>& bytes, size_t index, size_t length) {
    index = std::min(index, bytes.size());
    const size_t rest = bytes.size() - index;
    // Compared with the rest, not as index + length, which could overflow. Of 10 bytes, index 8
    // and length 5 give 2 bytes.
    if (length == 0 || length > rest) length = rest;
    return checkSum(bytes.data() + index, length);
}

uint32_t Adler::checkSum(const uint8_t* data, size_t length) {
    // Empty input therefore gives 1. The single byte 97 makes both sums 98, giving 0x00620062.
    uint32_t a = 1, b = 0;
    while (length > 0) {
        // NMAX bytes are the most that cannot overflow 32 bits before folding.
        const size_t block = std::min(length, NMAX);
        for (size_t i = 0; i < block; ++i) {
            a += data[i];
            b += a;
        }
        a %= BASE;
        b %= BASE;
        data += block;
        length -= block;
    }
    return (b << 16) | a;
}

}  // namespace brellan::wrappertools
