#include "platform/codec/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace platform::codec {

PictureDecoder::Format PictureDecoder::detect(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Format::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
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
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return fail(std::string("cannot read the picture data: ") + SDL_GetError());
    SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, f == Format::Png ? "PNG" : "JPG");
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
