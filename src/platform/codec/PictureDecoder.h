#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/Picture.h"

namespace platform::codec {

// Decodes compressed pictures, recognised by their content (PNG or JPEG);
// a file's extension plays no part.
class PictureDecoder {
public:
    enum class Format { Unknown, Png, Jpeg };
    static Format detect(const uint8_t* data, size_t size);

    // Loads the format decoders once; call it before threads decode at the
    // same time (their first use would otherwise load them concurrently).
    static void prepare();

    // The size the header declares, read without decoding anything; false
    // when the header holds none.
    static bool declaredSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height);

    // False with a message when the format is not recognised, the data is
    // damaged, or the declared size is beyond Picture's limits (refused
    // before any pixel is allocated).
    static bool decode(const uint8_t* data, size_t size, Picture& out, std::string* error = nullptr);
    static bool decode(const std::vector<uint8_t>& data, Picture& out, std::string* error = nullptr) {
        return decode(data.data(), data.size(), out, error);
    }
};

// PictureDecoder::decode with every PNG read by libpng, none by the fast
// reader: what the fast reader must match, pixel for pixel and error for
// error.
bool decodeWithoutPngFastPath(const uint8_t* data, size_t size, Picture& out, std::string* error = nullptr);

}  // namespace platform::codec
