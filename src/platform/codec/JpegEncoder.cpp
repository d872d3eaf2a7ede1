/*
 * Compresses a picture to JPEG in memory with SDL_image, replacing the caller's output only on
 * success.
 */
#include "platform/codec/JpegEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace platform::codec {

bool JpegEncoder::encode(const Picture& picture, int quality, std::vector<uint8_t>& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (picture.empty() || picture.pixels.size() < size_t(picture.width) * size_t(picture.height))
        return fail("JPEG: empty picture");
    // The surface borrows the picture's pixels without copying them, so the picture must outlive
    // it; the row pitch is width * 4 bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.pixels.data()), picture.width,
                                                        picture.height, 32, picture.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return fail(std::string("JPEG: ") + SDL_GetError());
    // Encode into a growing memory stream.
    std::vector<uint8_t> buf(size_t(picture.width) * size_t(picture.height) * 4 + 65536);
    // Room for the raw pixels plus 65536 bytes: 100 x 50 gives 85536. The stream's size is an int,
    // hence the cap.
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(std::min<size_t>(buf.size(), size_t(INT32_MAX))));
    const int rc = rw ? IMG_SaveJPG_RW(s, rw, 0, std::clamp(quality, 1, 100)) : -1;
    // The stream position is the encoded length, so it is read before closing; the 0 passed to the
    // save call keeps the stream open until then.
    const Sint64 written = rw ? SDL_RWtell(rw) : -1;
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || written <= 0) return fail(std::string("JPEG: cannot encode: ") + IMG_GetError());
    buf.resize(size_t(written));
    out = std::move(buf);
    return true;
}

}  // namespace platform::codec
