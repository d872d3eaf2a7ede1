// Every text of every window of the three titles, as the window layer lays
// it out in the title's generated bitmap fonts: each glyph lies inside its
// text box and no line is dropped for want of room.
#include "TextFit.h"
#include "WindowFlowFixture.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextField.h"
#include "platform/gpu2d/VectorFont.h"

namespace {

using fenlow::Global;
using platform::gpu2d::DisplayObject;
using platform::gpu2d::TextField;
using textfit::droppedText;
using textfit::inkOf;
using textfit::overflowingText;
using textfit::overlap;
using textfit::strayGlyphs;
using title::TitleId;

// The windows each scene opens.
const std::vector<uint32_t> kTitleScreenWindows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16,
                                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 39, 40, 70};
// The two lists share no id, and 14, 54 to 58 and 63 to 69 stand in neither.
const std::vector<uint32_t> kLevelWindows = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 43, 44,
                                             45, 46, 47, 48, 49, 50, 51, 52, 53, 59, 60, 61, 62};

// Walks the display tree depth first. A hidden or fully transparent object ends the walk there, so
// a text under it is left out even when its own visible flag is set. The pointers are borrowed
// from the tree and must not be kept past a change to it.
void visibleTexts(const DisplayObject& o, std::vector<const TextField*>& out) {
    if (!o.visible() || o.alpha() <= 0) return;
    if (auto* t = dynamic_cast<const TextField*>(&o)) out.push_back(t);
    if (auto* s = dynamic_cast<const platform::gpu2d::Sprite*>(&o))
        for (const auto& c : s->children()) visibleTexts(*c, out);
}

// A name with a box in canvas coordinates. It serves for buttons, choice rows and the ink of
// texts, so one describe can print them all.
struct Control {
    std::string name;
    platform::gpu2d::Rectangle box;
};

// A control named yes at (100, 200) reads "yes [100, 200, 240 x 90]" in a failure message.
std::string describe(const Control& c) {
    std::ostringstream out;
    out << c.name << " [" << c.box.x << ", " << c.box.y << ", " << c.box.width << " x " << c.box.height << "]";
    return out.str();
}


class WindowTexts : public WindowFlowFixture, public testing::WithParamInterface<TitleId> {
protected:
    // ASSERT_TRUE returns from this helper only, not from the test; that is enough because the two
    // callers do nothing after it.
    void checkWindows(int32_t scene, const std::vector<uint32_t>& ids) {
        start(GetParam(), scene);
        ASSERT_TRUE(global()._mainMenuScreen);
        global()._mainMenuScreen->loadFonts();
        // Full profile slots with names as long as the name field takes, so
        // the profile windows show every row at its widest.
        for (int32_t slot = 0; slot < 5; ++slot) profile(slot, "Wilhelmina " + std::string(1, char('A' + slot)));
        // The mini-game's goals at their longest: the three longest kind names, two-figure amounts.
        if (auto& game = global()._match3Screen) {
            std::vector<int32_t> kinds;
            // Kinds are indexes into match3ItemType from 1 up; entry 0 never becomes a goal.
            for (size_t k = 1; k < w().match3ItemType.size(); ++k) kinds.push_back(int32_t(k));
            // Longest first by size(), not by drawn width. std::sort leaves the order of equal
            // lengths open.
            std::sort(kinds.begin(), kinds.end(), [&](int32_t a, int32_t b) {
                return w().match3ItemType[size_t(a)].size() > w().match3ItemType[size_t(b)].size();
            });
            // The min keeps resize from growing the list: with two kinds, a plain resize to 3
            // would append kind 0.
            kinds.resize(std::min<size_t>(kinds.size(), 3));
            game->targetType = kinds;
            // One total for each kind, so both vectors keep the same length.
            game->targetTotal.assign(kinds.size(), 99);
            game->totalMoves = 99;
        }
        size_t texts = 0;
        for (uint32_t id : ids) {
            // Each window alone, as a player opens it once the last one has closed.
            w().hideAllWindow(scene);
            w().hideChoiceWidgets();
            // Hides the layer's direct children whatever the two calls above leave showing, so
            // what is gathered below was made visible by this window.
            for (const auto& child : global()._gameS->children()) child->setVisible(false);
            w().showWindow(int32_t(id));
            // Measured only after 40 frames: the walks skip objects of zero alpha, so a fade still
            // at its start would slip past the checks unseen.
            frames(40);
            checkControls(id);
            std::vector<const TextField*> shown;
            visibleTexts(*global()._gameS, shown);
            texts += shown.size();
            checkInk(id, shown);
            checkRows(id, shown);
            for (const TextField* t : shown) {
                // Each of the three helpers returns an empty string when it finds nothing, and
                // otherwise the words for the message. EXPECT lets the other texts and windows be
                // checked after a failure.
                const std::string overflow = overflowingText(*t);
                EXPECT_TRUE(overflow.empty()) << "window " << id << ": " << overflow;
                const std::string stray = strayGlyphs(*t);
                EXPECT_TRUE(stray.empty()) << "window " << id << ": " << stray;
                const std::string dropped = droppedText(*t);
                EXPECT_TRUE(dropped.empty()) << "window " << id << ": " << dropped;
            }
        }
        // Keeps the test from passing with nothing to check. It is a sum over the windows: the 29
        // title screen ids need at least 30 texts between them.
        EXPECT_GT(texts, ids.size()) << "the windows show their texts";
    }

    // The window's own touchable controls: the buttons and choice slots over the dim layer.
    std::vector<Control> controls() {
        std::vector<Control> out;
        const auto& layer = *global()._gameS;
        // Without a dim layer this is -1, so the loop starts at child 0 and takes the whole layer.
        // With the dim layer at index 5 it starts at 6.
        const int dim = w()._blackScreen ? layer.getChildIndex(w()._blackScreen.get()) : -1;
        for (int i = dim + 1; i < layer.numChildren(); ++i) {
            const auto child = layer.getChildAt(i);
            if (!child->visible() || !child->touchable() || child->alpha() <= 0) continue;
            // A choice slot counts as a control whatever its class; any other child must be a
            // TNonStateButton.
            const bool slot = std::count_if(w().chooseSlotAr.begin(), w().chooseSlotAr.end(),
                                            [&](const auto& s) { return s == child; }) > 0;
            if (!slot && !dynamic_cast<const title::TNonStateButton*>(child.get())) continue;
            out.push_back({child->name(), child->getBounds(canvas_.get())});
        }
        return out;
    }
    // No two texts of the window draw over each other.
    void checkInk(uint32_t id, const std::vector<const TextField*>& shown) {
        const auto& layer = *global()._gameS;
        const int dim = w()._blackScreen ? layer.getChildIndex(w()._blackScreen.get()) : -1;
        std::vector<Control> inks;
        for (const TextField* t : shown) {
            // Climbs to the ancestor that is a direct child of the layer, since only such a child
            // has an index to compare with the dim layer's.
            const DisplayObject* top = t;
            while (top->parent() && top->parent() != &layer) top = top->parent();
            // Texts at or below the dim layer belong to the scene behind, which a window may
            // cover, so they are not compared.
            if (top->parent() != &layer || layer.getChildIndex(top) <= dim) continue;
            const auto ink = inkOf(*t, *canvas_);
            if (ink.width > 0) inks.push_back({t->name() + " \"" + t->text() + "\"", ink});
        }
        // Starting b after a compares each pair once and no text with itself.
        for (size_t a = 0; a < inks.size(); ++a)
            for (size_t b = a + 1; b < inks.size(); ++b)
                EXPECT_FALSE(overlap(inks[a].box, inks[b].box))
                    << "window " << id << ": " << describe(inks[a]) << " draws over " << describe(inks[b]);
    }
    // What a choice row shows (a profile's name, a mode, a difficulty and
    // its description) stays inside that row.
    void checkRows(uint32_t id, const std::vector<const TextField*>& shown) {
        // Texts are matched to a row by where their ink lies, not by their parent, so a text laid
        // over a slot from elsewhere in the tree is held to that row too.
        for (const auto& slot : w().chooseSlotAr) {
            if (!slot->visible()) continue;
            const auto row = slot->getBounds(canvas_.get());
            for (const TextField* t : shown) {
                const auto ink = inkOf(*t, *canvas_);
                if (ink.width <= 0 || !overlap(ink, row)) continue;
                // Half a unit of slack on each side: in a row from x = 100 of width 300, ink may
                // run from 99.5 to 400.5.
                constexpr float e = 0.5f;
                EXPECT_TRUE(ink.x >= row.x - e && ink.y >= row.y - e && ink.x + ink.width <= row.x + row.width + e &&
                            ink.y + ink.height <= row.y + row.height + e)
                    << "window " << id << ": " << describe({t->name() + " \"" + t->text() + "\"", ink})
                    << " runs out of the row " << describe({slot->name(), row});
            }
        }
    }
    void checkControls(uint32_t id) {
        const std::vector<Control> shown = controls();
        for (size_t a = 0; a < shown.size(); ++a) {
            const auto& b = shown[a].box;
            // The canvas is 600 by 1024. A button at x = 400 of width 200 ends at 600 and passes;
            // one of width 201 ends at 601 and fails.
            EXPECT_TRUE(b.x >= -0.5f && b.y >= -0.5f && b.x + b.width <= 600.5f && b.y + b.height <= 1024.5f)
                << "window " << id << ": " << describe(shown[a]) << " lies outside the canvas";
            for (size_t c = a + 1; c < shown.size(); ++c)
                EXPECT_FALSE(overlap(shown[a].box, shown[c].box))
                    << "window " << id << ": " << describe(shown[a]) << " overlaps " << describe(shown[c]);
        }
    }
};

TEST_P(WindowTexts, TheTitleScreenWindowsShowEveryTextWholeInItsBox) {
    checkWindows(Global::MAINMENU_ID, kTitleScreenWindows);
}

TEST_P(WindowTexts, TheLevelWindowsShowEveryTextWholeInItsBox) { checkWindows(Global::GAMESCREEN_ID, kLevelWindows); }

TEST_P(WindowTexts, EachWindowBodyStartsWhiteWhateverTheWindowBeforeShowed) {
    start(GetParam(), Global::GAMESCREEN_ID);
    // The pause window and the arcade summary colour their body; the others are white.
    const std::set<uint32_t> coloured = {title::TWindowState::PAUSE_GAME, title::TWindowState::ARCADE_LEVEL_COMPLETE,
                                         title::TWindowState::ARCADE_LEVEL_COMPLETE_ADS};
    // A colour that is not white, so a body can only pass if something writes its colour after
    // this point.
    w().widgetNotifInfo->setColor(0x123456);
    w().smallWidgetNotifInfo->setColor(0x123456);
    size_t bodies = 0;
    for (uint32_t id : kLevelWindows) {
        // Opened before each window because it colours the body, so the next window has to set
        // white itself.
        w().showWindow(int32_t(title::TWindowState::PAUSE_GAME));
        w().hideAllWindow(Global::GAMESCREEN_ID);
        w().showWindow(int32_t(id));
        // A coloured window is still opened; only the comparison with white is left out.
        if (coloured.count(id)) continue;
        for (const auto* body : {w().widgetNotifInfo.get(), w().smallWidgetNotifInfo.get()}) {
            if (!body->visible()) continue;
            ++bodies;
            EXPECT_EQ(body->color(), 0xFFFFFFu) << "window " << id << ": " << body->name();
        }
    }
    // Hidden bodies are skipped above, so this proves that enough visible ones were compared.
    EXPECT_GT(bodies, 10u);
}

TEST_P(WindowTexts, TheSavedGameNoticeIsYellow) {
    start(GetParam(), Global::MAINMENU_ID);
    profile(0, "Ada");
    // Set ahead of showWindow, so the window opens for a player with an arcade game already
    // started.
    title::TSaveGame::currentPlayer.startedArcade = true;
    w().showWindow(int32_t(title::TWindowState::SHOWARCADE_SAVED));
    ASSERT_TRUE(w().redText->visible());
    EXPECT_EQ(w().redText->color(), 0xFFFF00u);
}

// Runs each TEST_P above once per title. The name function must give a different name for each, as
// gtest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Titles, WindowTexts, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

}  // namespace
