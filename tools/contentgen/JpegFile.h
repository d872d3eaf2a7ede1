#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Picture.h"

namespace contentgen {

// JPEG files, written through SDL_image (baseline, the same bytes for the
// same pixels and quality).
class JpegFile {
public:
    // Empty, with `error` set, when the encoder fails.
    static std::vector<uint8_t> encode(const Picture& picture, std::string& error, int quality = 90);
};

}  // namespace contentgen
