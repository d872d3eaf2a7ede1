/*
 * Lays out the width and pixels as big-endian bytes, compresses them and enciphers the result in
 * place; the height is not stored.
 */
#include "PackedImageWriter.h"

#include <zlib.h>

#include "Rc4Cipher.h"

namespace contentgen {

std::vector<uint8_t> PackedImageWriter::encode(const Picture& picture, std::string_view key, int level) {
    const uint32_t w = uint32_t(picture.width());
    std::vector<uint8_t> raw;
    raw.reserve(4 + picture.pixels().size() * 4);
    raw.insert(raw.end(), {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
    for (uint32_t p : picture.pixels()) {
        raw.insert(raw.end(), {uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), level);
    // The buffer had the worst-case size; compress2 put the real length in size, and only those
    // bytes may be enciphered.
    out.resize(size);
    Rc4Cipher(key).apply(out.data(), out.size());
    return out;
}

}  // namespace contentgen
