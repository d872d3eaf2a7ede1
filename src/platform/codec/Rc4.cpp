#include "platform/codec/Rc4.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace platform::codec {

Rc4::Rc4(const uint8_t* key, size_t length) {
    if (!key || length == 0 || length > 256)
        throw std::invalid_argument("RC4 key must hold 1 to 256 bytes, not " + std::to_string(length));
    for (int k = 0; k < 256; ++k) s_[k] = uint32_t(k);
    uint32_t j = 0;
    for (int k = 0; k < 256; ++k) {
        j = (j + s_[k] + key[size_t(k) % length]) & 255;
        std::swap(s_[k], s_[j]);
    }
}

Rc4::Rc4(const std::string& key) : Rc4(reinterpret_cast<const uint8_t*>(key.data()), key.size()) {}

namespace {
// One key-stream byte; the state stays in registers in the callers' loops.
inline uint32_t next(uint32_t* s, uint32_t& i, uint32_t& j) {
    i = (i + 1) & 255;
    const uint32_t si = s[i];
    j = (j + si) & 255;
    const uint32_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    return s[(si + sj) & 255];
}
}  // namespace

void Rc4::apply(uint8_t* data, size_t length) {
    uint32_t i = i_, j = j_;
    uint32_t* s = s_;
    size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes of key stream per word: far fewer loads and stores
        // of the data, which is most of the cost beside the state updates.
        for (; n + 8 <= length; n += 8) {
            uint64_t ks = 0;
            for (int b = 0; b < 8; ++b) ks |= uint64_t(next(s, i, j)) << (8 * b);
            uint64_t w;
            std::memcpy(&w, data + n, 8);
            w ^= ks;
            std::memcpy(data + n, &w, 8);
        }
    }
    for (; n < length; ++n) data[n] ^= uint8_t(next(s, i, j));
    i_ = i;
    j_ = j;
}

}  // namespace platform::codec
