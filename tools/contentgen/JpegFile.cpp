/*
 * Encodes a picture as JPEG in memory by wrapping its pixels in an SDL surface and letting
 * SDL_image write into an oversized buffer, which is then cut to length.
 */
#include "JpegFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace contentgen {

std::vector<uint8_t> JpegFile::encode(const Picture& picture, std::string& error, int quality) {
    if (picture.empty()) {
        error = "JPEG: empty picture";
        return {};
    }
    // The surface borrows the pixels instead of copying them, so the picture must stay alive and
    // unchanged until the surface is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.pixels().data()),
                                                        picture.width(), picture.height(), 32, picture.width() * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("JPEG: ") + SDL_GetError();
        return {};
    }
    // A baseline JPEG is far smaller than the raw pixels.
    std::vector<uint8_t> buf(size_t(picture.width()) * size_t(picture.height()) * 4 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    const int rc = rw ? IMG_SaveJPG_RW(s, rw, 0, quality) : -1;
    // The stream position is the encoded length, and it must be read before the close releases rw.
    const Sint64 written = rw ? SDL_RWtell(rw) : -1;
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || written <= 0) {
        error = std::string("JPEG: cannot encode: ") + IMG_GetError();
        return {};
    }
    buf.resize(size_t(written));
    return buf;
}

}  // namespace contentgen
