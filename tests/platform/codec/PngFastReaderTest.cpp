// The fast PNG reader against libpng on the same bytes: PNGs built here
// chunk by chunk (every colour type and depth it takes, every filter, image
// data over several chunks) decode to libpng's pixels exactly; damaged or
// unusual files are left to libpng, so the result and the error are libpng's.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/codec/PictureDecoder.h"
#include "platform/codec/PngFastReader.h"

using platform::codec::decodeWithoutPngFastPath;
using platform::codec::Picture;
using platform::codec::PictureDecoder;
using platform::codec::PixelBuffer;
using platform::codec::PngFastReader;

namespace {

using Bytes = std::vector<uint8_t>;

// The values are PNG's own colour type codes, since header() writes them into IHDR unchanged.
enum ColourType { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

// PNG integers have their highest byte first: 23 is written 00 00 00 17.
void putBe32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// Holds no length or CRC; fileOf() works them out, so a test can edit the type or body and still
// get a well-formed chunk.
struct Chunk {
    std::string type;
    Bytes body;
};

// A PNG as a list of chunks, written out with their CRCs.
Bytes fileOf(const std::vector<Chunk>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Chunk& c : chunks) {
        putBe32(out, uint32_t(c.body.size()));
        // The CRC covers type and body but not the length, so the two are joined before it is
        // taken.
        Bytes typed(c.type.begin(), c.type.end());
        typed.insert(typed.end(), c.body.begin(), c.body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        putBe32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    }
    return out;
}

// PNG's filter predictions from the byte to the left (a), above (b) and above left (c). The
// arithmetic is in int, so the average of 255 and 255 does not wrap.
uint8_t predictor(int filter, int a, int b, int c) {
    switch (filter) {
    case 1: return uint8_t(a);
    case 2: return uint8_t(b);
    case 3: return uint8_t((a + b) / 2);
    case 4: {
        // Paeth picks the neighbour closest to a + b - c, with ties going to a, then b. For a =
        // 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is chosen.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    }
    default: return 0;
    }
}

// The name becomes part of a generated test name, so it must be unique and use only letters,
// digits and underscores.
struct Shape {
    const char* name;
    int type, depth;
    bool transparency;  // a tRNS chunk: the first pixel as the key, or alpha for half the palette
};

// A palette pixel counts as one channel, its index.
int channels(int type) { return type == kRgb ? 3 : type == kGreyAlpha ? 2 : type == kRgba ? 4 : 1; }

// A picture to write: its samples, and how the file carries them.
struct TestPng {
    // The members below have defaults that are in place before the constructor body runs. Changing
    // them later alters how the file is written, but not the samples in rows.
    Shape shape;
    int width, height;
    // Filter of row y: filters[y % size]; 5 and above are written as they are.
    std::vector<int> filters = {0, 1, 2, 3, 4};
    // An upper limit: a very short stream may fill fewer IDAT chunks.
    int dataChunks = 3;
    int paletteSize = 0;  // 0: as many entries as the depth allows
    // Base-2 logarithm of the deflate window, as zlib takes it: 15 means 32 KB, 9 means 512 bytes.
    int windowBits = 15;
    Bytes rows;  // unfiltered, rowBytes() each

    // Fills the rows with samples that depend only on shape and size, so a failing case repeats
    // exactly. The resize has to come first, because setSample() only turns bits on and relies on
    // zeroed rows.
    TestPng(const Shape& s, int w, int h) : shape(s), width(w), height(h) {
        rows.resize(rowBytes() * size_t(h));
        const unsigned max = (1u << shape.depth) - 1;
        // Mostly varied samples, with a run of repeated rows so that the
        // stream holds matches from far back.
        uint32_t seed = 2463534242u ^ uint32_t(w * 31 + h);
        for (int y = 0; y < h; ++y) {
            // Row 5 copies row 1, row 12 copies row 8, row 19 copies row 15, and so on.
            if (y >= 4 && y % 7 == 5) {
                std::memcpy(&rows[size_t(y) * rowBytes()], &rows[size_t(y - 4) * rowBytes()], rowBytes());
                continue;
            }
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels(shape.type); ++c) {
                    // A xorshift generator; the seed moves on for each sample, even where the next
                    // line uses the ramp instead.
                    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
                    // On every fifth diagonal a ramp replaces the random value: x = 2, y = 3, c =
                    // 1 gives 7. The mask keeps the value within the bit depth.
                    unsigned v = (x + y) % 5 == 0 ? unsigned(x * 3 + c) & max : seed & max;
                    if (shape.type == kPalette) v %= unsigned(entries());
                    setSample(x, y, c, v);
                }
        }
    }

    int entries() const { return paletteSize ? paletteSize : 1 << shape.depth; }
    size_t bitsPerPixel() const { return size_t(channels(shape.type) * shape.depth); }
    // Rounded up to whole bytes: 23 pixels of 1 bit need 3 bytes, the last one with a spare bit.
    size_t rowBytes() const { return (size_t(width) * bitsPerPixel() + 7) / 8; }
    // How far back the filters find the "left" byte. It is a whole pixel, 4 bytes for rgba8, but
    // never less than 1, so 4-bit grey uses the previous byte.
    size_t step() const { return std::max<size_t>(1, bitsPerPixel() / 8); }

    // Packs a sample highest bit first. With 2-bit grey, x = 5 and v = 2, the sample starts at bit
    // 10, so its set bit becomes 0x20 in byte 1. Bits are never cleared, so each sample can be set
    // only once.
    void setSample(int x, int y, int c, unsigned v) {
        const size_t bit = (size_t(x) * channels(shape.type) + size_t(c)) * size_t(shape.depth);
        uint8_t* row = &rows[size_t(y) * rowBytes()];
        for (int b = shape.depth - 1; b >= 0; --b) {
            const size_t at = bit + size_t(shape.depth - 1 - b);
            if (v >> b & 1) row[at / 8] |= uint8_t(0x80 >> at % 8);
        }
    }

    // Thirteen bytes: width at 0, height at 4, depth at 8, colour type at 9, then compression,
    // filter and interlace methods at 10, 11 and 12. The damage cases below change bytes 8, 10 and
    // 12 by position.
    Bytes header() const {
        Bytes h;
        putBe32(h, uint32_t(width));
        putBe32(h, uint32_t(height));
        h.insert(h.end(), {uint8_t(shape.depth), uint8_t(shape.type), 0, 0, 0});
        return h;
    }

    // Puts the filter number before each row and stores differences. Predictions come from the
    // unfiltered rows, because a decoder has already restored those bytes when it needs them.
    Bytes filtered() const {
        Bytes out;
        const size_t n = rowBytes(), bpp = step();
        for (int y = 0; y < height; ++y) {
            const int f = filters[size_t(y) % filters.size()];
            const uint8_t* cur = &rows[size_t(y) * n];
            // The first row has no row above; its missing neighbours count as 0, as do those left
            // of the first pixel.
            const uint8_t* prev = y > 0 ? cur - n : nullptr;
            out.push_back(uint8_t(f));
            for (size_t i = 0; i < n; ++i) {
                const int a = i >= bpp ? cur[i - bpp] : 0, b = prev ? prev[i] : 0,
                          c = prev && i >= bpp ? prev[i - bpp] : 0;
                // The difference wraps modulo 256: sample 3 with prediction 250 is stored as 9,
                // and 9 + 250 wraps back to 3. Filter numbers above 4 leave the bytes as they are.
                out.push_back(uint8_t(cur[i] - (f <= 4 ? predictor(f, a, b, c) : 0)));
            }
        }
        return out;
    }

    // Positive window bits make deflate write the zlib header and Adler-32 trailer that PNG image
    // data needs.
    Bytes stream(const Bytes& inflated) const {
        z_stream zs{};
        deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
        // deflateBound() gives room for the worst case, so the single deflate() call with Z_FINISH
        // can complete the stream.
        Bytes out(deflateBound(&zs, uLong(inflated.size())));
        zs.next_in = const_cast<Bytef*>(inflated.data());
        zs.avail_in = uInt(inflated.size());
        zs.next_out = out.data();
        zs.avail_out = uInt(out.size());
        deflate(&zs, Z_FINISH);
        out.resize(zs.total_out);
        deflateEnd(&zs);
        return out;
    }

    std::vector<Chunk> chunks() const { return chunksOf(stream(filtered())); }

    // The chunks for a given zlib stream, split over dataChunks IDATs.
    std::vector<Chunk> chunksOf(const Bytes& z) const {
        // The order matters to PNG, which wants PLTE before tRNS and both before the image data.
        // The edits below also count on it: without palette or transparency, the first IDAT is
        // chunk 1.
        std::vector<Chunk> out{{"IHDR", header()}};
        if (shape.type == kPalette) {
            Bytes plte;
            for (int i = 0; i < entries(); ++i)
                plte.insert(plte.end(), {uint8_t(i * 53), uint8_t(255 - i * 7), uint8_t(i * 101)});
            out.push_back({"PLTE", plte});
        }
        if (shape.transparency) {
            Bytes trns;
            if (shape.type == kPalette) {
                // Covers only the first half of the palette; PNG treats entries without an alpha
                // value as opaque. Four entries get two values, 7 and 97.
                for (int i = 0; i < std::max(1, entries() / 2); ++i) trns.push_back(uint8_t(i * 90 + 7));
            } else {
                // The first pixel's samples, as 16-bit values.
                for (int c = 0; c < channels(shape.type); ++c) {
                    // Reads the sample back from the packed bits, undoing setSample(). Using the
                    // first pixel as the key ensures that at least one pixel turns transparent.
                    unsigned v = 0;
                    for (int b = 0; b < shape.depth; ++b) {
                        const size_t at = size_t(c * shape.depth + b);
                        v = v << 1 | (rows[at / 8] >> (7 - at % 8) & 1);
                    }
                    // PNG stores a key sample in two bytes whatever the depth; for depths up to 8
                    // the high byte is 0.
                    trns.insert(trns.end(), {uint8_t(v >> 8), uint8_t(v)});
                }
            }
            out.push_back({"tRNS", trns});
        }
        // Rounded up so that the pieces fit in dataChunks: 10 bytes over 3 chunks become 4, 4 and
        // 2, while 4 bytes become 2 and 2 and leave the third chunk out.
        const size_t piece = (z.size() + size_t(dataChunks) - 1) / size_t(dataChunks);
        for (size_t at = 0; at < z.size(); at += piece)
            out.push_back({"IDAT", Bytes(z.begin() + long(at), z.begin() + long(std::min(z.size(), at + piece)))});
        out.push_back({"IEND", {}});
        return out;
    }

    Bytes bytes() const { return fileOf(chunks()); }
};

// Tests pick entries by index, such as 0 for rgba8 and 13 for palette8Alpha, so inserting or
// reordering entries changes what they test.
const Shape kShapes[] = {
    {"rgba8", kRgba, 8, false},        {"rgb8", kRgb, 8, false},           {"rgb8Key", kRgb, 8, true},
    {"greyAlpha8", kGreyAlpha, 8, false}, {"grey1", kGrey, 1, false},      {"grey2", kGrey, 2, false},
    {"grey4Key", kGrey, 4, true},      {"grey8", kGrey, 8, false},         {"grey8Key", kGrey, 8, true},
    {"palette1", kPalette, 1, false},  {"palette2Alpha", kPalette, 2, true}, {"palette4", kPalette, 4, false},
    {"palette8", kPalette, 8, false},  {"palette8Alpha", kPalette, 8, true},
};

// Rewrites a zlib header's window size (2^(8 + cinfo) bytes), keeping it
// a valid header.
void setWindow(Bytes& z, int cinfo) {
    // The low four bits, 8, name the deflate method; the high four carry the window size.
    z[0] = uint8_t(cinfo << 4 | 8);
    const int flags = z[1] & 0xE0;
    // The two header bytes, read as a big-endian number, must be divisible by 31. For cinfo 1 and
    // flags 0xC0 the number is 6336, which leaves 12, so 19 is added: 6355 = 31 * 205.
    z[1] = uint8_t(flags | (31 - (z[0] * 256 + flags) % 31) % 31);
}

struct Decoded {
    bool ok = false;
    std::string error;
    Picture picture;
};

// With fast set this is the normal entry point, which may still fall back to libpng; without it
// libpng does the work and serves as the reference.
Decoded decode(const Bytes& bytes, bool fast) {
    Decoded d;
    d.ok = fast ? PictureDecoder::decode(bytes, d.picture, &d.error)
                : decodeWithoutPngFastPath(bytes.data(), bytes.size(), d.picture, &d.error);
    return d;
}

// The fast reader alone: whether it took the file.
bool fastReaderTakes(const Bytes& bytes, PixelBuffer& pixels) {
    // The reader is given the size from the header, so a file whose size cannot be read, or is
    // refused, counts as not taken.
    uint32_t w = 0, h = 0;
    return PictureDecoder::declaredSize(bytes.data(), bytes.size(), w, h) &&
           PngFastReader::read(bytes.data(), bytes.size(), w, h, pixels);
}

// Both readers on `bytes`: the same outcome, error and pixels.
void expectSameAsLibpng(const Bytes& bytes) {
    // Success is not required: two failures with the same error text pass as well.
    const Decoded fast = decode(bytes, true), slow = decode(bytes, false);
    EXPECT_EQ(fast.ok, slow.ok);
    EXPECT_EQ(fast.error, slow.error);
    EXPECT_EQ(fast.picture.width, slow.picture.width);
    EXPECT_EQ(fast.picture.height, slow.picture.height);
    EXPECT_TRUE(fast.picture.pixels == slow.picture.pixels) << "the pixels differ";
}

// Taken by the fast reader, with libpng's pixels to the last one.
void expectFastAndExact(const TestPng& png) {
    // Libpng must accept the file first, or there would be nothing to compare with. The fast
    // reader is then called directly, because the normal entry point would hide a fallback; the
    // last step checks that entry point too.
    const Bytes bytes = png.bytes();
    const Decoded slow = decode(bytes, false);
    ASSERT_TRUE(slow.ok) << slow.error;
    PixelBuffer pixels;
    ASSERT_TRUE(fastReaderTakes(bytes, pixels)) << "left to libpng";
    ASSERT_EQ(pixels.size(), slow.picture.pixels.size());
    // Compared pixel by pixel so that a failure names the first wrong column and row.
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], slow.picture.pixels[i])
            << "at " << i % size_t(png.width) << ", " << i / size_t(png.width);
    const Decoded through = decode(bytes, true);
    ASSERT_TRUE(through.ok) << through.error;
    EXPECT_TRUE(through.picture.pixels == slow.picture.pixels);
}

struct FilterCase {
    const char* name;
    std::vector<int> filters;
};

// A single number filters every row alike. The mixed case puts Paeth on the first row, where
// nothing lies above.
const FilterCase kFilters[] = {
    {"none", {0}}, {"sub", {1}}, {"up", {2}}, {"average", {3}}, {"paeth", {4}}, {"mixed", {4, 3, 0, 2, 1}},
};

// Each shape meets each filter list: 14 shapes and 6 lists make 84 tests.
class PngFastReaderShapes : public testing::TestWithParam<std::tuple<Shape, FilterCase>> {};

// Odd sizes: part bytes at row ends; Avg and Paeth on the first row and
// the first pixel of every row; the data over three chunks.
TEST_P(PngFastReaderShapes, EveryFilterDecodesToLibpngsPixels) {
    const auto& [shape, filters] = GetParam();
    TestPng png(shape, 23, 9);
    png.filters = filters.filters;
    expectFastAndExact(png);
}

INSTANTIATE_TEST_SUITE_P(ColourTypes, PngFastReaderShapes,
                         testing::Combine(testing::ValuesIn(kShapes), testing::ValuesIn(kFilters)),
                         [](const testing::TestParamInfo<std::tuple<Shape, FilterCase>>& i) {
                             // Joins both names, giving tests such as rgba8_sub.
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

TEST(PngFastReader, SizesFromOnePixelToWideAndTallMatchLibpng) {
    struct Case {
        int shape, width, height, dataChunks;
    };
    // The first number is an index into kShapes. The list includes single pixels, single rows,
    // long rows, tall narrow pictures, and a pixel whose stream is split over two chunks.
    const Case cases[] = {
        {0, 1, 1, 1},     {0, 1, 1, 2},    {0, 2000, 3, 7},  {0, 3, 700, 5},   {0, 571, 304, 1},
        {1, 1, 1, 1},     {1, 1999, 2, 3}, {4, 1, 1, 1},     {4, 1001, 3, 2},  {4, 7, 300, 4},
        {10, 1, 1, 1},    {10, 1003, 5, 3}, {12, 2, 999, 6}, {13, 1, 1, 1},    {3, 5, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kShapes[c.shape].name) + " " + std::to_string(c.width) + " x " +
                     std::to_string(c.height) + " in " + std::to_string(c.dataChunks) + " chunks");
        TestPng png(kShapes[c.shape], c.width, c.height);
        png.dataChunks = c.dataChunks;
        png.filters = {4, 3, 1, 2, 0};
        expectFastAndExact(png);
    }
}

TEST(PngFastReader, SmallWindowsThatHoldTheWholeImageAreTaken) {
    TestPng png(kShapes[0], 5, 3);  // 63 bytes inflated
    // The window of 512 bytes is larger than the whole inflated image, so no match can reach back
    // beyond it.
    png.windowBits = 9;
    expectFastAndExact(png);
}

// Ancillary chunks libpng only reads (and, odd, only warns about) leave the
// pixels alone, wherever they stand and whatever they hold.
TEST(PngFastReader, AncillaryChunksLibpngOnlyReadsAreTakenEvenWhenOdd) {
    for (const char* type : {"gAMA", "cHRM", "sRGB", "iCCP", "pHYs", "sBIT", "bKGD", "tEXt", "zTXt", "iTXt", "tIME"}) {
        for (const Bytes& body : {Bytes{}, Bytes{1, 2, 3}, Bytes(40, 0xEE)}) {
            for (const bool afterData : {false, true}) {
                SCOPED_TRACE(std::string(type) + " of " + std::to_string(body.size()) + " bytes " +
                             (afterData ? "after" : "before") + " the data");
                TestPng png(kShapes[13], 9, 4);
                std::vector<Chunk> chunks = png.chunks();
                // Either right behind IHDR, before palette and transparency, or between the last
                // IDAT and IEND.
                chunks.insert(afterData ? chunks.end() - 1 : chunks.begin() + 1, Chunk{type, body});
                const Bytes bytes = fileOf(chunks);
                PixelBuffer pixels;
                EXPECT_TRUE(fastReaderTakes(bytes, pixels));
                expectSameAsLibpng(bytes);
            }
        }
    }
}

// What the fast reader does not take, or finds wrong, is libpng's: the
// same result and the same error as before it existed.
TEST(PngFastReader, DamagedAndUnusualFilesGiveLibpngsResultAndError) {
    using Edit = std::function<Bytes(TestPng&)>;
    // Applies a change to the chunk list and writes the file afterwards, so lengths and CRCs fit
    // the changed chunks and only the intended damage remains.
    auto withChunks = [](TestPng& p, const std::function<void(std::vector<Chunk>&)>& change) {
        std::vector<Chunk> chunks = p.chunks();
        change(chunks);
        return fileOf(chunks);
    };
    // Returns the list's size when the type is absent, so callers that erase or index must ask for
    // a type their shape writes.
    auto indexOf = [](const std::vector<Chunk>& chunks, const char* type) {
        for (size_t i = 0; i < chunks.size(); ++i)
            if (chunks[i].type == type) return i;
        return chunks.size();
    };
    // The edit gets a fresh picture, may change its settings, and returns the complete bytes of
    // the file to test.
    struct Case {
        const char* name;
        int shape;
        Edit edit;
    };
    const std::vector<Case> cases = {
        {"bad CRC on the image data", 0,
         [](TestPng& p) {
             const std::vector<Chunk> chunks = p.chunks();
             Bytes b = fileOf(chunks);
             // The first IDAT starts at byte 33, behind the signature and IHDR. Its 8 bytes of
             // length and type and its body come before the CRC.
             b[33 + 8 + chunks[1].body.size()] ^= 0x40;  // the first IDAT's CRC
             return b;
         }},
        {"bad CRC on the transparency", 13,
         [&](TestPng& p) {
             Bytes b = p.bytes();
             // 33 bytes of signature and IHDR, then PLTE with 12 bytes around its 256 * 3 of
             // colours, put tRNS at byte 813; 8 further on is its first alpha value.
             const size_t plte = 33 + 12 + size_t(p.entries()) * 3;  // tRNS follows PLTE
             b[plte + 8] ^= 0x01;
             return b;
         }},
        {"truncated image data", 0,
         [&](TestPng& p) {
             Bytes z = p.stream(p.filtered());
             // Cut before the chunks are made, so every CRC is right and only inflating shows that
             // data is missing.
             z.resize(z.size() / 2);
             return fileOf(p.chunksOf(z));
         }},
        {"a row short", 0,
         [&](TestPng& p) {
             Bytes rows = p.filtered();
             // Removes the last row with its filter byte, 161 bytes here. The zlib stream stays
             // complete; it just holds too little.
             rows.resize(rows.size() - p.rowBytes() - 1);
             return fileOf(p.chunksOf(p.stream(rows)));
         }},
        {"a row too many", 1,
         [&](TestPng& p) {
             Bytes rows = p.filtered();
             // One extra row of zeros including its filter byte: 121 bytes for 40 RGB pixels.
             rows.insert(rows.end(), p.rowBytes() + 1, 0);
             return fileOf(p.chunksOf(p.stream(rows)));
         }},
        {"bytes after the stream", 0,
         [&](TestPng& p) {
             Bytes z = p.stream(p.filtered());
             z.insert(z.end(), {1, 2, 3});
             return fileOf(p.chunksOf(z));
         }},
        {"bad adler32", 0,
         [&](TestPng& p) {
             Bytes z = p.stream(p.filtered());
             // The stream ends with its Adler-32, so this spoils that checksum while the CRC,
             // taken later, still fits.
             z.back() ^= 0x10;
             return fileOf(p.chunksOf(z));
         }},
        {"filter type 5", 0,
         [](TestPng& p) {
             // The first two rows are valid, so the bad filter number turns up only at the third.
             p.filters = {1, 1, 5};
             return p.bytes();
         }},
        {"filter type 255 on the first row", 4,
         [](TestPng& p) {
             p.filters = {255, 0};
             return p.bytes();
         }},
        {"a window too small for the distances", 0,
         [&](TestPng& p) {
             Bytes z = p.stream(p.filtered());
             // A filtered row takes 161 bytes here, so four rows span 644, more than the 512
             // declared.
             setWindow(z, 1);  // 512 bytes; the matches reach 4 rows back
             return fileOf(p.chunksOf(z));
         }},
        {"a window above 32 KB", 0,
         [&](TestPng& p) {
             Bytes z = p.stream(p.filtered());
             // The zlib format stops at 7, which is 32 KB; 8 would stand for 64 KB.
             setWindow(z, 8);
             return fileOf(p.chunksOf(z));
         }},
        {"image data split by a text chunk", 0,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) {
                 // Goes in behind the first IDAT, so the remaining image data no longer follows
                 // directly.
                 c.insert(c.begin() + long(indexOf(c, "IDAT")) + 1, Chunk{"tEXt", {'a', 0, 'b'}});
             });
         }},
        {"no palette", 12,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) { c.erase(c.begin() + long(indexOf(c, "PLTE"))); });
         }},
        {"an index past the palette", 12,
         [](TestPng& p) {
             // The samples were drawn for 256 entries before this line shortens the palette to
             // 200. Index 250 in the fourth pixel makes certain that one lies outside.
             p.paletteSize = 200;
             p.rows[3] = 250;
             return p.bytes();
         }},
        {"a palette longer than the depth allows", 11,
         [&](TestPng& p) {
             // 17 entries, while a 4-bit index can reach only 16.
             return withChunks(p, [&](std::vector<Chunk>& c) { c[indexOf(c, "PLTE")].body.resize(3 * 17, 9); });
         }},
        {"a palette in a grey picture", 7,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) { c.insert(c.begin() + 1, Chunk{"PLTE", {1, 2, 3}}); });
         }},
        {"transparency after the image data", 13,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) {
                 // Copied before the erase, which would otherwise destroy the chunk that is
                 // inserted again before IEND.
                 Chunk t = c[indexOf(c, "tRNS")];
                 c.erase(c.begin() + long(indexOf(c, "tRNS")));
                 c.insert(c.end() - 1, t);
             });
         }},
        {"transparency before the palette", 13,
         [&](TestPng& p) {
             // With this shape, chunk 1 is PLTE and chunk 2 is tRNS.
             return withChunks(p, [&](std::vector<Chunk>& c) { std::swap(c[1], c[2]); });
         }},
        {"transparency longer than the palette", 13,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) { c[indexOf(c, "tRNS")].body.resize(300, 1); });
         }},
        {"transparency twice", 2,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) {
                 c.insert(c.begin() + long(indexOf(c, "tRNS")), Chunk{"tRNS", {0, 1, 0, 2, 0, 3}});
             });
         }},
        {"a key out of the grey depth", 6,
         [&](TestPng& p) {
             // 0x13 is 19, while a 4-bit sample goes up to 15.
             return withChunks(p, [&](std::vector<Chunk>& c) { c[indexOf(c, "tRNS")].body = {0, 0x13}; });
         }},
        {"transparency in a picture with alpha", 0,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) {
                 c.insert(c.begin() + 1, Chunk{"tRNS", {0, 1, 0, 2, 0, 3}});
             });
         }},
        {"an unknown critical chunk", 0,
         [&](TestPng& p) {
             // An upper-case first letter marks a chunk as critical, so a decoder may not skip it
             // when unknown; the lower-case one in the next case marks it as ancillary.
             return withChunks(p, [&](std::vector<Chunk>& c) { c.insert(c.begin() + 1, Chunk{"ZZZZ", {1}}); });
         }},
        {"an unknown ancillary chunk", 0,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) { c.insert(c.begin() + 1, Chunk{"zzZz", {1}}); });
         }},
        {"a chunk type that is not letters", 0,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) { c.insert(c.begin() + 1, Chunk{"a1b2", {1}}); });
         }},
        {"a second header", 0,
         [&](TestPng& p) {
             return withChunks(p, [&](std::vector<Chunk>& c) { c.insert(c.begin() + 1, c[0]); });
         }},
        {"an end chunk with a body", 0,
         [&](TestPng& p) { return withChunks(p, [&](std::vector<Chunk>& c) { c.back().body = {0}; }); }},
        {"interlaced", 0,
         [&](TestPng& p) { return withChunks(p, [&](std::vector<Chunk>& c) { c[0].body[12] = 1; }); }},
        {"16-bit", 0,
         [&](TestPng& p) { return withChunks(p, [&](std::vector<Chunk>& c) { c[0].body[8] = 16; }); }},
        {"a depth the colour type does not have", 1,
         [&](TestPng& p) { return withChunks(p, [&](std::vector<Chunk>& c) { c[0].body[8] = 4; }); }},
        {"compression method 1", 0,
         [&](TestPng& p) { return withChunks(p, [&](std::vector<Chunk>& c) { c[0].body[10] = 1; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 40 x 30 the picture has enough rows for the filter cycle, the copied rows and several
        // IDAT chunks.
        TestPng png(kShapes[c.shape], 40, 30);
        const Bytes bytes = c.edit(png);
        PixelBuffer pixels;
        EXPECT_FALSE(fastReaderTakes(bytes, pixels));
        // A refusal must leave the buffer empty, including when the damage shows only after rows
        // have been decoded.
        EXPECT_TRUE(pixels.empty());
        expectSameAsLibpng(bytes);
    }
}

}  // namespace
