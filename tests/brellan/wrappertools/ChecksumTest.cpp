/*
 * Checks the CRC-32 and Adler-32 code against fixed values and against zlib. The table cases send
 * short texts through the string calls, and the long-input test compares whole buffers with zlib
 * at sizes on both sides of a block end. The other tests cover the sum a CRC object carries
 * between writes and the way an index and length pair selects bytes for Adler.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "brellan/wrappertools/Adler.h"
#include "brellan/wrappertools/CRC32.h"

using brellan::wrappertools::Adler;
using brellan::wrappertools::CRC32;

namespace {

struct Vector {
    const char* name;
    std::string text;
    uint32_t crc, adler;
};

class ChecksumVectors : public ::testing::TestWithParam<Vector> {};

uint32_t crcOf(const std::string& text) {
    // A new object for each text, because a CRC32 carries its sum from one write to the next.
    CRC32 c;
    c.writeString(text);
    return c.getValue();
}

}  // namespace

TEST_P(ChecksumVectors, MatchTheStandardValues) {
    const auto& v = GetParam();
    EXPECT_EQ(crcOf(v.text), v.crc);
    EXPECT_EQ(Adler::stringChecksum(v.text), v.adler);
}

INSTANTIATE_TEST_SUITE_P(
    Known, ChecksumVectors,
    ::testing::Values(Vector{"Abc", "abc", 0x352441C2u, 0x024D0127u}, Vector{"Empty", "", 0u, 1u},
                      Vector{"Digits", "123456789", 0xCBF43926u, 0x091E01DEu},
                      Vector{"Wikipedia", "Wikipedia", 0xADAAC02Eu, 0x11E60398u},
                      Vector{"Utf8", "\xC3\xA9t\xC3\xA9", 0x44D16CD4u, 0x0A03034Du}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Checksums, LongInputsAgreeWithZlibAcrossBlockEnds) {
    // All 0xFF bytes push the sums hardest; sizes around NMAX test the folding.
    for (size_t size : {Adler::NMAX - 1, Adler::NMAX, Adler::NMAX + 1, size_t{3 * 5552 + 17}, size_t{200000}}) {
        std::vector<uint8_t> bytes(size, 0xFF);
        // Every seventh byte becomes the low eight bits of its index, so the buffer is not uniform
        // and bytes taken in the wrong order can change the result.
        for (size_t i = 0; i < size; i += 7) bytes[i] = static_cast<uint8_t>(i);
        EXPECT_EQ(Adler::checkSum(bytes), adler32(1, bytes.data(), static_cast<uInt>(size))) << size;
        CRC32 c;
        c.update(bytes);
        EXPECT_EQ(c.getValue(), crc32(0, bytes.data(), static_cast<uInt>(size))) << size;
    }
}

TEST(Checksums, CrcUpdatesChainAndResetStartsAgain) {
    CRC32 c;
    // Cutting "123456789" after the 4 must give the same value as the Digits row, which is written
    // in one piece.
    c.writeString("1234");
    c.writeString("56789");
    EXPECT_EQ(c.getValue(), 0xCBF43926u);
    c.reset();
    EXPECT_EQ(c.crc, 0u);
    c.writeString("abc");
    EXPECT_EQ(c.getValue(), 0x352441C2u);
}

TEST(Checksums, AdlerStretchesAreCutAtTheEnd) {
    const std::vector<uint8_t> bytes = {'x', 'a', 'b', 'c', 'y'};
    struct Case {
        size_t index, length;
        std::string same;
    };
    // Length 0 means everything from the index on, so {3, 0} gives "cy". {3, 99} gives the same,
    // as only two bytes are left.
    const Case cases[] = {
        {1, 3, "abc"},   {0, 0, "xabcy"}, {3, 0, "cy"},
        {3, 99, "cy"},   {5, 0, ""},      {99, 4, ""},  // past the end: the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(Adler::checkSum(bytes, c.index, c.length), Adler::stringChecksum(c.same)) << c.index << "," << c.length;
}
