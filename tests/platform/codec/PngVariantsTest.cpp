// PNGs of every colour type, depth and layout decode to the ARGB pixels
// their samples stand for: low depths scaled up, 16-bit channels cut to
// their high byte, palettes and transparency keys expanded.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codec/PictureDecoder.h"
#include "platform/codec/PngFastReader.h"

using platform::codec::Picture;
using platform::codec::PictureDecoder;
using platform::codec::PixelBuffer;
using platform::codec::PngFastReader;

namespace {

struct Variant {
    const char* name;
    int colorType;
    int depth;
    bool interlaced;
    bool transparentKey;  // a tRNS chunk
};

// Sample values of a `depth`-bit channel at (x, y, channel).
unsigned sampleAt(int x, int y, int c, int depth) {
    const unsigned max = (1u << depth) - 1;
    return (unsigned(x * 37 + y * 11 + c * 71) * 2654435761u >> 7) & max;
}

// The casts wrap at 256, so every index gives a valid colour: entry 1 is (50, 225, 90), and the
// red of entry 6 is 300 - 256 = 44.
png_color paletteEntry(size_t i) { return {png_byte(i * 50), png_byte(255 - i * 30), png_byte(i * 90)}; }
// Shorter than any palette used here, since a tRNS chunk may cover only the first entries. The
// rest count as opaque, as expectedPixel assumes.
const std::vector<png_byte> kPaletteAlpha = {0, 128, 255};

// One entry for each index the depth can hold: 4 at depth 2, 256 at depth 8. Depth 16 is capped to
// 256 as well, because writePng sizes its vector before it looks at the colour type.
size_t paletteSize(int depth) { return size_t(std::min(1 << std::min(depth, 8), 256)); }

// libpng calls this for each piece of output. The io pointer is the vector that writePng passes to
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Builds the file in memory from sampleAt's values. An empty vector stands for failure, so callers
// assert that the result is not empty before they decode it.
std::vector<uint8_t> writePng(const Variant& v, int w, int h) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, w, h, v.depth, v.colorType, v.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(paletteSize(v.depth));
    if (v.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = paletteEntry(i);
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    if (v.transparentKey) {
        if (v.colorType == PNG_COLOR_TYPE_PALETTE) {
            std::vector<png_byte> alpha = kPaletteAlpha;
            png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
        } else {
            // The key is the colour of pixel (0, 0), so at least one pixel must come out
            // transparent. It is given at the file's own depth, not scaled to 8 bits. Grey files
            // use the gray field and RGB files the other three, so filling all four serves both.
            png_color_16 key{};
            key.gray = png_uint_16(sampleAt(0, 0, 0, v.depth));
            key.red = png_uint_16(sampleAt(0, 0, 0, v.depth));
            key.green = png_uint_16(sampleAt(0, 0, 1, v.depth));
            key.blue = png_uint_16(sampleAt(0, 0, 2, v.depth));
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    // Header, palette and tRNS go out here, so they must be set before this call.
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Rows start zeroed because the packing loop only sets bits. Spare bits at a row's end stay 0:
    // 23 pixels of 1 bit fill 3 bytes with one bit left over.
    std::vector<std::vector<png_byte>> rows(size_t(h), std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < h; ++y) {
        // Samples packed MSB first (depths below 8) or big-endian (16).
        size_t bit = 0;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // The bit position runs on across pixels and channels. At depth 4 a sample of 5
                // (0101) at x = 1 covers bits 4 to 7 of the first byte and sets 0x04 and 0x01.
                unsigned s = sampleAt(x, y, c, v.depth);
                if (v.colorType == PNG_COLOR_TYPE_PALETTE) s %= unsigned(palette.size());
                for (int b = v.depth - 1; b >= 0; --b, ++bit)
                    if (s >> b & 1) rows[size_t(y)][bit / 8] |= png_byte(0x80 >> (bit % 8));
            }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    // Handing over the whole image lets libpng make the seven Adam7 passes itself. Writing row by
    // row would need a loop over the passes here.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The pixel a decoder must give at (x, y) of writePng(v, ...).
uint32_t expectedPixel(const Variant& v, int x, int y) {
    // Low depths stretch so that the largest sample becomes 255: at depth 4, 5 gives 5 * 255 / 15
    // = 85. At 16 bits 0xABCD becomes 0xAB, cut and not rounded.
    auto to8 = [&](unsigned s) {
        if (v.depth == 16) return s >> 8;
        return v.depth < 8 ? s * 255 / ((1u << v.depth) - 1) : s;
    };
    auto argb = [](unsigned a, unsigned r, unsigned g, unsigned b) { return a << 24 | r << 16 | g << 8 | b; };
    const unsigned s0 = sampleAt(x, y, 0, v.depth), s1 = sampleAt(x, y, 1, v.depth), s2 = sampleAt(x, y, 2, v.depth);
    switch (v.colorType) {
    case PNG_COLOR_TYPE_GRAY: {
        // Keys are compared at the file's depth, before scaling. The grey key is sampleAt(0, 0,
        // 0), which is 0, so every black pixel turns transparent and not just the first.
        const bool keyed = v.transparentKey && s0 == sampleAt(0, 0, 0, v.depth);
        return argb(keyed ? 0 : 255, to8(s0), to8(s0), to8(s0));
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return argb(to8(s1), to8(s0), to8(s0), to8(s0));
    case PNG_COLOR_TYPE_RGB: {
        // All three channels must match the key. A transparent pixel keeps its colour bits, and
        // only its alpha becomes 0.
        const bool keyed = v.transparentKey && s0 == sampleAt(0, 0, 0, v.depth) &&
                           s1 == sampleAt(0, 0, 1, v.depth) && s2 == sampleAt(0, 0, 2, v.depth);
        return argb(keyed ? 0 : 255, to8(s0), to8(s1), to8(s2));
    }
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return argb(to8(sampleAt(x, y, 3, v.depth)), to8(s0), to8(s1), to8(s2));
    // Palette files. With transparency, index 1 gives alpha 128 and (50, 225, 90), which is
    // 0x8032E15A: the colour is not multiplied by the alpha.
    default: {
        const size_t i = s0 % paletteSize(v.depth);
        const png_color c = paletteEntry(i);
        const unsigned a = v.transparentKey && i < kPaletteAlpha.size() ? kPaletteAlpha[i] : 255;
        return argb(a, c.red, c.green, c.blue);
    }
    }
}

class PngVariants : public ::testing::TestWithParam<Variant> {};

TEST_P(PngVariants, DecodeToTheArgbTheirSamplesStandFor) {
    const Variant& v = GetParam();
    const int w = 23, h = 9;  // odd sizes: part bytes at row ends, every interlace pass
    const std::vector<uint8_t> bytes = writePng(v, w, h);
    ASSERT_FALSE(bytes.empty());
    Picture pic;
    std::string error;
    ASSERT_TRUE(PictureDecoder::decode(bytes, pic, &error)) << error;
    // The size is asserted before the loop, so that at() is not asked for pixels outside a wrongly
    // sized picture.
    ASSERT_EQ(pic.width, w);
    ASSERT_EQ(pic.height, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(pic.at(x, y), expectedPixel(v, x, y)) << "at " << x << ", " << y;
}

// What libpng itself writes (its own filter choices, a window cut to the
// image's size) the fast reader takes, all but interlaced and 16-bit files.
TEST_P(PngVariants, TheFastReaderTakesAllButInterlacedAnd16BitFiles) {
    const Variant& v = GetParam();
    const std::vector<uint8_t> bytes = writePng(v, 23, 9);
    ASSERT_FALSE(bytes.empty());
    PixelBuffer pixels;
    // Only acceptance is checked here; the pixels read are not compared.
    EXPECT_EQ(PngFastReader::read(bytes.data(), bytes.size(), 23, 9, pixels), !v.interlaced && v.depth != 16);
}

// The names become test names, so they must be unique and hold no spaces or punctuation. The
// damage test uses entry 0 and relies on it having neither palette nor key.
const Variant kVariants[] = {
    {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
    {"rgb8Key", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
    {"grey4Key", PNG_COLOR_TYPE_GRAY, 4, false, true},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
    {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
    {"palette8Alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    {"rgba8Interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
    {"palette4Interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, false},
};

INSTANTIATE_TEST_SUITE_P(ColourTypes, PngVariants, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& i) { return std::string(i.param.name); });

TEST(PngVariants, DamageInsideTheImageDataIsAnErrorNamingPng) {
    std::vector<uint8_t> bytes = writePng(kVariants[0], 40, 30);
    ASSERT_FALSE(bytes.empty());
    // Inside the first IDAT chunk's zlib stream, well after its header.
    const size_t idat = 33 + 8;
    // XOR with a nonzero value is sure to change each byte it touches.
    for (size_t i = idat + 10; i < idat + 40 && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
    Picture pic;
    std::string error;
    EXPECT_FALSE(PictureDecoder::decode(bytes, pic, &error));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("damaged PNG: ", 0), 0u) << error;
    // A failed decode must leave the picture empty, with no half-filled pixels.
    EXPECT_TRUE(pic.pixels.empty());
    EXPECT_EQ(pic.width, 0);
}

}  // namespace
