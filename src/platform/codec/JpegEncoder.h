#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/Picture.h"

namespace platform::codec {

// Writes pictures as baseline JPEG (alpha is dropped).
class JpegEncoder {
public:
    // quality 1..100. False with a message when the picture is empty or cannot be encoded.
    static bool encode(const Picture& picture, int quality, std::vector<uint8_t>& out, std::string* error = nullptr);
};

}  // namespace platform::codec
