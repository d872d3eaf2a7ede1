#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::codec {

// RC4 deciphering for files that all start the key stream afresh under one
// key (the packed images): the stream's first bytes are made once per key
// and kept, so each file costs an XOR rather than the cipher's byte-by-byte
// state updates. What is kept is bounded (kKeptBytes); bytes past it go
// through the cipher itself. Safe to use from several threads at once.
class Rc4KeyStream {
public:
    static constexpr size_t kKeptBytes = size_t(1) << 20;

    // Applies the key stream of `key`, from its first byte, to `data` in
    // place: the same as Rc4(key).apply(data, length). Throws
    // std::invalid_argument for a key Rc4 refuses.
    static void apply(const std::string& key, uint8_t* data, size_t length);

    // Bytes of key stream kept now (for tests and benchmarks).
    static size_t keptBytes();
};

}  // namespace platform::codec
