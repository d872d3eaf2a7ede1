/*
 * Covers the memory mode, where the list is shown for a while, then hidden, and the items are
 * found from memory. The grid tests start a level, show the list and compare each entry's position
 * with a table for each title and item count. The others follow the phases in order: show, move
 * aside for the help, hide, then find while a counter rises. Hiding changes only what is drawn,
 * and the game rests on that, because entries must stay open for finding after they have vanished.
 */
#include "ModeTestFixture.h"

using platform::gpu2d::Point;
using title::ConstClass;
using title::HOClassMemory;
using title::TGlobalClass;
using title::TitleId;
using title::TWindowState;

namespace {

// --- the grids --------------------------------------------------------------------

struct GridCase {
    TitleId title;
    int32_t n;
    // Expected positions in list order, row by row from the top left.
    std::vector<Point> places;
};

class MemoryPictureGridTest : public ModeFixture, public testing::WithParamInterface<GridCase> {};

TEST_P(MemoryPictureGridTest, LaysTheListOutInRows) {
    const GridCase& c = GetParam();
    selectTitle(c.title);
    TGlobalClass::gameMode = ConstClass::MEMORY_MODE;
    start<HOClassMemory>(gridScene(30), c.n);
    // Start alone does not lay out the grid; this call is what places the entries.
    static_cast<HOClassMemory&>(*mode_).setMemoryList(true);
    // Must hold before the loop, which indexes the sprites by the table's length.
    ASSERT_EQ(mode_->itemDisplayUIAr.size(), c.places.size());
    for (size_t k = 0; k < c.places.size(); ++k) {
        EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[k]->x(), c.places[k].x) << k;
        EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[k]->y(), c.places[k].y) << k;
    }
}

// The top row takes half the items, rounded up: 5 gives 3 + 2 and 7 gives 4 + 3. A shorter second
// row is shifted by 50, as in 175 to 225. Columns and rows lie 130 apart for Selvane and 100 for
// the other two, and Selvane's rows start higher with 8 items, at 350 instead of 375.
INSTANTIATE_TEST_SUITE_P(
    Titles, MemoryPictureGridTest,
    testing::Values(
        GridCase{TitleId::Selvane, 5, {{175, 375}, {305, 375}, {435, 375}, {225, 505}, {355, 505}}},
        GridCase{TitleId::Selvane, 6, {{175, 375}, {305, 375}, {435, 375}, {175, 505}, {305, 505}, {435, 505}}},
        GridCase{TitleId::Selvane, 7,
                 {{175, 375}, {305, 375}, {435, 375}, {565, 375}, {225, 505}, {355, 505}, {485, 505}}},
        GridCase{TitleId::Selvane, 8,
                 {{175, 350}, {305, 350}, {435, 350}, {565, 350}, {175, 480}, {305, 480}, {435, 480}, {565, 480}}},
        GridCase{TitleId::Orrick, 5, {{200, 440}, {300, 440}, {400, 440}, {250, 540}, {350, 540}}},
        GridCase{TitleId::Orrick, 6, {{200, 440}, {300, 440}, {400, 440}, {200, 540}, {300, 540}, {400, 540}}},
        GridCase{TitleId::Caldrin, 7,
                 {{150, 440}, {250, 440}, {350, 440}, {450, 440}, {200, 540}, {300, 540}, {400, 540}}},
        GridCase{TitleId::Caldrin, 8,
                 {{150, 440}, {250, 440}, {350, 440}, {450, 440}, {150, 540}, {250, 540}, {350, 540}, {450, 540}}}),
    [](const ::testing::TestParamInfo<GridCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title), c.n, "items");
    });

class MemoryNameGridTest : public ModeFixture, public testing::WithParamInterface<GridCase> {};

TEST_P(MemoryNameGridTest, LaysTheNamesOutInTwoWhiteColumnsAboveTheWindow) {
    const GridCase& c = GetParam();
    selectTitle(c.title);
    TGlobalClass::gameMode = ConstClass::MEMORY_MODE;
    TGlobalClass::HOMode = ConstClass::WORD_MODE;
    windowLayer();
    start<HOClassMemory>(gridScene(30), c.n);
    // Added after start, so it lies above the names at first. Showing the list has to lift them
    // over it, which the child index check at the end of the loop confirms.
    auto dim = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, 0);
    fenlow::Global::getInstance()._gameS->addChild(dim);
    static_cast<HOClassMemory&>(*mode_).setMemoryList(true);
    ASSERT_EQ(mode_->itemTextUIAr.size(), c.places.size());
    auto& layer = *fenlow::Global::getInstance()._gameS;
    for (size_t k = 0; k < c.places.size(); ++k) {
        const auto& name = *mode_->itemTextUIAr[k];
        EXPECT_FLOAT_EQ(name.x(), c.places[k].x) << k;
        EXPECT_FLOAT_EQ(name.y(), c.places[k].y) << k;
        EXPECT_EQ(name.color(), 0xFFFFFFu);
        EXPECT_GT(layer.getChildIndex(&name), layer.getChildIndex(dim.get()));
    }
}

// Entry k goes to column k % 2 and row k / 2, so entry 3 stands at x = 400 in the second row. With
// an odd count the last name is centred at 300. Rows lie 80 apart for Selvane and 50 for Orrick.
INSTANTIATE_TEST_SUITE_P(
    Titles, MemoryNameGridTest,
    testing::Values(GridCase{TitleId::Selvane, 5, {{200, 365}, {400, 365}, {200, 445}, {400, 445}, {300, 525}}},
                    GridCase{TitleId::Selvane, 6,
                             {{200, 365}, {400, 365}, {200, 445}, {400, 445}, {200, 525}, {400, 525}}},
                    GridCase{TitleId::Selvane, 8,
                             {{200, 335}, {400, 335}, {200, 415}, {400, 415}, {200, 495}, {400, 495}, {200, 575},
                              {400, 575}}},
                    GridCase{TitleId::Orrick, 7,
                             {{200, 400}, {400, 400}, {200, 450}, {400, 450}, {200, 500}, {400, 500}, {300, 550}}}),
    [](const ::testing::TestParamInfo<GridCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title), c.n, "items");
    });

// --- scale, hiding and the counter -----------------------------------------------------

class MemoryTest : public ModeFixture {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        TGlobalClass::gameMode = ConstClass::MEMORY_MODE;
        windowLayer();
    }
    // Valid only after a test has started HOClassMemory, since the cast itself is unchecked.
    HOClassMemory& memory() { return static_cast<HOClassMemory&>(*mode_); }
};

TEST_F(MemoryTest, AnEntryShownLargerThanTheCellGetsScaleSixTenths) {
    // Listed in this order from the save: 150 x 40 (shrinks from 1),
    // 90 x 70 (keeps 1), 100 x 120 (set up at 100/120 - 0.1, grows).
    std::vector<SceneItem> scene = gridScene(6);
    scene[0].w = 150;
    scene[1].w = 90, scene[1].h = 70;
    scene[2].w = 100, scene[2].h = 120;
    TGlobalClass::loadGame = false;
    start<HOClassMemory>(scene, 6);
    // Keyed by scene index and not by list position, so an entry's scale is matched with its own
    // item in whatever order the list comes.
    std::map<int32_t, float> before;
    for (size_t k = 0; k < 6; ++k) before[mode_->itemUIAr[k]->itemIdx] = mode_->itemDisplayUIAr[k]->scaleX();
    ASSERT_NEAR(before[2], 100.f / 120.f - 0.1f, 1e-4);
    memory().setMemoryList(true);
    for (size_t k = 0; k < 6; ++k) {
        const int32_t idx = mode_->itemUIAr[k]->itemIdx;
        const float expected = idx == 0 || idx == 2 ? 0.6f : before[idx];
        EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[k]->scaleX(), expected) << idx;
        EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[k]->scaleY(), expected) << idx;
    }
}

TEST_F(MemoryTest, TheHelpMovesTheListAwayAndTheEndOfTheMemorizePhaseHidesItForGood) {
    start<HOClassMemory>(gridScene(30), 6);
    memory().moveDisplayItems();
    for (const auto& sprite : mode_->itemDisplayUIAr) {
        // Below the 1024 high stage: the help gets the list out of sight by moving it, and the
        // sprites stay visible.
        EXPECT_FLOAT_EQ(sprite->y(), 1500.f);
        EXPECT_TRUE(sprite->visible());
    }
    // Showing the list again must undo the move before the final hiding is tested.
    memory().setMemoryList(true);
    memory().setMemoryList(false);
    for (const auto& sprite : mode_->itemDisplayUIAr) {
        // This time the sprites are really switched off and gathered at one point, so nothing
        // shows however long the level lasts.
        EXPECT_FALSE(sprite->visible());
        EXPECT_FLOAT_EQ(sprite->x(), 300.f);
        EXPECT_FLOAT_EQ(sprite->y(), 900.f);
    }
    // Every entry stays on show, so every listed item can be found.
    EXPECT_EQ(onShow().size(), 6u);
}

TEST_F(MemoryTest, AGameFoundFromMemoryCountsUpAndIsWon) {
    selectTitle(TitleId::Caldrin);
    // The mode and the flags are set after the title, so that they hold whatever selectTitle does
    // to the globals.
    TGlobalClass::gameMode = ConstClass::MEMORY_MODE;
    TGlobalClass::arcadeMode = false;
    TGlobalClass::difficultyMultiplier = 4;
    start<HOClassMemory>(gridScene(30), 6);
    memory().setMemoryList(true);
    memory().setMemoryList(false);
    ASSERT_TRUE(memory().itemsFoundText);
    EXPECT_EQ(memory().itemsFoundText->text(), "ITEMS FOUND : 0  OF  6");
    // Found in reverse list order: any listed item can be found.
    const std::vector<int32_t> inList = listed();
    // Built from the reverse iterators as a copy of its own, so the order stays fixed while the
    // level goes on.
    const std::vector<int32_t> order(inList.rbegin(), inList.rend());
    tapItem(order[0]);
    // The counter is read only after the find has played out.
    seconds(3);
    tapItem(order[1]);
    seconds(3);
    EXPECT_EQ(memory().itemsFoundText->text(), "ITEMS FOUND : 2  OF  6");
    // A find must not bring any picture of the list back.
    for (const auto& sprite : mode_->itemDisplayUIAr) EXPECT_FALSE(sprite->visible());
    for (size_t k = 2; k < order.size(); ++k) {
        tapItem(order[k]);
        seconds(3);
    }
    EXPECT_EQ(memory().itemsFoundText->text(), "ITEMS FOUND : 6  OF  6");
    // In extras a find pays 100 times the multiplier, here 400, so six give 2400.
    EXPECT_EQ(title::ScoreManager::totalScore, 6 * 400);
    EXPECT_EQ(windows_->shown, (std::vector<int32_t>{int32_t(TWindowState::LEVEL_COMPLETE)}));
}

// Needs no level, because counterText builds its string from the title and the texts alone.
TEST_F(MemoryTest, SelvaneAndOrrickBuildTheCounterFromTheirTexts) {
    const auto texts =
        parse("<t><G_memory_itemsfound1>Found:</G_memory_itemsfound1><G_memory_itemsfound2>of</G_memory_itemsfound2></t>");
    TGlobalClass::LanguageXMLList = texts;
    // Selvane puts a space between the first text and the number, Orrick does not: "Found: 2"
    // against "Found:2". Both put two spaces around the second text.
    EXPECT_EQ(HOClassMemory::counterText(2, 6), "Found: 2  of  6");
    selectTitle(TitleId::Orrick);
    // Assigned again after the change of title, so both titles read the same texts.
    TGlobalClass::LanguageXMLList = texts;
    EXPECT_EQ(HOClassMemory::counterText(2, 6), "Found:2  of  6");
}

TEST_F(MemoryTest, AResumedLevelStartsWithANewListAndTheCounterAtZero) {
    // The save marks two of six as found. If it were restored, 4 items would be left and the
    // counter would begin at 2; a total of 6 shows that the level began afresh.
    saveLists({0, 1, 2, 3, 4, 5}, {0, 1});
    start<HOClassMemory>(gridScene(30), 6);
    EXPECT_EQ(mode_->totalItems, 6);
    EXPECT_EQ(mode_->itemFoundCount, 0);
    EXPECT_EQ(memory().itemsFoundText->text(), HOClassMemory::counterText(0, 6));
}

}  // namespace
