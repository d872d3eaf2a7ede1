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

    // False with a message when the format is not recognised or the data is damaged.
    static bool decode(const uint8_t* data, size_t size, Picture& out, std::string* error = nullptr);
    static bool decode(const std::vector<uint8_t>& data, Picture& out, std::string* error = nullptr) {
        return decode(data.data(), data.size(), out, error);
    }
};

}  // namespace platform::codec
