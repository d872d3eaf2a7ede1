#include "platform/codec/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace platform::codec {

PictureDecoder::Format PictureDecoder::detect(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Format::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

namespace {

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

// The frame header (SOF0 to SOF15 but DHT, JPG and DAC) carries the size.
bool isStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Every chunk must lie within the data and the last must be IEND: the PNG
// reader takes a short read for data, so a chunk claiming more bytes than
// the file holds would have it inflate nothing for minutes.
std::string pngChunkProblem(const uint8_t* data, size_t size) {
    size_t at = 8;
    while (at + 12 <= size) {
        const size_t length = be32(data + at);
        const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        if (length > size - at - 12)
            return "chunk \"" + type + "\" at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                   " bytes, more than the file holds";
        if (type == "IEND") return {};
        at += 12 + length;
    }
    return "the file ends before its IEND chunk (truncated)";
}

}  // namespace

bool PictureDecoder::declaredSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    switch (detect(data, size)) {
    case Format::Png:
        // The IHDR chunk comes first: length, "IHDR", width, height.
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
        width = be32(data + 16);
        height = be32(data + 20);
        return true;
    case Format::Jpeg: {
        size_t at = 2;
        while (at + 4 <= size) {
            if (data[at] != 0xFF) return false;
            const uint8_t marker = data[at + 1];
            if (marker == 0xFF) {  // fill byte
                ++at;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
                at += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame header
            const uint32_t length = be16(data + at + 2);
            if (length < 2) return false;
            if (isStartOfFrame(marker)) {
                if (length < 7 || at + 9 > size) return false;
                height = be16(data + at + 5);
                width = be16(data + at + 7);
                return true;
            }
            at += 2 + length;
        }
        return false;
    }
    default:
        return false;
    }
}

void PictureDecoder::prepare() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

bool PictureDecoder::decode(const uint8_t* data, size_t size, Picture& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        out = Picture{};
        if (error) *error = m;
        return false;
    };
    const Format f = detect(data, size);
    if (f == Format::Unknown) return fail("not a PNG or JPEG picture");
    if (size > size_t(INT_MAX)) return fail("picture data too large");
    const char* kind = f == Format::Png ? "PNG" : "JPEG";
    uint32_t w = 0, h = 0;
    if (!declaredSize(data, size, w, h)) return fail(std::string("damaged ") + kind + ": no size in its header");
    if (f == Format::Png) {
        const std::string problem = pngChunkProblem(data, size);
        if (!problem.empty()) return fail("damaged PNG: " + problem);
    }
    if (const char* problem = Picture::sizeProblem(w, h))
        return fail(std::string(kind) + " of " + std::to_string(w) + " x " + std::to_string(h) + " pixels refused: " +
                    problem);
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return fail(std::string("cannot read the picture data: ") + SDL_GetError());
    // The one loader of the detected format: asked by type, the library
    // tries every other format it knows (SVG, TGA, ...) on data it does not
    // take for that type.
    SDL_Surface* s = f == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return fail(std::string(f == Format::Png ? "damaged PNG: " : "damaged JPEG: ") + IMG_GetError());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
    if (argb->w <= 0 || argb->h <= 0) {
        SDL_FreeSurface(argb);
        return fail("picture of no size");
    }
    out.width = argb->w;
    out.height = argb->h;
    out.pixels.resize(size_t(argb->w) * size_t(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(out.pixels.data() + size_t(y) * size_t(argb->w),
                    static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch), size_t(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

}  // namespace platform::codec
