#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::codec {

// Message digests from the system's crypto library.
class Digest {
public:
    // The MD5 of the bytes as 32 lower-case hex digits (a version tag, not a secret).
    static std::string md5Hex(const uint8_t* data, size_t size);
    // The same of a file's bytes, read in pieces; empty when it cannot be read.
    static std::string md5HexOfFile(const std::string& path);
};

}  // namespace platform::codec
