#include "platform/codec/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <bit>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <mutex>

#include "platform/codec/PngFastReader.h"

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

// libpng reads from memory through this.
struct PngSource {
    const uint8_t* data;
    size_t size, at;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->at) png_error(png, "the data ends inside a chunk (truncated)");
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

void pngError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    *why = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// The library's part, in a frame of its own: it returns through longjmp,
// so nothing here may need a destructor or live in a register across it.
[[gnu::noinline]] bool readPngRows(const uint8_t* data, size_t size, uint32_t w, uint32_t h, png_bytep* rows,
                                   std::string& why) {
    PngSource src{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, pngError, pngWarning);
    if (!png) {
        why = "cannot start the PNG reader";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        why = "cannot start the PNG reader";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, readPngBytes);
    png_set_user_limits(png, Picture::kMaxSide, Picture::kMaxSide);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != w || png_get_image_height(png, info) != h)
        png_error(png, "the header changed while it was read");
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
    } else {
        png_set_swap_alpha(png);  // A, R, G, B bytes
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout after the transforms");
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Decodes straight into `pixels` (sized from the header, written once):
// rows come out of the library as bytes B, G, R, A, which are 0xAARRGGBB
// words on a little-endian machine; no surface or converted copy exists
// beside the picture. The transforms are the usual ones (16-bit channels
// stripped, palettes, grey and transparency keys expanded), no gamma.
bool readPng(const uint8_t* data, size_t size, uint32_t w, uint32_t h, PixelBuffer& pixels,
             std::string& why) {
    pixels.assign(size_t(w) * size_t(h), 0u);
    std::vector<png_bytep> rows(h);
    for (uint32_t y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels.data() + size_t(y) * w);
    return readPngRows(data, size, w, h, rows.data(), why);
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

namespace {

bool decodePicture(const uint8_t* data, size_t size, Picture& out, std::string* error, bool fastPng) {
    using Format = PictureDecoder::Format;
    auto fail = [&](const std::string& m) {
        out = Picture{};
        if (error) *error = m;
        return false;
    };
    const Format f = PictureDecoder::detect(data, size);
    if (f == Format::Unknown) return fail("not a PNG or JPEG picture");
    if (size > size_t(INT_MAX)) return fail("picture data too large");
    const char* kind = f == Format::Png ? "PNG" : "JPEG";
    uint32_t w = 0, h = 0;
    if (!PictureDecoder::declaredSize(data, size, w, h))
        return fail(std::string("damaged ") + kind + ": no size in its header");
    if (f == Format::Png) {
        const std::string problem = pngChunkProblem(data, size);
        if (!problem.empty()) return fail("damaged PNG: " + problem);
    }
    if (const char* problem = Picture::sizeProblem(w, h))
        return fail(std::string(kind) + " of " + std::to_string(w) + " x " + std::to_string(h) + " pixels refused: " +
                    problem);
    if (f == Format::Png) {
        // What the fast reader does not take, libpng reads, with its own errors.
        const bool read = fastPng && PngFastReader::read(data, size, w, h, out.pixels);
        std::string why;
        if (!read && !readPng(data, size, w, h, out.pixels, why)) return fail("damaged PNG: " + why);
        out.width = int(w);
        out.height = int(h);
        return true;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return fail(std::string("cannot read the picture data: ") + SDL_GetError());
    // The JPEG loader itself: asked by type, the library tries every other
    // format it knows (SVG, TGA, ...) on data it does not take for JPEG.
    SDL_Surface* s = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return fail(std::string("damaged JPEG: ") + IMG_GetError());
    if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        return fail("picture of no size");
    }
    // Converted straight into the picture: no second surface.
    out.pixels.assign(size_t(s->w) * size_t(s->h), 0u);
    SDL_LockSurface(s);
    const int rc = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888,
                                     out.pixels.data(), s->w * 4);
    SDL_UnlockSurface(s);
    out.width = s->w;
    out.height = s->h;
    SDL_FreeSurface(s);
    if (rc != 0) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
    return true;
}

}  // namespace

bool PictureDecoder::decode(const uint8_t* data, size_t size, Picture& out, std::string* error) {
    return decodePicture(data, size, out, error, true);
}

bool decodeWithoutPngFastPath(const uint8_t* data, size_t size, Picture& out, std::string* error) {
    return decodePicture(data, size, out, error, false);
}

}  // namespace platform::codec
