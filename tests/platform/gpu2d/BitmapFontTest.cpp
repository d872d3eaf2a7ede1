/*
 * Checks bitmap font layout and the font registry against a small synthetic font whose metrics
 * make each expected position easy to work out by hand. The layout tests pass text, a box, a size,
 * alignments and the auto-scale flag, then compare glyph positions, line counts and scale. The
 * registry tests go through static functions on TextField, so fonts registered there outlive a
 * test body unless they are unregistered at its end.
 */
#include <gtest/gtest.h>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/TextField.h"
#include "support/CaseName.h"

using namespace platform::gpu2d;

namespace {

// Every glyph is 8 wide, 10 high, advancing 10; the space advances 5.
// Lowercase letters are missing, except that "x" exists.
std::shared_ptr<BitmapFont> font(const std::string& face = "Test Font", float size = 10) {
    // The description is written as XML text, so the tests also exercise the parser. A line is 12
    // high and glyphs start 1 below its top, which is why expected y values are a multiple of 12
    // plus 1 at scale 1.
    std::string chars;
    for (char c = 'A'; c <= 'Z'; ++c) {
        chars += "<char id=\"" + std::to_string(int(c)) +
                 "\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"1\" xadvance=\"10\"/>";
    }
    chars += "<char id=\"120\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"1\" xadvance=\"10\"/>";
    chars += "<char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"5\"/>";
    // The declared size is the base of the scale: a layout at 10 with the default font has scale
    // 1. The single kerning pair is A (65) followed by V (86), so other letter pairs keep their
    // plain advance.
    std::string xml = "<font><info face=\"" + face + "\" size=\"" + std::to_string(size) +
                      "\"/><common lineHeight=\"12\" base=\"10\"/><chars>" + chars +
                      "</chars><kernings><kerning first=\"65\" second=\"86\" amount=\"-2\"/></kernings></font>";
    return std::make_shared<BitmapFont>(Texture::fromPixels(8, 10, std::vector<uint32_t>(80, 0xffffffffu)), xml);
}

// Collects the left edges in glyph order, so one comparison shows both the spacing and where each
// new line starts.
std::vector<float> xs(const BitmapFont::Layout& l) {
    std::vector<float> out;
    for (auto& g : l.glyphs) out.push_back(g.x);
    return out;
}

struct AlignCase {
    HAlign h;
    VAlign v;
    float firstX, firstY;
};

class Alignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Alignment, PlacesTheLineInTheBox) {
    // "AB" is 18 wide (10 + 8) and one 12-high line in a 100 x 50 box.
    auto l = font()->layout("AB", 100, 50, 10, GetParam().h, GetParam().v, false);
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(l.glyphs[0].x, GetParam().firstX);
    EXPECT_FLOAT_EQ(l.glyphs[0].y, GetParam().firstY);
    EXPECT_FLOAT_EQ(l.glyphs[1].x, GetParam().firstX + 10);
}

// Center gives x = (100 - 18) / 2 = 41 and y = (50 - 12) / 2 + 1 = 20. Right and bottom give x =
// 100 - 18 = 82 and y = 50 - 12 + 1 = 39. The + 1 is the glyph's yoffset.
INSTANTIATE_TEST_SUITE_P(Table, Alignment,
                         ::testing::Values(AlignCase{HAlign::left, VAlign::top, 0, 1},
                                           AlignCase{HAlign::center, VAlign::center, 41, 20},
                                           AlignCase{HAlign::right, VAlign::bottom, 82, 39}),
    [](const ::testing::TestParamInfo<AlignCase>& info) {
        const auto& c = info.param;
        return caseName(c.h == HAlign::left ? "left" : c.h == HAlign::center ? "center" : "right",
                        c.v == VAlign::top ? "top" : c.v == VAlign::center ? "center" : "bottom");
    });

TEST(BitmapFontLayout, WrapsAtBlanksAndBreaksOnNewlines) {
    // "AAA AAA" is 28 + 5 + 28: the second word wraps in a 40-wide box.
    auto l = font()->layout("AAA AAA\nA", 40, 100, 10, HAlign::left, VAlign::top, false);
    EXPECT_EQ(l.lines, 3);
    // Seven letters: neither the blank nor the newline yields a glyph.
    ASSERT_EQ(l.glyphs.size(), 7u);
    EXPECT_EQ(xs(l), (std::vector<float>{0, 10, 20, 0, 10, 20, 0}));
    EXPECT_FLOAT_EQ(l.glyphs[3].y, 13);  // second line
    EXPECT_FLOAT_EQ(l.glyphs[6].y, 25);  // third line
}

TEST(BitmapFontLayout, AWordThatOverrunsMidWayWrapsToTheLeftEdge) {
    // "AAA AAAA": the second word passes 45 at its second letter and moves down whole.
    auto l = font()->layout("AAA AAAA", 45, 100, 10, HAlign::left, VAlign::top, false);
    EXPECT_EQ(l.lines, 2);
    EXPECT_EQ(xs(l), (std::vector<float>{0, 10, 20, 0, 10, 20, 30}));
    auto centred = font()->layout("AAA AAAA", 45, 100, 10, HAlign::center, VAlign::top, false);
    // The blank before the wrap does not count towards the line width: the first line is 28 wide
    // and starts at (45 - 28) / 2 = 8.5, the second is 38 wide and starts at 3.5.
    EXPECT_EQ(xs(centred), (std::vector<float>{8.5f, 18.5f, 28.5f, 3.5f, 13.5f, 23.5f, 33.5f}));
}

struct InsideCase {
    const char* name;
    const char* text;
    float width, height;
    HAlign h;
    bool autoScale;
};

// A property test: whatever the wrapping, alignment or shrinking, no glyph may stick out of its
// box. The 1e-3 slack absorbs float rounding, and the check for an empty layout stops a case from
// passing with nothing placed.
class EveryGlyphInside : public ::testing::TestWithParam<InsideCase> {};

TEST_P(EveryGlyphInside, LiesInTheBox) {
    const InsideCase& c = GetParam();
    auto f = font();
    auto l = f->layout(c.text, c.width, c.height, 10, c.h, VAlign::center, c.autoScale);
    ASSERT_FALSE(l.glyphs.empty());
    for (const auto& p : l.glyphs) {
        const BitmapFont::Glyph* g = f->glyph(p.id);
        ASSERT_NE(g, nullptr);
        EXPECT_GE(p.x, -1e-3f) << char(p.id);
        EXPECT_LE(p.x + g->region.width * p.scale, c.width + 1e-3f) << char(p.id);
        EXPECT_GE(p.y, -1e-3f);
        EXPECT_LE(p.y + g->region.height * p.scale, c.height + 1e-3f);
    }
}

// At scale 1 a ten-letter word is 98 wide in a box of 50, and eight two-letter words take eight
// lines, 96 high in a box of 24, so both shrunk cases depend on auto-scale. In the last case the
// four blanks run from 30 to 50, past the edge at 45.
INSTANTIATE_TEST_SUITE_P(
    Table, EveryGlyphInside,
    ::testing::Values(InsideCase{"ManyWordsLeft", "AB CDE FGHI JK LMNOP QR STU", 60, 100, HAlign::left, false},
                      InsideCase{"ManyWordsCentred", "AB CDE FGHI JK LMNOP QR STU", 60, 100, HAlign::center, false},
                      InsideCase{"ManyWordsRight", "AB CDE FGHI JK LMNOP QR STU", 60, 100, HAlign::right, false},
                      InsideCase{"LongWordsShrunk", "ABCDEFGHIJ KLMNOPQRST", 50, 30, HAlign::center, true},
                      InsideCase{"TooManyLinesShrunk", "AB CD EF GH IJ KL MN OP", 40, 24, HAlign::left, true},
                      InsideCase{"BlanksBeforeAWrap", "AAA    AAAA", 45, 40, HAlign::right, false}),
    [](const ::testing::TestParamInfo<InsideCase>& info) { return std::string(info.param.name); });

TEST(BitmapFontLayout, AWordWiderThanTheBoxBreaks) {
    auto l = font()->layout("AAAAA", 30, 100, 10, HAlign::left, VAlign::top, false);
    EXPECT_EQ(l.lines, 2);
    EXPECT_EQ(xs(l), (std::vector<float>{0, 10, 20, 0, 10}));  // the fourth would end at 38
}

TEST(BitmapFontLayout, AMillionLetterWordBreaksIntoTheLinesTheBoxHolds) {
    std::string word(1000000, 'A');
    // Cycling through the alphabet makes the order visible: a letter dropped or repeated at a line
    // break would shift the ids that follow.
    for (size_t i = 0; i < word.size(); ++i) word[i] = char('A' + i % 26);
    // Ten glyphs (advance 10, 8 wide) to a line of 100, four lines of 12 in 50.
    auto l = font()->layout(word, 100, 50, 10, HAlign::left, VAlign::top, false);
    EXPECT_EQ(l.lines, 4);
    ASSERT_EQ(l.glyphs.size(), 40u);
    for (size_t i = 0; i < l.glyphs.size(); ++i) {
        EXPECT_FLOAT_EQ(l.glyphs[i].x, float(i % 10) * 10) << i;
        EXPECT_EQ(l.glyphs[i].id, uint32_t('A' + i % 26)) << i;
    }
    // Shrunk to the smallest size, a hundred to a line and 41 lines.
    auto shrunk = font()->layout(word, 100, 50, 10, HAlign::left, VAlign::top, true);
    // At 0.1 the box measures 1000 x 500 in font units: 100 advances of 10 across, and 500 / 12 =
    // 41 whole lines, hence 4100 glyphs.
    EXPECT_FLOAT_EQ(shrunk.scale, 0.1f);
    EXPECT_EQ(shrunk.lines, 41);
    EXPECT_EQ(shrunk.glyphs.size(), 4100u);
}

TEST(BitmapFontLayout, MissingGlyphsAreSkipped) {
    auto l = font()->layout("AqxZ\xe2\x82\xac", 200, 20, 10, HAlign::left, VAlign::top, false);
    ASSERT_EQ(l.glyphs.size(), 3u);  // "q" and the euro sign are not in the font
    EXPECT_EQ(l.glyphs[1].id, uint32_t('x'));
    // A skipped character leaves no gap: "x" follows directly at 10 and "Z" at 20.
    EXPECT_EQ(xs(l), (std::vector<float>{0, 10, 20}));
}

TEST(BitmapFontLayout, KerningAndSizeScaleThePlacement) {
    auto l = font()->layout("AV", 200, 40, 20, HAlign::left, VAlign::top, false);
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(l.scale, 2);
    EXPECT_FLOAT_EQ(l.glyphs[1].x, 16);  // (10 - 2) x 2
}

TEST(BitmapFontLayout, AutoScaleShrinksUntilTheTextFits) {
    auto l = font()->layout("AAAAA", 30, 12, 10, HAlign::left, VAlign::top, true);
    EXPECT_EQ(l.lines, 1);
    // Five letters are 48 wide, so one line in 30 needs a scale of at most 30 / 48 = 0.625.
    EXPECT_LT(l.scale, 0.7f);
    auto fixed = font()->layout("AAAAA", 30, 12, 10, HAlign::left, VAlign::top, false);
    EXPECT_EQ(fixed.lines, 1);  // lines below the box are dropped
    EXPECT_EQ(fixed.glyphs.size(), 3u);
}

TEST(BitmapFontLayout, ABadDescriptionGivesAnEmptyFontWithAnError) {
    // The XML is cut off inside a tag. Construction must not throw, and the font must stay usable
    // for a layout that places nothing.
    BitmapFont broken(Texture::fromPixels(1, 1, {}), "<font><info");
    EXPECT_FALSE(broken.error().empty());
    EXPECT_TRUE(broken.layout("ABC", 100, 100, 10, HAlign::left, VAlign::top, false).glyphs.empty());
}

TEST(BitmapFontRegistry, RegisteredUnderTheFaceNameAndReplacedByANewOne) {
    auto first = font("Reg Face");
    TextField::registerBitmapFont(first);
    EXPECT_EQ(TextField::getBitmapFont("Reg Face"), first);
    auto second = font("Reg Face", 20);
    TextField::registerBitmapFont(second);
    EXPECT_EQ(TextField::getBitmapFont("Reg Face"), second);
    // An explicit name registers the font under that key in place of its face name.
    TextField::registerBitmapFont(first, "mulan 40");
    EXPECT_EQ(TextField::getBitmapFont("mulan 40"), first);
    TextField::unregisterBitmapFont("Reg Face");
    TextField::unregisterBitmapFont("mulan 40");
    EXPECT_EQ(TextField::getBitmapFont("Reg Face"), nullptr);
}

TEST(BitmapFontRegistry, ATextFieldRedrawsWhenItsFontIsReplaced) {
    TextField::registerBitmapFont(font("Swap Face", 10));
    TextField field(100, 20, "A", "Swap Face", 10, 0xffffff);
    field.setHAlign(HAlign::left), field.setVAlign(VAlign::top);
    int w = 0, h = 0;
    auto before = field.rasterize(1, w, h);
    TextField::registerBitmapFont(font("Swap Face", 5));  // same glyphs, twice as large at size 10
    auto after = field.rasterize(1, w, h);
    // Tests the alpha byte of a pixel. w is captured by reference, so it holds the width from the
    // latest rasterize call.
    auto lit = [&](const std::vector<uint32_t>& px, int x, int y) { return (px[size_t(y * w + x)] >> 24) > 0; };
    EXPECT_TRUE(lit(before, 4, 5));
    // At scale 1 the glyph covers x 0 to 8, so column 12 is empty; at scale 2 it reaches 16 and
    // the same pixel is lit.
    EXPECT_FALSE(lit(before, 12, 15));
    EXPECT_TRUE(lit(after, 12, 15));
    TextField::unregisterBitmapFont("Swap Face");
}

}  // namespace
