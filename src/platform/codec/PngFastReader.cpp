#include "platform/codec/PngFastReader.h"

#include <libdeflate.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/codec/Inflater.h"
#include "platform/codec/PageReservation.h"

namespace platform::codec {

namespace {

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

bool named(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

enum : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

// libpng's own limit on a chunk it keeps in memory (beyond it, a warning).
constexpr uint32_t kAncillaryLimit = 8000000;

// Ancillary chunks that libpng reads and, for the transforms asked of it,
// leaves out of the pixels; whatever it finds wrong in them, it only warns
// about. Any other chunk sends the file to libpng.
bool leftOutOfThePixels(const uint8_t* type) {
    static const char* const kNames[] = {"gAMA", "cHRM", "sRGB", "iCCP", "pHYs", "sBIT",
                                         "bKGD", "tEXt", "zTXt", "iTXt", "tIME"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return named(type, n); });
}

bool lettersOnly(const uint8_t* type) {
    return std::all_of(type, type + 4, [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

struct Image {
    uint32_t width = 0, height = 0;
    uint8_t type = 0, depth = 0;
    // Grey and palette samples to their words.
    uint32_t lookup[256] = {};
    unsigned paletteCount = 0;
    bool hasPalette = false, hasTransparency = false, keyed = false;
    uint32_t key[3] = {};  // grey, or red, green and blue
    std::vector<std::pair<const uint8_t*, size_t>> data;  // the IDAT chunks' bodies
    size_t dataBytes = 0;

    size_t bitsPerPixel() const {
        switch (type) {
        case kRgb: return 24;
        case kGreyAlpha: return 16;
        case kRgba: return 32;
        default: return depth;
        }
    }
    size_t rowBytes() const { return (size_t(width) * bitsPerPixel() + 7) / 8; }
    // The distance back to the byte a filter predicts from.
    size_t filterStep() const { return std::max<size_t>(1, bitsPerPixel() / 8); }
};

bool takeHeader(const uint8_t* body, uint32_t width, uint32_t height, Image& im) {
    im.width = be32(body);
    im.height = be32(body + 4);
    im.depth = body[8];
    im.type = body[9];
    if (im.width != width || im.height != height) return false;
    // Compression and filter methods 0, no interlacing.
    if (body[10] != 0 || body[11] != 0 || body[12] != 0) return false;
    switch (im.type) {
    case kGrey:
    case kPalette:
        return im.depth == 1 || im.depth == 2 || im.depth == 4 || im.depth == 8;
    case kRgb:
    case kGreyAlpha:
    case kRgba:
        return im.depth == 8;
    default:
        return false;
    }
}

bool takePalette(const uint8_t* body, uint32_t length, Image& im) {
    if (im.type != kPalette || im.hasPalette || length == 0 || length % 3 != 0 || length / 3 > (1u << im.depth))
        return false;
    im.hasPalette = true;
    im.paletteCount = length / 3;
    for (unsigned i = 0; i < im.paletteCount; ++i, body += 3)
        im.lookup[i] = 0xFF000000u | uint32_t(body[0]) << 16 | uint32_t(body[1]) << 8 | body[2];
    return true;
}

bool takeTransparency(const uint8_t* body, uint32_t length, Image& im) {
    if (im.hasTransparency) return false;
    im.hasTransparency = true;
    const uint32_t max = (1u << im.depth) - 1;
    switch (im.type) {
    case kPalette:
        if (!im.hasPalette || length == 0 || length > im.paletteCount) return false;
        for (uint32_t i = 0; i < length; ++i) im.lookup[i] = (im.lookup[i] & 0xFFFFFFu) | uint32_t(body[i]) << 24;
        return true;
    case kGrey:
        im.keyed = true;
        im.key[0] = be16(body);
        return length == 2 && im.key[0] <= max;
    case kRgb:
        im.keyed = true;
        for (int c = 0; c < 3; ++c) im.key[c] = be16(body + 2 * c);
        return length == 6 && std::max({im.key[0], im.key[1], im.key[2]}) <= max;
    default:
        return false;
    }
}

// Walks every chunk up to IEND; false at the first thing that is not the
// plain layout: IHDR, PLTE and tRNS where they belong, IDAT chunks in one
// run, only harmless ancillary chunks besides, every CRC right.
bool walk(const uint8_t* data, size_t size, uint32_t width, uint32_t height, Image& im) {
    if (size < 33 || be32(data + 8) != 13 || !named(data + 12, "IHDR")) return false;
    enum { Before, Inside, After } phase = Before;
    for (size_t at = 8;;) {
        if (size - at < 12) return false;
        const uint32_t length = be32(data + at);
        if (length > 0x7FFFFFFFu || length > size - at - 12) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        if (!lettersOnly(type) || be32(body + length) != libdeflate_crc32(0, type, size_t(length) + 4)) return false;
        at += size_t(length) + 12;
        if (at == 33) {
            if (!takeHeader(body, width, height, im)) return false;
            continue;
        }
        if (named(type, "IDAT")) {
            if (phase == After || (im.type == kPalette && !im.hasPalette)) return false;
            phase = Inside;
            im.data.emplace_back(body, length);
            im.dataBytes += length;
            continue;
        }
        if (phase == Inside) phase = After;
        if (named(type, "IEND")) return length == 0 && phase == After;
        if (phase == Before && named(type, "PLTE")) {
            if (!takePalette(body, length, im)) return false;
        } else if (phase == Before && named(type, "tRNS")) {
            if (!takeTransparency(body, length, im)) return false;
        } else if (!leftOutOfThePixels(type) || length > kAncillaryLimit) {
            return false;
        }
    }
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

#if defined(__SSE2__)
// Sub on 4-byte pixels, four pixels a step: a running sum across the
// register, carried from one step to the next.
size_t subFourBytePixels(uint8_t* row, size_t n) {
    __m128i carry = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi8(x, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), x);
        carry = _mm_shuffle_epi32(x, 0xFF);
    }
    return i;
}
#endif

// Undoes one row's filter in place; `prev` is the row above, unfiltered
// (zeros above the first row). False for a filter type above 4.
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t n, size_t step) {
    switch (filter) {
    case 0:
        return true;
    case 1: {
        size_t i = step;
#if defined(__SSE2__)
        if (step == 4) i = std::max<size_t>(subFourBytePixels(row, n), step);
#endif
        for (; i < n; ++i) row[i] = uint8_t(row[i] + row[i - step]);
        return true;
    }
    case 2:
        for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < step && i < n; ++i) row[i] = uint8_t(row[i] + (prev[i] >> 1));
        for (size_t i = step; i < n; ++i) row[i] = uint8_t(row[i] + ((row[i - step] + prev[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < step && i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
        for (size_t i = step; i < n; ++i) row[i] = uint8_t(row[i] + paeth(row[i - step], prev[i], prev[i - step]));
        return true;
    default:
        return false;
    }
}

void put(uint8_t* dst, size_t x, uint32_t word) { std::memcpy(dst + 4 * x, &word, 4); }

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

#if defined(__SSE2__)
// Red and blue swapped in four pixels a step; returns how many it did.
size_t rgbaToWords(const uint8_t* src, uint8_t* dst, size_t w) {
    const __m128i greenAlpha = _mm_set1_epi32(int(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    size_t x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        const __m128i redBlue = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                             _mm_slli_epi32(_mm_and_si128(v, low), 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), _mm_or_si128(_mm_and_si128(v, greenAlpha), redBlue));
    }
    return x;
}
#endif

// One unfiltered row's samples to words at `dst`. The samples may lie
// ahead of `dst` in the same memory, overlapping it: every pixel is read
// before its word is written, and a word never reaches past the samples
// still to be read. False for a palette index past the palette.
bool expand(const Image& im, const uint8_t* src, uint8_t* dst) {
    const size_t w = im.width;
    switch (im.type) {
    case kRgba: {
        size_t x = 0;
#if defined(__SSE2__)
        x = rgbaToWords(src, dst, w);
#endif
        for (src += 4 * x; x < w; ++x, src += 4) put(dst, x, argb(src[3], src[0], src[1], src[2]));
        return true;
    }
    case kRgb:
        for (size_t x = 0; x < w; ++x, src += 3) {
            const bool clear = im.keyed && src[0] == im.key[0] && src[1] == im.key[1] && src[2] == im.key[2];
            put(dst, x, argb(clear ? 0 : 0xFF, src[0], src[1], src[2]));
        }
        return true;
    case kGreyAlpha:
        for (size_t x = 0; x < w; ++x, src += 2) put(dst, x, argb(src[1], src[0], src[0], src[0]));
        return true;
    default: {
        const unsigned depth = im.depth, mask = (1u << depth) - 1;
        const bool palette = im.type == kPalette;
        for (size_t x = 0; x < w; ++x) {
            const size_t bit = x * depth;
            const unsigned v = src[bit / 8] >> (8 - depth - bit % 8) & mask;
            if (palette && v >= im.paletteCount) return false;
            put(dst, x, im.lookup[v]);
        }
        return true;
    }
    }
}

// Grey samples of any depth, scaled to 8 bits as libpng scales them; the
// key, when there is one, clear.
void fillGreyLookup(Image& im) {
    const unsigned max = (1u << im.depth) - 1;
    for (unsigned v = 0; v <= max; ++v) {
        const uint32_t g = v * 255 / max;
        im.lookup[v] = argb(im.keyed && v == im.key[0] ? 0 : 0xFF, g, g, g);
    }
}

}  // namespace

bool PngFastReader::read(const uint8_t* data, size_t size, uint32_t width, uint32_t height, PixelBuffer& pixels) {
    if constexpr (std::endian::native != std::endian::little) return false;
    Image im;
    if (!walk(data, size, width, height, im)) return false;
    if (im.type == kGrey) fillGreyLookup(im);
    libdeflate_decompressor* inflater = Inflater::forThisThread();
    if (!inflater) return false;

    // One zlib stream across the IDAT chunks; its window as zlib takes it
    // from the header (libpng refuses a window above 32 KB, and zlib a
    // distance past the window, which libdeflate does not check).
    std::vector<uint8_t> joined;
    const uint8_t* stream = im.data.front().first;
    if (im.data.size() > 1) {
        joined.reserve(im.dataBytes);
        for (const auto& [body, length] : im.data) joined.insert(joined.end(), body, body + length);
        stream = joined.data();
    }
    const size_t rowBytes = im.rowBytes(), rows = im.height, inflated = rows * (rowBytes + 1);
    const unsigned window = im.dataBytes < 2 ? 8 : stream[0] >> 4;
    if (window > 7 || (size_t(256) << window) < std::min<size_t>(inflated, 32768)) return false;
    // Too little data for the rows: nothing is mapped for them.
    if (im.dataBytes * Inflater::kMaxRatio < inflated) return false;

    // The rows are inflated at the end of the pixels' memory (or at its
    // start, when they are longer than the pixels) and turned into words
    // from the top: a row's words end before the next row's samples begin.
    const size_t pixelBytes = size_t(im.width) * rows * 4;
    const size_t at = pixelBytes > inflated ? pixelBytes - inflated : 0;
    PageReservation room(std::max(pixelBytes, inflated), true);
    if (!room.data()) return false;
    uint8_t* const base = room.data();
    size_t used = 0;
    if (libdeflate_zlib_decompress_ex(inflater, stream, im.dataBytes, base + at, inflated, &used, nullptr) !=
            LIBDEFLATE_SUCCESS ||
        used != im.dataBytes)
        return false;

    std::vector<uint8_t> zeros;
    const uint8_t* prev = nullptr;
    const size_t step = im.filterStep();
    for (size_t y = 0; y < rows; ++y) {
        uint8_t* row = base + at + y * (rowBytes + 1);
        if (!prev && row[0] != 0 && row[0] != 1) {
            zeros.assign(rowBytes, 0);
            prev = zeros.data();
        }
        if (!unfilter(row[0], row + 1, prev, rowBytes, step)) return false;
        // The row above has served as the prediction: its words can go.
        if (y > 0 && !expand(im, prev, base + (y - 1) * im.width * 4)) return false;
        prev = row + 1;
    }
    if (!expand(im, prev, base + (rows - 1) * im.width * 4)) return false;
    room.shrink(pixelBytes);
    pixels = room.release(0, size_t(im.width) * rows);
    return true;
}

}  // namespace platform::codec
