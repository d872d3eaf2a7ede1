// Outline-font texts: where the layout says each glyph goes is where the
// drawing puts it, so a check of the glyphs against the box tells what the
// player sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <SDL_ttf.h>
#include <unistd.h>

#include <filesystem>

#include "platform/gpu2d/TextField.h"
#include "platform/gpu2d/VectorFont.h"

using namespace platform::gpu2d;

namespace {

// One text in one box; whole is the answer expected from showsWhole(), and name becomes the test's
// name.
struct FitCase {
    const char* name;
    float w, h, size;
    const char* text;
    HAlign align;
    bool autoScale;
    bool whole;
};

class OutlineText : public testing::TestWithParam<FitCase> {
protected:
    // Builds a new field on each call from the current row, so the tests share no layout.
    std::shared_ptr<TextField> field() const {
        const FitCase& c = GetParam();
        auto t = std::make_shared<TextField>(c.w, c.h, c.text, "Merriweather", c.size, 0xffffff);
        t->setHAlign(c.align);
        t->setAutoScale(c.autoScale);
        return t;
    }
};

TEST_P(OutlineText, TellsWhetherItShowsWholeInItsBox) { EXPECT_EQ(field()->showsWhole(), GetParam().whole); }

TEST_P(OutlineText, ItsGlyphBoxesHoldWhatIsDrawn) {
    // Keeps the field alive for the whole test: the reference below would dangle if it were bound
    // to the temporary pointer's object.
    const auto field_ = field();
    const TextField& t = *field_;
    const auto glyphs = t.glyphBoxes();
    ASSERT_FALSE(glyphs.empty());
    // The glyphs' union, clipped to the box as the drawing is, is the ink's box within a pixel of antialiasing.
    float l = 1e9f, top = 1e9f, r = -1e9f, bottom = -1e9f;
    for (const Rectangle& g : glyphs) {
        // Glyph boxes may reach beyond the field, while the drawing is cut at its edges, so each
        // box is cut in the same way first.
        const float x0 = std::max(g.x, 0.f), y0 = std::max(g.y, 0.f);
        const float x1 = std::min(g.x + g.width, t.boxWidth()), y1 = std::min(g.y + g.height, t.boxHeight());
        // Skips glyphs that keep less than one unit after the cut. Such a sliver may leave no
        // visible ink, yet it would push the union out to the box's edge.
        if (x1 - x0 < 1 || y1 - y0 < 1) continue;
        l = std::min(l, x0), top = std::min(top, y0), r = std::max(r, x1), bottom = std::max(bottom, y1);
    }
    const Rectangle ink = t.inkBounds();
    EXPECT_NEAR(ink.x, l, 1.5f);
    EXPECT_NEAR(ink.y, top, 1.5f);
    EXPECT_NEAR(ink.x + ink.width, r, 1.5f);
    EXPECT_NEAR(ink.y + ink.height, bottom, 1.5f);
}

// The first and last CHALLENGING rows differ only in autoScale: at size 30 the word does not show
// whole in 100 x 60, and with shrinking it does.
INSTANTIATE_TEST_SUITE_P(
    Table, OutlineText,
    testing::Values(FitCase{"OneLineCentred", 300, 60, 24, "Welcome, Adventurer!", HAlign::center, false, true},
                    FitCase{"WrappedLeft", 200, 120, 20, "Find every item on the list before the time runs out.",
                            HAlign::left, false, true},
                    FitCase{"WrappedRight", 200, 120, 20, "Find every item on the list", HAlign::right, false, true},
                    FitCase{"AWordWiderThanTheBox", 100, 60, 30, "CHALLENGING", HAlign::center, false, false},
                    FitCase{"MoreLinesThanTheBoxHolds", 150, 50, 20, "Very Limited Time and\nSlow Hints Cooldown!",
                            HAlign::left, false, false},
                    FitCase{"LinesBreakingAtTheBoxFoot", 300, 40, 25, "one\ntwo", HAlign::left, false, false},
                    FitCase{"ShrunkUntilItFits", 100, 60, 30, "CHALLENGING", HAlign::center, true, true}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Runs through the alphabet again and again without a space, so the text offers no place for an
// ordinary line break; 28 letters end in "ab".
std::string letters(size_t n) {
    std::string word(n, 'a');
    for (size_t i = 0; i < n; ++i) word[i] = char('a' + i % 26);
    return word;
}

TEST(OutlineTextLayout, AWordWiderThanTheBoxBreaksAtTheBoxEdge) {
    // The same word and size as in the table, but with 200 units of height instead of 60, so all
    // the broken lines find room.
    const TextField t(100, 200, "CHALLENGING", "Merriweather", 30, 0xffffff);
    const auto glyphs = t.glyphBoxes();
    ASSERT_EQ(glyphs.size(), 11u);
    float lastTop = -1;
    int lines = 0;
    for (const Rectangle& g : glyphs) {
        EXPECT_GE(g.x, -0.5f);
        EXPECT_LE(g.x + g.width, 100.5f) << "no glyph runs past the right edge";
        // A top more than 5 units below the last counted one starts a new line; smaller
        // differences are taken as belonging to the same line.
        if (g.y > lastTop + 5) ++lines, lastTop = g.y;
    }
    EXPECT_GE(lines, 2);
    EXPECT_TRUE(t.showsWhole()) << "a broken word that finds room in the box shows whole";
}

TEST(OutlineTextLayout, AMillionLetterWordLaysOutLineByLineAndDrawsWhatTheBoxHolds) {
    const TextField t(300, 200, letters(1000000), "Merriweather", 20, 0xffffff);
    const auto glyphs = t.glyphBoxes();
    ASSERT_EQ(glyphs.size(), 1000000u) << "every letter has its place";
    size_t inside = 0;
    for (const Rectangle& g : glyphs) {
        // Fatal checks end the test at the first bad glyph instead of printing up to a million
        // failures.
        ASSERT_LE(g.x + g.width, 300.5f);
        ASSERT_GE(g.x, -0.5f);
        // Adds 1 for each glyph whose full height lies in the box; the sideways limits are already
        // checked above.
        inside += g.y >= -0.5f && g.y + g.height <= 200.5f;
    }
    EXPECT_GT(inside, 100u);
    EXPECT_LT(inside, 1000u) << "a few lines fit, the rest lie outside the box";
    EXPECT_FALSE(t.showsWhole());
    const Rectangle ink = t.inkBounds();
    // The ink covers only what is drawn inside the box, and must nearly fill its 300 x 200.
    EXPECT_GT(ink.width, 250);
    EXPECT_GT(ink.height, 150);
}

TEST(OutlineTextLayout, ShrinkingAMillionLettersEndsAtTheSmallestSize) {
    TextField t(300, 200, letters(1000000), "Verdana", 12, 0xffffff);
    t.setAutoScale(true);
    // Calls the layout directly, with shrinking as the last argument, because the chosen size can
    // be read from its result.
    const auto layout = VectorFont::layout(t.text(), VectorFont::Style{"Verdana", 12}, 300, 200, 1.f, HAlign::left,
                                           VAlign::top, true);
    // The box has 60,000 square units for a million letters, far too few even at size 1. Shrinking
    // must therefore stop there, and the layout still places every letter.
    EXPECT_EQ(layout.size, 1.f);
    EXPECT_EQ(layout.glyphs.size(), 1000000u);
}

// Spaces yield no boxes, and with nothing to cut off the text counts as whole.
TEST(OutlineTextLayout, ABlankTextHasNoGlyphsAndShowsWhole) {
    const TextField t(100, 40, "   ", "Verdana", 20, 0);
    EXPECT_TRUE(t.glyphBoxes().empty());
    EXPECT_TRUE(t.showsWhole());
}

}  // namespace

namespace {

// A font file is read once: sizes asked for later come from the bytes read,
// even when the file has gone since.
TEST(OutlineFontFile, IsReadOnceAndServesEverySizeFromThoseBytes) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time from sharing or
    // deleting one another's copy.
    const fs::path copy = fs::temp_directory_path() / ("qx_font_once_" + std::to_string(getpid()) + ".ttf");
    // Works on a copy because the test deletes the file later on.
    fs::copy_file(VectorFont::fileFor("_sans", false, false), copy, fs::copy_options::overwrite_existing);
    VectorFont::registerFace("OnceFace", copy.string());
    TTF_Font* small = VectorFont::open("OnceFace", 12, false, false);
    ASSERT_NE(small, nullptr);
    // From here on, only the bytes already read can supply another size.
    fs::remove(copy);
    TTF_Font* large = VectorFont::openFile(copy.string(), 31);  // no fall-back face here
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, small);
    // The larger height shows that the second font was really made at size 31 and is not the first
    // one handed out again.
    EXPECT_GT(TTF_FontHeight(large), TTF_FontHeight(small));
    // open() by face name and openFile() by path lead to the same font object, so the two share
    // what has been loaded.
    EXPECT_EQ(VectorFont::openFile(copy.string(), 12), small) << "each size is made once";
    // A path that was never read and does not exist gives null, so the successes above come from
    // the kept bytes and not from a substitute.
    EXPECT_EQ(VectorFont::openFile((fs::temp_directory_path() / "qx_no_such_font.ttf").string(), 12), nullptr);
}

}  // namespace
