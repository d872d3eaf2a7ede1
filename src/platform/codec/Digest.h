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
};

}  // namespace platform::codec
