/*
 * Builds small pictures in memory, encodes them as PNG or JPEG, and checks what PictureDecoder
 * makes of the bytes. The sample() pixels go through SDL_image in png() and through JpegEncoder in
 * jpeg(), so no test needs a file on disk. For the size limits, declare() overwrites the
 * dimensions in a finished header, which lets a small file claim a huge picture. Errors are
 * matched by a piece of their text, so rewording a decoder message breaks these tests.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codec/JpegEncoder.h"
#include "platform/codec/PictureDecoder.h"

using platform::codec::JpegEncoder;
using platform::codec::Picture;
using platform::codec::PictureDecoder;

namespace {

// Two flat halves, row by row: the left opaque, the right with alpha 0x80, so that lost or
// premultiplied alpha shows up. An odd width gives the extra column to the right half: 17 columns
// split into 8 and 9.
Picture sample(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(x < w / 2 ? 0xFFD02010u : 0x802040E0u);
    p.pixels = std::move(px);
    return p;
}

// The surface borrows the pixels of p instead of copying them, so p has to outlive it; the cast is
// there because SDL takes a non-const pointer.
std::vector<uint8_t> png(const Picture& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(p.pixels.data()), p.width, p.height, 32,
                                                        p.width * 4, SDL_PIXELFORMAT_ARGB8888);
    // SDL's memory stream cannot grow its buffer, so this 1 MiB is the upper bound for a saved
    // sample.
    std::vector<uint8_t> buf(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    // The last argument 0 keeps the stream open after saving; its position, read next, is the
    // length of the PNG.
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
    buf.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return buf;
}

// Largest difference in blue, green or red; the loop stops before the alpha bits. For 0xFFD02010
// and 0xFFD22110 the gaps are 0, 1 and 2, so the result is 2.
int channelGap(uint32_t a, uint32_t b) {
    int m = 0;
    for (int sh = 0; sh < 24; sh += 8) m = std::max(m, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
    return m;
}

TEST(PictureDecoder, PngKeepsEveryPixelAndItsAlpha) {
    const Picture p = sample(16, 8);
    Picture out;
    std::string error;
    auto bytes = png(p);
    EXPECT_EQ(PictureDecoder::detect(bytes.data(), bytes.size()), PictureDecoder::Format::Png);
    ASSERT_TRUE(PictureDecoder::decode(bytes, out, &error)) << error;
    EXPECT_EQ(out.width, 16);
    EXPECT_EQ(out.height, 8);
    // PNG is lossless and stores colour apart from alpha, so even the half-transparent pixels must
    // match exactly.
    EXPECT_EQ(out.pixels, p.pixels);
}

TEST(PictureDecoder, JpegFromOurEncoderDecodesCloseToTheOriginal) {
    Picture p = sample(32, 16);
    for (auto& px : p.pixels) px |= 0xFF000000u;  // JPEG has no alpha
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(JpegEncoder::encode(p, 95, bytes, &error)) << error;
    EXPECT_EQ(PictureDecoder::detect(bytes.data(), bytes.size()), PictureDecoder::Format::Jpeg);
    Picture out;
    ASSERT_TRUE(PictureDecoder::decode(bytes, out, &error)) << error;
    ASSERT_EQ(out.width, 32);
    ASSERT_EQ(out.height, 16);
    // Away from the colour edge the colours survive within JPEG's loss.
    EXPECT_LE(channelGap(out.at(4, 8), p.at(4, 8)), 12);
    // The colour edge lies at x = 16, so x = 4 and x = 28 are each 12 columns away from it.
    EXPECT_LE(channelGap(out.at(28, 8), p.at(28, 8)), 12);
    EXPECT_EQ(out.at(4, 8) >> 24, 0xFFu);
}

TEST(PictureDecoder, UnknownOrDamagedDataIsAnError) {
    Picture out;
    std::string error;
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    EXPECT_FALSE(PictureDecoder::decode(text, out, &error));
    EXPECT_NE(error.find("not a PNG or JPEG"), std::string::npos);

    auto bytes = png(sample(16, 8));
    // The signature takes 8 bytes and the IHDR chunk 25, so 7 bytes of the next chunk remain, less
    // than its length and type.
    bytes.resize(40);  // header only
    EXPECT_FALSE(PictureDecoder::decode(bytes, out, &error));
    EXPECT_NE(error.find("damaged PNG"), std::string::npos) << error;
    EXPECT_TRUE(out.pixels.empty());
}

TEST(PictureDecoder, DataThatIsNoRealJpegIsNotHandedToAnotherFormatsDecoder) {
    // JPEG's first bytes and a frame header, then a drawing the picture
    // library would take for SVG if asked to guess.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                            "<rect width='16' height='16' fill='red'/></svg>";
    std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xFF, 0xC9, 0x76, 0x16, 0x16, 0x16, 0x16, 0x1A, 0x0F};
    bytes.insert(bytes.end(), svg.begin(), svg.end());
    Picture out;
    std::string error;
    EXPECT_FALSE(PictureDecoder::decode(bytes, out, &error));
    // A message about JPEG shows that the leading bytes settled the format and nothing guessed
    // again from the rest.
    EXPECT_NE(error.find("damaged JPEG"), std::string::npos) << error;
    EXPECT_TRUE(out.pixels.empty());
}

TEST(JpegEncoder, EmptyPictureIsAnError) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(JpegEncoder::encode(Picture{}, 80, bytes, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// Rewrites the size a PNG or JPEG header declares (the PNG's header
// checksum goes stale: the size must be refused before anything checks it).
void declare(std::vector<uint8_t>& bytes, uint32_t w, uint32_t h) {
    // ASSERT_TRUE and FAIL return from this function only, which is why it returns void; the
    // calling test carries on, already marked as failed.
    uint32_t oldW = 0, oldH = 0;
    ASSERT_TRUE(PictureDecoder::declaredSize(bytes.data(), bytes.size(), oldW, oldH));
    if (PictureDecoder::detect(bytes.data(), bytes.size()) == PictureDecoder::Format::Png) {
        // Width sits at bytes 16 to 19 and height at 20 to 23, behind the signature and IHDR's
        // length and type. The highest byte comes first: 16385 is written 00 00 40 01.
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = uint8_t(w >> (24 - 8 * i));
            bytes[20 + i] = uint8_t(h >> (24 - 8 * i));
        }
        return;
    }
    // Starts behind the two-byte start marker. The bound keeps at + 8, the last byte written,
    // inside the file.
    for (size_t at = 2; at + 9 <= bytes.size(); ++at)
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
            // After the marker, a two-byte length and the precision byte comes the height, and
            // only then the width, 16 bits each: 9000 becomes 0x23 0x28.
            bytes[at + 5] = uint8_t(h >> 8);
            bytes[at + 6] = uint8_t(h);
            bytes[at + 7] = uint8_t(w >> 8);
            bytes[at + 8] = uint8_t(w);
            return;
        }
    FAIL() << "no baseline frame header";
}

std::vector<uint8_t> jpeg(int w, int h) {
    Picture p = sample(w, h);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(JpegEncoder::encode(p, 90, bytes));
    return bytes;
}

}  // namespace

TEST(PictureDecoder, TheHeaderDeclaresTheSizeOfPngAndJpeg) {
    uint32_t w = 0, h = 0;
    const auto p = png(sample(17, 9));
    ASSERT_TRUE(PictureDecoder::declaredSize(p.data(), p.size(), w, h));
    EXPECT_EQ(w, 17u);
    EXPECT_EQ(h, 9u);
    const auto j = jpeg(33, 5);
    // Neither 33 nor 5 is a multiple of 8, so a size rounded up to whole JPEG blocks would fail
    // here.
    ASSERT_TRUE(PictureDecoder::declaredSize(j.data(), j.size(), w, h));
    EXPECT_EQ(w, 33u);
    EXPECT_EQ(h, 5u);
    // A scan header directly after the start marker: no frame header comes before it, so there is
    // no size to report.
    const std::vector<uint8_t> noFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02};
    EXPECT_FALSE(PictureDecoder::declaredSize(noFrame.data(), noFrame.size(), w, h));
}

TEST(PictureDecoder, DeclaredSizesBeyondTheLimitsAreRefusedBeforeDecoding) {
    struct Case {
        bool isPng;
        uint32_t w, h;
        const char* problem;
    };
    // Both limits are probed alone. 16385 x 1 has few pixels but too long a side; 16384 x 16384
    // has allowed sides but 268,435,456 pixels, above the 67,108,864 of 8192 x 8192.
    const Case cases[] = {
        {true, 65535, 65535, "a side above 16384"},   {true, 30000, 30000, "a side above 16384"},
        {true, 16385, 1, "a side above 16384"},       {true, 0x7FFFFFFF, 2, "a side above 16384"},
        {true, 16384, 16384, "more than 8192 x 8192"}, {false, 65535, 65535, "a side above 16384"},
        {false, 9000, 9000, "more than 8192 x 8192"}, {false, 20, 0, "a side of 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isPng ? "PNG " : "JPEG ") + std::to_string(c.w) + " x " + std::to_string(c.h));
        auto bytes = c.isPng ? png(sample(8, 8)) : jpeg(8, 8);
        declare(bytes, c.w, c.h);
        Picture out;
        std::string error;
        EXPECT_FALSE(PictureDecoder::decode(bytes, out, &error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_NE(error.find(std::to_string(c.w) + " x " + std::to_string(c.h)), std::string::npos) << error;
        EXPECT_TRUE(out.pixels.empty());
    }
    // A chunk claiming more bytes than the file holds is refused at once,
    // not inflated from nothing.
    auto bytes = png(sample(30, 20));
    const size_t idat = 33;  // the chunk after the signature and IHDR
    ASSERT_EQ(std::string(bytes.begin() + idat + 4, bytes.begin() + idat + 8), "IDAT");
    // The chunk length is big-endian, so changing its top two bytes makes it claim at least
    // 0x20010000, or 536,936,448 bytes.
    bytes[idat] = 0x20;
    bytes[idat + 1] = 0x01;
    Picture out;
    std::string error;
    EXPECT_FALSE(PictureDecoder::decode(bytes, out, &error));
    EXPECT_NE(error.find("damaged PNG: chunk \"IDAT\" at byte 33 claims "), std::string::npos) << error;
    EXPECT_NE(error.find("more than the file holds"), std::string::npos) << error;

    // At the limits a picture is still read.
    EXPECT_EQ(Picture::sizeProblem(16384, 4096), nullptr);
    // 8192 x 8192 and 16384 x 4096 both hold exactly 67,108,864 pixels; one more row of 8192 goes
    // over.
    EXPECT_EQ(Picture::sizeProblem(8192, 8192), nullptr);
    EXPECT_NE(Picture::sizeProblem(8192, 8193), nullptr);
}
