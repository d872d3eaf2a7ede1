#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Picture.h"

namespace contentgen {

// The key the titles decipher their packed images with. Kept here only;
// never printed.
inline constexpr std::string_view kPackedImageKey = "mossy_hint";

// Packed image (".ean"): 4-byte big-endian width, then alpha-red-green-blue
// bytes per pixel, row by row; zlib-compressed, then RC4-enciphered whole.
class PackedImageWriter {
public:
    static std::vector<uint8_t> encode(const Picture& picture, std::string_view key = kPackedImageKey,
                                       int level = 6);
};

}  // namespace contentgen
