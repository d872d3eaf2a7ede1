/*
 * Plays the item hunt, where a fixed list of twenty things of one category is open from the start
 * and a heading counts the finds instead of pictures. Set-up chooses the mode and supplies the
 * category names as XML; each test then picks a category, starts a level and reads the heading,
 * the list and the misses. Scene order matters, since the list is simply the first twenty findable
 * items.
 */
#include "ModeTestFixture.h"

using title::ConstClass;
using title::HOClassItemHunt;
using title::TGlobalClass;
using title::TitleId;

namespace {

class ItemHuntTest : public ModeFixture {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        TGlobalClass::gameMode = ConstClass::SPECIAL_MODE;
        useTexts();
    }
    // Supplies names for categories 1 to 13 only. The key is selectedDuzo + 1, so 2 gives "Kind 3"
    // and 40 finds no name.
    void useTexts() {
        std::string xml = "<texts>";
        for (int n = 1; n <= 13; ++n) xml += "<G_HO_Special_" + std::to_string(n) + ">Kind " + std::to_string(n) +
                                             "</G_HO_Special_" + std::to_string(n) + ">";
        TGlobalClass::LanguageXMLList = parse(xml + "</texts>");
    }
    HOClassItemHunt& hunt() { return static_cast<HOClassItemHunt&>(*mode_); }
    // 20 category items first, then 4 other findable items and 2 covers.
    std::vector<SceneItem> scene_ = gridScene(24, 2);
};

TEST_F(ItemHuntTest, ListsTheFirstTwentyFindableItemsAllOnShowAndHidden) {
    screen_->selectedDuzo = 2;
    start<HOClassItemHunt>(scene_, 20);
    std::vector<int32_t> first20(20);
    std::iota(first20.begin(), first20.end(), 0);
    EXPECT_EQ(listed(), first20);
    EXPECT_EQ(onShow().size(), 20u);
    for (const auto& entry : mode_->itemUIAr) {
        EXPECT_FLOAT_EQ(entry->display->x(), 300.f);
        EXPECT_FLOAT_EQ(entry->display->y(), 910.f);
        // The entries share one spot and have hidden images: they count as on show only so that a
        // tap on their item is accepted.
        EXPECT_FALSE(entry->image->visible());
    }
    // Twenty entries are open, yet none of them takes one of the three display places.
    EXPECT_EQ(mode_->occupiedPlace, (std::array<bool, 3>{false, false, false}));
    ASSERT_TRUE(hunt().itemsFoundText);
    EXPECT_EQ(hunt().itemsFoundText->text(), "Find Kind 3\n0  OF  20");
    EXPECT_FLOAT_EQ(hunt().itemsFoundText->x(), 295.f);
    EXPECT_FLOAT_EQ(hunt().itemsFoundText->y(), 910.f);
}

TEST_F(ItemHuntTest, TheHeadingCountsEveryFindUpToTheLast) {
    windowLayer();
    start<HOClassItemHunt>(scene_, 20);
    // In any order: all twenty are on show.
    for (int32_t idx : {19, 4, 11}) {
        tapItem(idx);
        seconds(3);
    }
    EXPECT_EQ(hunt().itemsFoundText->text(), "Find Kind 1\n3  OF  20");
    EXPECT_EQ(findAll(), 17);
    EXPECT_EQ(hunt().itemsFoundText->text(), "Find Kind 1\n20  OF  20");
    EXPECT_EQ(title::ScoreManager::totalScore, 20 * 200);
    EXPECT_EQ(windows_->shown.size(), 1u);
}

TEST_F(ItemHuntTest, AFindableItemBeyondTheTwentyIsAMiss) {
    start<HOClassItemHunt>(scene_, 20);
    // Item 21 is among the 24 findable ones, but the list stops at index 19.
    tapItem(21);
    EXPECT_EQ(mode_->missClickCount, 1);
    EXPECT_EQ(mode_->itemFoundCount, 0);
    EXPECT_EQ(sound_->played, (std::vector<std::string>{"wrong_click"}));
}

TEST_F(ItemHuntTest, AContinuedLevelCountsItsRestoredFinds) {
    std::vector<int32_t> first20(20);
    std::iota(first20.begin(), first20.end(), 0);
    // Seven of the twenty are saved as found, which leaves 13 entries open.
    saveLists(first20, {0, 1, 2, 3, 4, 5, 6});
    start<HOClassItemHunt>(scene_, 20);
    EXPECT_EQ(hunt().itemsFoundText->text(), "Find Kind 1\n7  OF  20");
    EXPECT_EQ(onShow().size(), 13u);
}

TEST_F(ItemHuntTest, CaldrinNamesItsCategoriesItself) {
    selectTitle(TitleId::Caldrin);
    // Set after the title is chosen, so the mode holds whatever selectTitle does to the globals.
    TGlobalClass::gameMode = ConstClass::SPECIAL_MODE;
    screen_->selectedDuzo = 6;
    start<HOClassItemHunt>(gridScene(24, 2), 20);
    EXPECT_EQ(hunt().itemsFoundText->text(), "Find Human Belongings\n0  OF  20");
    EXPECT_FLOAT_EQ(hunt().itemsFoundText->y(), 900.f);
}

TEST_F(ItemHuntTest, ASceneWithFewerItemsListsWhatItHasAndASceneWithoutCategoryStillPlays) {
    windowLayer();
    screen_->selectedDuzo = 40;
    start<HOClassItemHunt>(gridScene(6), 20);
    EXPECT_EQ(mode_->maxItems, 6);
    // With no name for category 41 the heading keeps an empty gap, and the total follows the 6
    // items the scene really has.
    EXPECT_EQ(hunt().itemsFoundText->text(), "Find \n0  OF  6");
    EXPECT_EQ(findAll(), 6);
    EXPECT_EQ(windows_->shown.size(), 1u);
}

TEST_F(ItemHuntTest, KillTakesTheHeadingOffTheMainLayer) {
    start<HOClassItemHunt>(scene_, 20);
    // This copy keeps the heading alive after Kill has dropped the mode's own pointer, so its
    // parent can still be read.
    auto heading = hunt().itemsFoundText;
    ASSERT_EQ(heading->parent(), fenlow::Global::getInstance()._gameS.get());
    mode_->Kill();
    EXPECT_EQ(heading->parent(), nullptr);
    EXPECT_FALSE(hunt().itemsFoundText);
}

}  // namespace
