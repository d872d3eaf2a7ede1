// Every text of every window of the three titles, as the window layer lays
// it out in the title's generated bitmap fonts: each glyph lies inside its
// text box and no line is dropped for want of room.
#include "WindowFlowFixture.h"

#include <sstream>
#include <string>
#include <vector>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextField.h"

namespace {

using fenlow::Global;
using platform::gpu2d::BitmapFont;
using platform::gpu2d::DisplayObject;
using platform::gpu2d::TextField;
using title::TitleId;

// The windows each scene opens.
const std::vector<uint32_t> kTitleScreenWindows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16,
                                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 39, 40, 70};
const std::vector<uint32_t> kLevelWindows = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 43, 44,
                                             45, 46, 47, 48, 49, 50, 51, 52, 53, 59, 60, 61, 62};

void visibleTexts(const DisplayObject& o, std::vector<const TextField*>& out) {
    if (!o.visible() || o.alpha() <= 0) return;
    if (auto* t = dynamic_cast<const TextField*>(&o)) out.push_back(t);
    if (auto* s = dynamic_cast<const platform::gpu2d::Sprite*>(&o))
        for (const auto& c : s->children()) visibleTexts(*c, out);
}

// The glyphs of `field` that stray out of its box, one line each.
std::string strayGlyphs(const TextField& field) {
    const auto font = TextField::getBitmapFont(field.fontName());
    if (!font || field.text().empty()) return "";
    const float w = field.boxWidth(), h = field.boxHeight();
    const auto layout = font->layout(field.text(), w, h, field.fontSize(), field.hAlign(), field.vAlign(),
                                     field.autoScale(), field.kerning());
    std::ostringstream out;
    for (const auto& p : layout.glyphs) {
        const BitmapFont::Glyph* g = font->glyph(p.id);
        if (!g) continue;
        const float x1 = p.x + g->region.width * p.scale, y1 = p.y + g->region.height * p.scale;
        constexpr float e = 0.5f;
        if (p.x < -e || p.y < -e || x1 > w + e || y1 > h + e)
            out << "  glyph " << p.id << " at [" << p.x << ", " << p.y << " .. " << x1 << ", " << y1 << "]\n";
    }
    const std::string s = out.str();
    if (s.empty()) return "";
    return "\"" + field.text() + "\" (" + field.name() + ", " + field.fontName() + ", box " + std::to_string(w) + " x " +
           std::to_string(h) + ")\n" + s;
}

// The characters of `field` that its layout leaves out (lines dropped below the box).
std::string droppedText(const TextField& field) {
    const auto font = TextField::getBitmapFont(field.fontName());
    if (!font || field.text().empty()) return "";
    size_t drawable = 0;
    for (uint32_t c : BitmapFont::decodeUtf8(field.text()))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && font->glyph(c)) ++drawable;
    const auto layout = font->layout(field.text(), field.boxWidth(), field.boxHeight(), field.fontSize(),
                                     field.hAlign(), field.vAlign(), field.autoScale(), field.kerning());
    if (layout.glyphs.size() >= drawable) return "";
    return "\"" + field.text() + "\" (" + field.name() + ", " + field.fontName() + " " + std::to_string(field.fontSize()) +
           ", box " + std::to_string(field.boxWidth()) + " x " + std::to_string(field.boxHeight()) + ") shows " +
           std::to_string(layout.glyphs.size()) + " of " + std::to_string(drawable) + " glyphs";
}

class WindowTexts : public WindowFlowFixture, public testing::WithParamInterface<TitleId> {
protected:
    void checkWindows(int32_t scene, const std::vector<uint32_t>& ids) {
        start(GetParam(), scene);
        ASSERT_TRUE(global()._mainMenuScreen);
        global()._mainMenuScreen->loadFonts();
        // Full profile slots, so the profile windows show every row.
        for (int32_t slot = 0; slot < 5; ++slot) profile(slot, "Player " + std::to_string(slot + 1));
        size_t texts = 0;
        for (uint32_t id : ids) {
            w().hideAllWindow(scene);
            w().hideChoiceWidgets();
            w().showWindow(int32_t(id));
            frames(40);
            std::vector<const TextField*> shown;
            visibleTexts(*global()._gameS, shown);
            texts += shown.size();
            for (const TextField* t : shown) {
                const std::string stray = strayGlyphs(*t);
                EXPECT_TRUE(stray.empty()) << "window " << id << ": " << stray;
                const std::string dropped = droppedText(*t);
                EXPECT_TRUE(dropped.empty()) << "window " << id << ": " << dropped;
            }
        }
        EXPECT_GT(texts, ids.size()) << "the windows show their texts";
    }
};

TEST_P(WindowTexts, TheTitleScreenWindowsShowEveryTextWholeInItsBox) {
    checkWindows(Global::MAINMENU_ID, kTitleScreenWindows);
}

TEST_P(WindowTexts, TheLevelWindowsShowEveryTextWholeInItsBox) { checkWindows(Global::GAMESCREEN_ID, kLevelWindows); }

INSTANTIATE_TEST_SUITE_P(Titles, WindowTexts, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

}  // namespace
