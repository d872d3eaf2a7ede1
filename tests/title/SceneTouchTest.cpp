/*
 * Plays taps into a started level and checks whether each one counts as a find, a miss or nothing.
 * The item list is saved first, then the level starts from the scene table, then touches go in by
 * coordinates or item number. Results are read back from the mode's counters, the names of the
 * sounds played, the hint timer and the place of the found sprite in the display list. The
 * table-driven test judges single points, and the tests after it cover sequences where an earlier
 * touch changes what a later one does.
 */
#include "SceneTestFixture.h"

using platform::gpu2d::TouchPhase;

namespace {

// Listed, in list order: cup 0, lamp 2, key 4 (on show), fan 9 and book 5
// (waiting). Not listed: bell 6, coin 7, drum 8. The cup lies under the
// cover 1, the lamp under the untouchable cover 3.
const std::vector<SceneItem> kScene = {
    {"cup,nm", 100, 100},  {"cup,bg", 100, 100},  {"lamp,nm", 200, 100},      {"gift,bg2", 200, 100},
    {"key,nm", 300, 100, 20, 40}, {"book,nm", 100, 300}, {"bell,nm", 200, 300}, {"coin,nm", 300, 300},
    {"drum,nm", 400, 300}, {"fan,nm", 400, 100},
};
// The numbers are positions in kScene, so a row inserted there shifts these and every item number
// used below. The fan is 9 because its row is last, although it is fourth in the list.
const std::vector<int32_t> kListed = {0, 2, 4, 9, 5};

// A miss costs a wrong-click sound and a count, while nothing leaves both untouched. The two must
// stay apart, since in either case no item is found.
enum class Outcome { find, miss, nothing };

struct TapCase {
    const char* what;
    float x, y;
    Outcome outcome;
    // Rows without a find hold -1, which must not reach the find branch because that uses it as an
    // index.
    int32_t foundItem;  // the item a find takes
};

class SceneTapTest : public SceneFixture, public testing::WithParamInterface<TapCase> {};

TEST_P(SceneTapTest, JudgesTheTopmostItemThatCatchesThePoint) {
    const TapCase& c = GetParam();
    // The list has to be saved before the level starts, as in SceneTouchTest::SetUp.
    saveLists(kListed);
    startLevel(kScene, 5);
    tap(c.x, c.y);
    switch (c.outcome) {
    case Outcome::find:
        EXPECT_EQ(mode_->itemFoundCount, 1);
        EXPECT_EQ(*mode_->itemFoundAr, (std::vector<int32_t>{c.foundItem}));
        EXPECT_TRUE(mode_->itemHOAr[size_t(c.foundItem)]->found);
        EXPECT_EQ(sound_->played, (std::vector<std::string>{"click2"}));
        EXPECT_EQ(mode_->missClickCount, 0);
        // The total is a static of ScoreManager, so this exact value relies on each case starting
        // from the same total.
        EXPECT_EQ(title::ScoreManager::totalScore, 200);
        break;
    case Outcome::miss:
        EXPECT_EQ(mode_->itemFoundCount, 0);
        EXPECT_EQ(sound_->played, (std::vector<std::string>{"wrong_click"}));
        EXPECT_EQ(mode_->missClickCount, 1);
        break;
    case Outcome::nothing:
        EXPECT_EQ(mode_->itemFoundCount, 0);
        EXPECT_TRUE(sound_->played.empty());
        EXPECT_EQ(mode_->missClickCount, 0);
        break;
    }
}

// The key starts at x 300 and is 20 wide, so it ends at 320. A tap at 323 still finds it and one
// at 326 does not, which puts the margin between 3 and 6. A tap on a listed item that still waits
// is a miss, just like one on an unlisted item.
INSTANTIATE_TEST_SUITE_P(
    Items, SceneTapTest,
    testing::Values(TapCase{"opaque part of a cover over a listed item", 120, 120, Outcome::miss, -1},
                    TapCase{"transparent corner of that cover: the listed item", 101, 101, Outcome::find, 0},
                    TapCase{"untouchable cover over a listed item", 220, 120, Outcome::find, 2},
                    TapCase{"touch margin beside a narrow listed item", 323, 120, Outcome::find, 4},
                    TapCase{"beyond the touch margin", 326, 120, Outcome::nothing, -1},
                    TapCase{"listed item whose entry waits", 420, 120, Outcome::miss, -1},
                    TapCase{"opaque part of an unlisted item", 420, 320, Outcome::miss, -1},
                    TapCase{"transparent corner of an unlisted item", 401, 301, Outcome::nothing, -1}),
    [](const testing::TestParamInfo<TapCase>& info) { return "Case" + std::to_string(info.index); });

class SceneTouchTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        saveLists(kListed);
        startLevel(kScene, 5);
    }
};

TEST_F(SceneTouchTest, AFoundItemAndAnyTouchAfterTheLastFindDoNothing) {
    tapItem(2);
    ASSERT_EQ(mode_->itemFoundCount, 1);
    // Empties the record, so that the check below sees only what the second tap plays.
    sound_->played.clear();
    tapItem(2);
    EXPECT_EQ(mode_->itemFoundCount, 1);
    EXPECT_TRUE(sound_->played.empty());
    EXPECT_EQ(mode_->missClickCount, 0);

    mode_->maxItems = 1;  // every item to find is found
    // The bell is not listed, so this tap would be a miss in a running level. It is ignored
    // because one find now equals maxItems.
    tapItem(6);
    EXPECT_TRUE(sound_->played.empty());
    EXPECT_EQ(mode_->missClickCount, 0);
}

TEST_F(SceneTouchTest, ADraggedTouchAndATouchThatBeganElsewhereAreNoTaps) {
    const auto lamp = centreOf(2), bell = centreOf(6);
    touch(lamp.x, lamp.y, TouchPhase::began);
    // Raised between press and release, so it is the release that must notice the drag.
    screen_->touchDragged = true;
    touch(lamp.x, lamp.y, TouchPhase::ended);
    EXPECT_EQ(mode_->itemFoundCount, 0);
    // Lowered again, otherwise the drag flag alone would explain why the second part finds
    // nothing.
    screen_->touchDragged = false;

    // A second finger that begins on another item before the first lifts.
    touch(lamp.x, lamp.y, TouchPhase::began, 0);
    // The newer press is on the bell, so when the first finger lifts over the lamp the release no
    // longer matches the latest press. It counts neither as a find nor as a miss.
    touch(bell.x, bell.y, TouchPhase::began, 1);
    touch(lamp.x, lamp.y, TouchPhase::ended, 0);
    EXPECT_EQ(mode_->itemFoundCount, 0);
    EXPECT_EQ(mode_->missClickCount, 0);
    EXPECT_TRUE(sound_->played.empty());
    EXPECT_TRUE(mode_->onClick == false);
}

TEST_F(SceneTouchTest, AFindCountsFeedsTheHintMeterOnlyWhileItRefillsAndPlaysTheStreakSound) {
    screen_->hasHint = false;
    // The timer goes from 3 to 4 with the first find, to 6 with a find at challenge difficulty,
    // and stays at 6 once hasHint is set.
    screen_->hintTimer = 3;
    tapItem(2);
    EXPECT_EQ(mode_->dadarCount, 1);
    EXPECT_EQ(mode_->soundDadar, 1);
    EXPECT_DOUBLE_EQ(screen_->hintTimer, 4);
    EXPECT_TRUE(mode_->onClick);

    title::TGlobalClass::gameDifficulty = title::ConstClass::CHALLENGE_DIFFICULTY;
    tapItem(4);
    EXPECT_DOUBLE_EQ(screen_->hintTimer, 6);

    screen_->hasHint = true;
    // The point (120, 120) would strike the cover and count as a miss, which would break the run
    // of rising sounds checked below.
    tap(101, 101);  // the cup, through the transparent corner of its cover
    EXPECT_DOUBLE_EQ(screen_->hintTimer, 6);
    EXPECT_EQ(sound_->played, (std::vector<std::string>{"click2", "click3", "click4"}));
}

// Find k of a streak plays click number k + 1 up to k = 7. From there on it stays at click8, so k
// = 9 gives click8 too.
TEST(SceneFindSoundTest, RisesWithTheStreakUpToClick8) {
    const std::vector<std::string> expected = {"click2", "click3", "click4", "click5", "click6",
                                               "click7", "click8", "click8", "click8"};
    for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(title::HOClass::findSound(k), expected[size_t(k - 1)]) << k;
}

TEST_F(SceneTouchTest, AMissGoesToTheLevelScreenWhichEndsTheStreak) {
    tapItem(2);
    tapItem(6);  // miss on an unlisted item
    EXPECT_EQ(mode_->soundDadar, 0);
    EXPECT_EQ(mode_->missClickCount, 1);
    tapItem(4);
    // The last sound is click2 and not click3, because the miss set the streak back to 0.
    EXPECT_EQ(sound_->played, (std::vector<std::string>{"click2", "wrong_click", "click2"}));
}

TEST_F(SceneTouchTest, AFindAtZoomTwoLiftsTheItemWhereItShowsBelowTheWindowLayer) {
    fenlow::Global& g = fenlow::Global::getInstance();
    auto hud = std::make_shared<platform::gpu2d::Quad>(10.f, 10.f);
    auto dim = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, 0);
    g._gameS->addChild(hud);
    // Added after hud, so it is the topmost child. Registering it as _blackScreen is what marks
    // the start of the window layer.
    g._gameS->addChild(dim);
    windowLayer()->_blackScreen = dim;

    zoom_->setPivotX(300);
    zoom_->setPivotY(400);
    zoom_->setX(250);
    zoom_->setY(350);
    zoom_->setScaleX(2);
    zoom_->setScaleY(2);
    // Asked for after the zoom is set, because the same point is both tapped and compared with the
    // sprite's position on _gameS.
    const auto lamp = centreOf(2);
    tap(lamp.x, lamp.y);
    const auto& sprite = mode_->itemDisplayAr[2];
    ASSERT_EQ(sprite->parent(), g._gameS.get());
    EXPECT_NEAR(sprite->x(), lamp.x, 1e-3);
    EXPECT_NEAR(sprite->y(), lamp.y, 1e-3);
    // The sprite has left the zoomed layer, so it must carry the scale of 2 itself to keep its
    // size on screen.
    EXPECT_FLOAT_EQ(sprite->scaleX(), 2);
    EXPECT_EQ(g._gameS->getChildIndex(sprite.get()), g._gameS->getChildIndex(hud.get()) - 1);
    EXPECT_EQ(g._gameS->getChildIndex(dim.get()), g._gameS->numChildren() - 1);

    // A later find lies above the earlier one, still beneath the two.
    tapItem(4);
    const auto& key = mode_->itemDisplayAr[4];
    // From the bottom up the order is now lamp, key, hud, dim.
    EXPECT_EQ(g._gameS->getChildIndex(key.get()), g._gameS->getChildIndex(sprite.get()) + 1);
    EXPECT_EQ(g._gameS->getChildIndex(key.get()), g._gameS->getChildIndex(hud.get()) - 1);

    // The pop goes from the zoom's scale to 0.4 more.
    seconds(0.4);
    frames(1);
    EXPECT_FLOAT_EQ(sprite->scaleX(), 2.4f);
}

TEST_F(SceneTouchTest, InTrainingTheFoundItemRisesToTheTopOfTheScene) {
    title::TGlobalClass::gameMode = title::ConstClass::DEBUG_MODE;
    tapItem(2);
    const auto& sprite = mode_->itemDisplayAr[2];
    ASSERT_EQ(sprite->parent(), zoom_.get());
    EXPECT_EQ(zoom_->getChildIndex(sprite.get()), zoom_->numChildren() - 1);
    // The background takes index 0 and items 0 and 1 take two children each, indices 1 to 4, so
    // item 2 was at 5.
    EXPECT_EQ(mode_->itemIdx, 5) << "its layer before: after the background and two items with their paths";
}

}  // namespace
