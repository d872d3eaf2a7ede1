#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/codec/PixelBuffer.h"

namespace platform::codec {

// The PNG reader for the files met nearly always: not interlaced, 8-bit
// truecolour with or without alpha, 8-bit grey with alpha, grey or palette
// samples of 1 to 8 bits, palettes with or without transparency, grey and
// colour transparency keys. The file is whole in memory: its image data is
// inflated with libdeflate in one call, straight into the pages the pixels
// then keep, and unfiltered there row by row; the words are the ones the
// libpng reader writes (0xAARRGGBB, not premultiplied, no gamma).
//
// Anything else, and anything out of the ordinary (a bad chunk CRC, a
// missing, misplaced, repeated or unknown critical chunk, an inflated
// length other than the rows', an unknown filter, a palette index past the
// palette, a chunk libpng would only warn about), makes it give up: the
// caller then reads the same bytes with libpng, which gives the result and
// the error it always gave for such a file.
class PngFastReader {
public:
    // `width` and `height` are the header's, already within Picture's
    // limits. False leaves `pixels` as they were.
    static bool read(const uint8_t* data, size_t size, uint32_t width, uint32_t height, PixelBuffer& pixels);
};

}  // namespace platform::codec
