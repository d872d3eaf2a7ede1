/*
 * Packs pictures with the test encoder, reads them back through PackedImage::read() and checks
 * size, pixels, error messages and memory use. The inflated content is a big-endian width followed
 * by four bytes per pixel; no height is stored, so it follows from the number of bytes. read()
 * uses up the buffer it is given, which is why the tests pack or copy the bytes anew for each
 * read.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "PackedImageTestEncoder.h"
#include "platform/codec/PackedImage.h"

using platform::codec::PackedImage;
using platform::codec::Picture;
using namespace codectest;

namespace {

const std::string kKey = "test-key-7";

// Gives neighbouring pixels different colours: pattern(2, 1) is 0xFF501E03. In larger pictures the
// products outgrow their byte and spill into the next one, which does no harm because the encoder
// and the expectation use the same function.
uint32_t pattern(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 40u) << 16 | (y * 30u) << 8 | ((x + y) & 0xFF); }

struct Case {
    const char* name;
    std::vector<uint8_t> content;  // inflated content
    bool ok;
    int width, height;
    // Left empty for rows that succeed, where it is not looked at.
    const char* errorWord;  // part of the message on failure
};

std::vector<uint8_t> withExtra(std::vector<uint8_t> c, size_t extra) {
    c.insert(c.end(), extra, 0xAB);
    return c;
}

// Writes the pixel area by byte count instead of by height, so a row can end in the middle or be
// missing.
std::vector<uint8_t> widthOnly(uint32_t w, size_t pixelBytes) {
    std::vector<uint8_t> c;
    putBe32(c, w);
    c.insert(c.end(), pixelBytes, 0x11);
    return c;
}

// The height is the pixel bytes divided by four times the width, rounded down. At width 3 a row
// has 12 bytes, so 24 + 11 bytes still give height 2, and 11 bytes alone give height 0 and are
// refused. A side may be 16384 but not 16385, whether it is the stored width or the computed
// height.
std::vector<Case> cases() {
    return {
        {"exact", content(3, 2, pattern), true, 3, 2, ""},
        {"extraBytesUpToARowLessOne", withExtra(content(3, 2, pattern), 4 * 3 - 1), true, 3, 2, ""},
        {"oneByteShortOfARow", widthOnly(3, 4 * 3 - 1), false, 0, 0, "height 0"},
        {"widthOnly", widthOnly(5, 0), false, 0, 0, "height 0"},
        {"fewerThanFourBytes", {0, 0, 1}, false, 0, 0, "fewer than 4 bytes"},
        {"empty", {}, false, 0, 0, "fewer than 4 bytes"},
        {"widthZero", widthOnly(0, 64), false, 0, 0, "width 0"},
        {"widthAboveLimit", widthOnly(16385, 16385 * 4), false, 0, 0, "width 16385"},
        {"widthAtLimit", widthOnly(16384, 16384 * 4), true, 16384, 1, ""},
        {"heightAboveLimit", widthOnly(1, 4 * 16385), false, 0, 0, "a side above 16384"},
        {"hugeWidthField", widthOnly(0xFFFFFFFFu, 8), false, 0, 0, "width 4294967295"},
    };
}

class PackedImageCases : public ::testing::TestWithParam<Case> {};

TEST_P(PackedImageCases, ReadsOrRefuses) {
    const Case& c = GetParam();
    auto bytes = packContent(c.content, kKey);
    Picture pic;
    std::string error;
    const bool ok = PackedImage::read(bytes, kKey, pic, &error);
    EXPECT_EQ(ok, c.ok) << error;
    if (c.ok) {
        EXPECT_EQ(pic.width, c.width);
        EXPECT_EQ(pic.height, c.height);
        ASSERT_EQ(pic.pixels.size(), size_t(c.width) * size_t(c.height));
    } else {
        // A refused file must leave the picture empty, so that a caller who overlooks the result
        // does not draw half-read pixels.
        EXPECT_TRUE(pic.empty());
        EXPECT_TRUE(pic.pixels.empty());
        EXPECT_NE(error.find(c.errorWord), std::string::npos) << error;
        EXPECT_EQ(error.find(kKey), std::string::npos) << "the key must never be in a message";
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, PackedImageCases, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackedImage, PixelsComeOutAsArgbRowsFromTheTop) {
    auto bytes = packContent(content(3, 2, pattern), kKey);
    Picture pic;
    ASSERT_TRUE(PackedImage::read(bytes, kKey, pic));
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(pic.at(int(x), int(y)), pattern(x, y)) << x << "," << y;
}

TEST(PackedImage, StoredBytes80FF0000ArePureRedAtHalfAlpha) {
    std::vector<uint8_t> c;
    putBe32(c, 1);
    // With width 1 these four bytes are the only row, stored in the order alpha, red, green, blue.
    c.insert(c.end(), {0x80, 0xFF, 0x00, 0x00});
    auto bytes = packContent(c, kKey);
    Picture pic;
    ASSERT_TRUE(PackedImage::read(bytes, kKey, pic));
    EXPECT_EQ(pic.at(0, 0), 0x80FF0000u);
}

TEST(PackedImage, TwoFreshBuffersGiveEqualPicturesButTheSameBufferFailsTheSecondTime) {
    const auto file = packContent(content(4, 4, pattern), kKey);
    auto a = file, b = file;
    Picture pa, pb;
    ASSERT_TRUE(PackedImage::read(a, kKey, pa));
    ASSERT_TRUE(PackedImage::read(b, kKey, pb));
    EXPECT_EQ(pa.pixels, pb.pixels);
    Picture again;
    std::string error;
    // The first read has already changed the bytes in a, so they are no longer a valid file. The
    // failure must come with a message and not as a wrong picture.
    EXPECT_FALSE(PackedImage::read(a, kKey, again, &error));
    EXPECT_FALSE(error.empty());
}

TEST(PackedImage, DamagedTruncatedOrOtherKeyDataIsAnError) {
    const auto file = packContent(content(8, 8, pattern), kKey);
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string key;
    };
    auto truncated = file;
    truncated.resize(file.size() / 2);
    auto flipped = file;
    // The XOR with a nonzero value guarantees that the byte changes, whatever it was.
    flipped[file.size() / 2] ^= 0x5A;
    std::vector<uint8_t> noise(300);
    // A fixed formula instead of random numbers keeps the test repeatable.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 131 + 7);
    const Bad bad[] = {
        {"truncated", truncated, kKey},
        {"flipped byte", flipped, kKey},
        {"other key", file, "another-key"},
        {"noise", noise, kKey},
        {"empty file", {}, kKey},
    };
    for (const auto& b : bad) {
        // read() needs a buffer it may change, and the table is const.
        auto bytes = b.bytes;
        Picture pic;
        std::string error;
        EXPECT_FALSE(PackedImage::read(bytes, b.key, pic, &error)) << b.what;
        EXPECT_FALSE(error.empty()) << b.what;
        EXPECT_TRUE(pic.pixels.empty()) << b.what;
    }
}

TEST(PackedImage, EmptyKeyIsRefused) {
    auto bytes = packContent(content(2, 2, pattern), kKey);
    Picture pic;
    std::string error;
    // The file itself is packed with a proper key; just the key for reading is empty, and the
    // message has to say so.
    EXPECT_FALSE(PackedImage::read(bytes, "", pic, &error));
    EXPECT_NE(error.find("key"), std::string::npos);
}

TEST(PackedImage, LargePictureGrowsThroughItsRows) {
    // More rows than the first guess from the (small) compressed size.
    auto bytes = packContent(content(300, 700, [](uint32_t, uint32_t y) { return 0xFF000000u | y; }), kKey);
    Picture pic;
    ASSERT_TRUE(PackedImage::read(bytes, kKey, pic));
    EXPECT_EQ(pic.width, 300);
    EXPECT_EQ(pic.height, 700);
    // Each row has one colour taken from its number, so 840000 pixel bytes compress to very
    // little, and the last pixel shows that the final row arrived.
    EXPECT_EQ(pic.at(299, 699), 0xFF000000u | 699u);
}

}  // namespace

namespace {

TEST(PackedImage, PicturesOfEverySizeReadExactlyOneAfterAnother) {
    // Far larger than the compressed size suggests, then small ones after
    // it: every picture comes out at its own size with its own last pixel.
    const struct {
        uint32_t w, h;
    } sizes[] = {{1024, 600}, {3, 2}, {2048, 700}, {1, 1}, {640, 480}};
    for (const auto& s : sizes) {
        // Here x stays below 2048 and y below 700, so x fits the low 12 bits and y the 12 above
        // them, and every pixel of a picture has a value of its own.
        auto bytes = packContent(content(s.w, s.h, [](uint32_t x, uint32_t y) { return 0xFF000000u | (y << 12) | x; }),
                                 kKey);
        Picture pic;
        std::string error;
        ASSERT_TRUE(PackedImage::read(bytes, kKey, pic, &error)) << s.w << "x" << s.h << ": " << error;
        EXPECT_EQ(pic.width, int(s.w));
        EXPECT_EQ(pic.height, int(s.h));
        EXPECT_EQ(pic.pixels.size(), size_t(s.w) * s.h);
        EXPECT_EQ(pic.at(int(s.w) - 1, int(s.h) - 1), 0xFF000000u | ((s.h - 1) << 12) | (s.w - 1));
    }
    // One more small picture after the large ones, which must show nothing left over from them.
    auto bytes = packContent(content(5, 5, pattern), kKey);
    Picture pic;
    ASSERT_TRUE(PackedImage::read(bytes, kKey, pic));
    EXPECT_EQ(pic.at(4, 4), pattern(4, 4));
}

}  // namespace

namespace {

TEST(PackedImage, EveryPixelComesOutInPlaceAcrossSlicesAndOddCounts) {
    // Several 64K-pixel slices with a part slice at the end, counts that are
    // no multiple of eight, and a single pixel.
    const struct {
        // 333 x 250 is 83250 pixels, one full slice of 65536 and 17714 more; 1021 x 131 is 133751,
        // two slices and 2679 more. Divided by eight, the five counts leave 2, 7, 5, 1 and 1.
        uint32_t w, h;
    } sizes[] = {{333, 250}, {1021, 131}, {7, 3}, {1, 1}, {9, 1}};
    // Spreads the coordinates over all four bytes, alpha included, so swapped bytes or shifted
    // pixels show up as differences.
    auto at = [](uint32_t x, uint32_t y) { return (x * 2654435761u) ^ (y * 40503u) ^ 0x5A00A5FFu; };
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        auto bytes = packContent(content(s.w, s.h, at), kKey);
        Picture pic;
        ASSERT_TRUE(PackedImage::read(bytes, kKey, pic));
        ASSERT_EQ(pic.pixels.size(), size_t(s.w) * s.h);
        // Counting the differences gives one failure per picture instead of one for each wrong
        // pixel.
        size_t wrong = 0;
        for (uint32_t y = 0; y < s.h; ++y)
            for (uint32_t x = 0; x < s.w; ++x) wrong += pic.at(int(x), int(y)) != at(x, y);
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace

namespace {

// True when the page holding `p` is mapped in this process.
bool mapped(const void* p) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    errno = 0;
    // mincore() wants an address at the start of a page, so p is rounded down. It fails with
    // ENOMEM for an unmapped page, and errno is cleared first so that the caller can check for
    // that reason.
    return mincore(reinterpret_cast<void*>(uintptr_t(p) / page * page), page, &resident) == 0;
}

TEST(PackedImage, PicturesKeepOnlyThePagesTheirPixelsFill) {
    // Tiny compressed sizes reserve far more than the pixels need: all of
    // it past the last pixel's page is given back, whatever the size.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const struct {
        // With pages of 4096 bytes, 1023 pixels and the width field fill one page exactly (4 +
        // 4092), while 1024 pixels need 4100 bytes and so a second page.
        uint32_t w, h;
    } sizes[] = {{1, 1}, {1023, 1}, {1024, 1}, {2048, 700}, {4096, 4096}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        auto bytes = packContent(content(s.w, s.h, [](uint32_t, uint32_t) { return 0xFF336699u; }), kKey);
        Picture pic;
        ASSERT_TRUE(PackedImage::read(bytes, kKey, pic));
        // The 4 bytes of the width field stay in front of the pixels in the same mapping, so they
        // count towards the pages in use.
        const size_t used = 4 + 4 * size_t(s.w) * s.h;
        EXPECT_EQ(pic.pixels.mappedBytes(), (used + page - 1) / page * page);
        // Steps back over the width field to the beginning of the mapping, from which
        // mappedBytes() is measured.
        const uint8_t* start = reinterpret_cast<const uint8_t*>(pic.pixels.data()) - 4;
        EXPECT_TRUE(mapped(start + pic.pixels.mappedBytes() - 1));
        EXPECT_FALSE(mapped(start + pic.pixels.mappedBytes()));
        EXPECT_EQ(errno, ENOMEM) << "the page past the picture is unmapped";
        EXPECT_EQ(pic.at(int(s.w) - 1, int(s.h) - 1), 0xFF336699u);
    }
}

TEST(PackedImage, CopiesOfAPictureOwnTheirPixelsAndMovesKeepThem) {
    auto bytes = packContent(content(70, 40, pattern), kKey);
    Picture pic;
    ASSERT_TRUE(PackedImage::read(bytes, kKey, pic));
    // Remembered before the move, to show that moving hands over the same memory instead of
    // copying the pixels.
    const uint32_t* where = pic.pixels.data();
    Picture copy = pic;
    EXPECT_EQ(copy.pixels, pic.pixels);
    EXPECT_NE(copy.pixels.data(), where);
    EXPECT_EQ(copy.pixels.mappedBytes(), 0u) << "a copy lives on the heap";
    Picture moved = std::move(pic);
    EXPECT_EQ(moved.pixels.data(), where);
    EXPECT_TRUE(pic.pixels.empty());  // NOLINT(bugprone-use-after-move): a moved-from picture is empty
    // Changing the copy must leave the moved picture as it was, which would fail if the two shared
    // memory.
    copy.pixels[0] = 0;
    EXPECT_EQ(moved.at(0, 0), pattern(0, 0));
    EXPECT_EQ(moved.at(69, 39), pattern(69, 39));
}

}  // namespace
