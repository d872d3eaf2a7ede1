/*
 * Checks the packed image format from the cipher up to the command-line tool. A patterned picture
 * is encoded and then read back by three routes: a separate test decoder that exposes the raw
 * bytes, the platform's own reader, and the tool's pack and unpack commands run as child
 * processes. Pixels must survive exactly, including the colour of fully transparent ones.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FileIo.h"
#include "PackedImageWriter.h"
#include "PngFile.h"
#include "Rc4Cipher.h"
#include "TestDecoder.h"
#include "platform/codec/PackedImage.h"

using namespace contentgen;

namespace {

// The products wrap at 256, so the channels vary from pixel to pixel: at x = 7, y = 0 the first
// one is 259, stored as 3. In a 1x1 picture the two fixed pixels fall on the same spot and the
// later, transparent one wins.
Picture sample(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, argb(uint8_t(x * 37 + y), uint8_t(x * 11), uint8_t(y * 13), uint8_t(x ^ y)));
    p.set(0, 0, 0x80FF0000u);  // pure red at alpha 128
    p.set(w - 1, h - 1, 0x00123456u);  // transparent pixels keep their colour
    return p;
}

std::string tempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("contentgen-" + name + "-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, so each test starts with an
    // empty directory.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

TEST(Rc4Cipher, MatchesThePublishedTestVectors) {
    struct Case { const char* key; const char* plain; std::vector<uint8_t> cipher; };
    const Case cases[] = {
        {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
        {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
        {"Secret", "Attack at dawn", {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data(c.plain, c.plain + std::strlen(c.plain));
        // The cipher works in place, and a new one is built for each case because the RC4
        // keystream moves on with each byte it handles.
        Rc4Cipher(c.key).apply(data.data(), data.size());
        EXPECT_EQ(data, c.cipher) << c.key;
    }
}

TEST(PackedImageWriter, WritesWidthThenArgbBytesUnderTheCipher) {
    Picture p = sample(5, 3);
    std::vector<uint8_t> raw;
    ASSERT_TRUE(contentgen_test::inflateAll(PackedImageWriter::encode(p), std::string(kPackedImageKey), raw));
    // For 5x3 that is 4 + 60 = 64 bytes. Only the width has a field; the height follows from the
    // length, as 60 / 4 / 5 = 3.
    ASSERT_EQ(raw.size(), 4u + 5 * 3 * 4);
    // The width is stored with its high byte first.
    EXPECT_EQ((std::vector<uint8_t>(raw.begin(), raw.begin() + 4)), (std::vector<uint8_t>{0, 0, 0, 5}));
    // First pixel: alpha 0x80, red 0xFF, green 0, blue 0, in that order.
    EXPECT_EQ((std::vector<uint8_t>(raw.begin() + 4, raw.begin() + 8)), (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x00}));

    // Without the cipher the bytes are not a zlib stream.
    std::vector<uint8_t> unciphered;
    EXPECT_FALSE(contentgen_test::inflateAll(PackedImageWriter::encode(p), "another_k", unciphered));
}

TEST(PackedImageWriter, RoundTripsExactlyThroughThePlatformReader) {
    // The sizes cover a single pixel, odd sides, and a width of 300, which needs two bytes of the
    // width field (1 and 44).
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 13}, std::pair{300, 2}, std::pair{64, 64}}) {
        Picture p = sample(w, h);
        std::vector<uint8_t> bytes = PackedImageWriter::encode(p);
        platform::codec::Picture d;
        std::string error;
        ASSERT_TRUE(platform::codec::PackedImage::read(bytes, std::string(kPackedImageKey), d, &error))
            << w << "x" << h << ": " << error;
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, h);
        EXPECT_EQ(d.pixels, p.pixels()) << w << "x" << h;
    }
}

TEST(PackedImageTool, PackAndUnpackRoundTripExactPixels) {
    const std::string dir = tempDir("packtool");
    const std::string tool = std::string(QX_BINARY_DIR) + "/tools/contentgen/contentgen";
    Picture p = sample(33, 21);
    std::string error;
    ASSERT_TRUE(FileIo::write(dir + "/in.png", PngFile::encode(p), error)) << error;

    // The inner quotes keep paths with spaces whole when the shell splits the command; a zero
    // status means the tool succeeded.
    ASSERT_EQ(std::system(("\"" + tool + "\" pack \"" + dir + "/in.png\" \"" + dir + "/out.ean\"").c_str()), 0);
    std::vector<uint8_t> ean;
    ASSERT_TRUE(FileIo::read(dir + "/out.ean", ean, error)) << error;
    platform::codec::Picture d;
    // The packed file is decoded here before the tool unpacks it, so a fault in packing shows up
    // apart from one in unpacking.
    ASSERT_TRUE(platform::codec::PackedImage::read(ean, std::string(kPackedImageKey), d, &error)) << error;
    EXPECT_EQ(d.pixels, p.pixels());

    ASSERT_EQ(std::system(("\"" + tool + "\" unpack \"" + dir + "/out.ean\" \"" + dir + "/back.png\"").c_str()), 0);
    std::vector<uint8_t> png;
    ASSERT_TRUE(FileIo::read(dir + "/back.png", png, error)) << error;
    Picture back = PngFile::decode(png, error);
    ASSERT_FALSE(back.empty()) << error;
    EXPECT_EQ(back.width(), 33);
    // With the width known to be 33, equal pixel lists also settle the height: 693 / 33 = 21.
    EXPECT_EQ(back.pixels(), p.pixels());

    // A file that is no packed image is refused with a failure status and no output.
    ASSERT_TRUE(FileIo::write(dir + "/junk.ean", std::string("not a packed image"), error));
    EXPECT_NE(std::system(("\"" + tool + "\" unpack \"" + dir + "/junk.ean\" \"" + dir + "/junk.png\" 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/junk.png"));
    std::filesystem::remove_all(dir);
}
