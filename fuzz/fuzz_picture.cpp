// Pictures (".eag", PNG and JPEG).
#include <cstdint>
#include <string>

#include "platform/codec/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::codec::Picture picture;
    std::string error;
    if (platform::codec::PictureDecoder::decode(data, size, picture, &error) &&
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        __builtin_trap();
    return 0;
}
