#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/Picture.h"

namespace platform::codec {

// Reader of packed images (".ean"): the whole file enciphered with RC4
// under the title's key, inside one zlib stream holding the width as a
// big-endian 32-bit value and then alpha-red-green-blue pixels, rows from
// the top. The height is what whole rows the data holds.
class PackedImage {
public:
    // Sides above this are refused rather than allocated.
    static constexpr uint32_t kMaxSide = Picture::kMaxSide;

    // Deciphers `bytes` in place and decodes them into `out`. False with a
    // message (never naming the key) when the data does not inflate, holds
    // fewer than 4 bytes, or gives a width or height of 0 or above kMaxSide,
    // or more than Picture::kMaxPixels; `out` is then empty. The pixels are
    // inflated into pages of their own that `out` keeps, reserved for the
    // longest content those limits and the compressed size allow, the rest
    // given back; a helper thread maps them in ahead of the inflater. The buffer is left deciphered either way, so a second read
    // of the same buffer fails.
    static bool read(std::vector<uint8_t>& bytes, const std::string& key, Picture& out,
                     std::string* error = nullptr);
};

}  // namespace platform::codec
