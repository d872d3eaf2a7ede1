// Pictures (".eag", PNG and JPEG). A PNG decodes the same with and without
// the fast reader: the same outcome, error and pixels.
#include <cstdint>
#include <string>

#include "platform/codec/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::codec::Picture picture;
    std::string error;
    const bool ok = platform::codec::PictureDecoder::decode(data, size, picture, &error);
    if (ok && picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) __builtin_trap();
    if (platform::codec::PictureDecoder::detect(data, size) == platform::codec::PictureDecoder::Format::Png) {
        platform::codec::Picture libpng;
        std::string libpngError;
        if (platform::codec::decodeWithoutPngFastPath(data, size, libpng, &libpngError) != ok ||
            libpngError != error || libpng.width != picture.width || libpng.height != picture.height ||
            !(libpng.pixels == picture.pixels))
            __builtin_trap();
    }
    return 0;
}
