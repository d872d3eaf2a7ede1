#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace contentgen {

// RC4 as published: key schedule from the key's bytes, then the key stream
// XORed over the data from its first byte.
class Rc4Cipher {
public:
    explicit Rc4Cipher(std::string_view key);

    void apply(uint8_t* data, size_t size);

private:
    uint8_t s_[256];
    uint8_t i_ = 0;
    uint8_t j_ = 0;
};

}  // namespace contentgen
