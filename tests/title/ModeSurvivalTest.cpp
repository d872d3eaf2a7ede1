/*
 * Checks how survival mode draws a level's twelve items from a pool of items not yet listed. The
 * pools sit in TGlobalClass::unusedItemAr, indexed by scene, so they outlast the mode object that
 * level() kills and builds anew. Some tests call level() repeatedly to watch a pool shrink and
 * refill; others first plant a damaged pool or a saved game. The results are read from the
 * returned list, the pool sizes and totalItems.
 */
#include "ModeTestFixture.h"

using title::ConstClass;
using title::HOClassSurvival;
using title::TGlobalClass;
using title::TWindowState;

namespace {

class SurvivalTest : public ModeFixture {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        TGlobalClass::arcadeMode = false;
        TGlobalClass::gameMode = ConstClass::SURVIVAL_MODE;
        TGlobalClass::difficultyMultiplier = 2;
    }
    // Builds the level step by step instead of through start(), because the scene index must reach
    // initHOItems to choose the pool. A former mode is killed first, but the pools stay as it left
    // them, so a second call draws on from there.
    std::vector<int32_t> level(int32_t scene = 0) {
        if (mode_) {
            mode_->Kill();
            mode_.reset();
        }
        buildAtlas(scene_);
        auto mode = std::make_shared<HOClassSurvival>();
        mode_ = mode;
        screen_->_HOClass = mode_;
        mode->buildPixelHitArea(picture_);
        mode->init(parse(sceneFile(scene_)));
        mode->initHOItems(scene, 12, atlas_);
        mode->initUIObjects(atlas_, TGlobalClass::HOMode, TGlobalClass::gameMode);
        screen_->ready = true;
        return listed();
    }
    std::vector<SceneItem> scene_ = gridScene(30, 3);
};

TEST_F(SurvivalTest, NoItemComesBackBeforeEveryItemOfTheSceneWasListed) {
    const std::vector<int32_t> first = level(), second = level();
    std::set<int32_t> seen(first.begin(), first.end());
    seen.insert(second.begin(), second.end());
    // Two levels of 12 without a repeat make 24 different items, which leaves 6 of the 30 in the
    // pool.
    EXPECT_EQ(seen.size(), 24u);

    const std::vector<int32_t> third = level();
    ASSERT_EQ(third.size(), 12u);
    EXPECT_EQ(std::set<int32_t>(third.begin(), third.end()).size(), 12u);
    // The six left over come first, then six drawn from a fresh pool.
    int fresh = 0;
    for (size_t k = 0; k < 6; ++k) fresh += seen.count(third[k]) == 0;
    EXPECT_EQ(fresh, 6);
    for (size_t k = 6; k < 12; ++k) EXPECT_EQ(seen.count(third[k]), 1u) << third[k];
    for (int32_t i : third) EXPECT_LT(i, 30) << "a cover was listed";
}

TEST_F(SurvivalTest, EachSceneHasItsOwnPoolThatOutlivesTheLevel) {
    level(2);
    ASSERT_TRUE(TGlobalClass::unusedItemAr);
    EXPECT_EQ((*TGlobalClass::unusedItemAr)[2]->size(), 18u);
    EXPECT_TRUE((*TGlobalClass::unusedItemAr)[0]->empty());
    level(0);
    EXPECT_EQ((*TGlobalClass::unusedItemAr)[0]->size(), 18u);
    EXPECT_EQ((*TGlobalClass::unusedItemAr)[2]->size(), 18u);
}

TEST_F(SurvivalTest, APoolListTooShortForTheSceneGetsEmptyPools) {
    TGlobalClass::unusedItemAr = std::make_shared<std::vector<title::IntList>>();
    // Scene 5 needs index 5, so a list holding one null must grow to six entries.
    TGlobalClass::unusedItemAr->push_back(nullptr);
    EXPECT_EQ(level(5).size(), 12u);
    ASSERT_EQ(TGlobalClass::unusedItemAr->size(), 6u);
    EXPECT_EQ((*TGlobalClass::unusedItemAr)[5]->size(), 18u);
}

TEST_F(SurvivalTest, AStoredPoolWithForeignItemsNeverListsThem) {
    (*TGlobalClass::unusedItemAr)[0] = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{40, -3, 31, 7});
    const std::vector<int32_t> got = level();
    // Only 7 is findable here: 31 is one of the covers 30 to 32, 40 lies past the scene's 33 items
    // and -3 before them.
    EXPECT_EQ(got.front(), 7);
    for (int32_t i : got) EXPECT_TRUE(i >= 0 && i < 30) << i;
}

TEST_F(SurvivalTest, AContinuedLevelRestoresItsListsAndLeavesThePoolsAlone) {
    TGlobalClass::loadGame = true;
    title::TSaveGame::currentPlayer.listedItemArSurvival =
        std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    title::TSaveGame::currentPlayer.itemFoundArSurvival = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{4, 9});
    EXPECT_EQ(level(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(mode_->totalItems, 10);
    EXPECT_TRUE((*TGlobalClass::unusedItemAr)[0]->empty());
}

TEST_F(SurvivalTest, ASceneWithTooFewItemsListsWhatItHas) {
    scene_ = gridScene(9, 2);
    // Twelve are asked for but only nine exist, so a refill must not repeat items to reach the
    // count.
    EXPECT_EQ(level().size(), 9u);
    EXPECT_EQ(mode_->totalItems, 9);
    EXPECT_TRUE((*TGlobalClass::unusedItemAr)[0]->empty());
}

TEST_F(SurvivalTest, AWonLevelOnTheLastSceneOpensTheLevelCompleteWindow) {
    windowLayer();
    screen_->selectedDuzo = title::TitleProfile::current().sceneCount - 1;
    level(screen_->selectedDuzo);
    EXPECT_EQ(findAll(), 12);
    // Twelve finds at 200 points each, with the multiplier of 2 from SetUp.
    EXPECT_EQ(title::ScoreManager::totalScore, 12 * 200);
    EXPECT_EQ(windows_->shown, (std::vector<int32_t>{int32_t(TWindowState::LEVEL_COMPLETE)}));
}

}  // namespace
