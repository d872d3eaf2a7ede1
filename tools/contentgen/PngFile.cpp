/*
 * Writes PNG bytes by hand on top of zlib and reads pictures through SDL_image. Encoding filters
 * the rows, compresses them as one block and wraps that in the three chunks the file needs.
 * Decoding converts whatever was loaded to the pixel layout that Picture uses.
 */
#include "PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstring>

namespace contentgen {

namespace {

// PNG stores its integers with the high byte first.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Appends length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, hence the start mark after the length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    put32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> PngFile::encode(const Picture& picture, int level) {
    const int w = picture.width(), h = picture.height();
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (size_t(w) * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(1);  // Sub filter: flat art and gradients compress well with it
        // Starts at zero in each row, because the filter treats the missing left neighbour as 0.
        uint8_t prev[4] = {0, 0, 0, 0};
        for (int x = 0; x < w; ++x) {
            uint32_t p = picture.at(x, y);
            uint8_t px[4] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
            // The difference wraps modulo 256 and a reader undoes it the same way: 5 after 250 is
            // stored as 11.
            for (int c = 0; c < 4; ++c) raw.push_back(uint8_t(px[c] - prev[c]));
            std::memcpy(prev, px, 4);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), level);
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    // 8 bits per channel, colour type 6 (RGBA), then the standard compression and filter methods
    // and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

Picture PngFile::decode(const std::vector<uint8_t>& bytes, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes SDL_image close rw on success and on failure, so it must not be closed here.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        error = std::string("not a picture: ") + IMG_GetError();
        return {};
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return {};
    }
    Picture out(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are found through the pitch in bytes, since a surface may pad them beyond width
        // times 4.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) out.set(x, y, row[x]);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace contentgen
