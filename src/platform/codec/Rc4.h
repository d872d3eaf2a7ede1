#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::codec {

// The RC4 stream cipher as published; enciphering and deciphering are the
// same operation. The key stream is used from its first byte.
class Rc4 {
public:
    // Throws std::invalid_argument for an empty key or one over 256 bytes.
    Rc4(const uint8_t* key, size_t length);
    explicit Rc4(const std::string& key);

    // Applies the next bytes of the key stream to `data` in place.
    void apply(uint8_t* data, size_t length);

private:
    // Whole words, not bytes: byte-wide state costs partial-register and
    // store-forwarding stalls in the loop (about 1.6 times slower).
    uint32_t s_[256];
    uint32_t i_ = 0, j_ = 0;
};

}  // namespace platform::codec
