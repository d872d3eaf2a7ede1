#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Picture.h"

namespace contentgen {

// PNG files: written here (RGBA, 8 bits, no ancillary chunks, so the bytes
// depend on the pixels only); read through SDL_image.
class PngFile {
public:
    static std::vector<uint8_t> encode(const Picture& picture, int level = 6);
    // Decodes PNG (or any picture SDL_image knows) bytes; on failure returns
    // an empty picture and sets `error`.
    static Picture decode(const std::vector<uint8_t>& bytes, std::string& error);
};

}  // namespace contentgen
