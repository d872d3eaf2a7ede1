/*
 * Drives the express mode, which asks for one list entry at a time until it is found or its clock
 * runs out. Set-up starts a level of 15 on a scene of 30 findable items and one cover, and a test
 * can restart it with another seed or with saved lists. Finds go through taps and animation time;
 * drops go through a helper that does the level screen's share by hand. Either way the next entry
 * comes on show, and the tests then read that entry, the score and the item clock.
 */
#include "ModeTestFixture.h"

using title::ConstClass;
using title::HOClassExpress;
using title::TGlobalClass;
using title::TWindowState;

namespace {

class ExpressTest : public ModeFixture {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        TGlobalClass::gameMode = ConstClass::EXPRESS_MODE;
        windowLayer();
        screen_->currentLevelArcade = 3;
        level();
    }
    // Serves both as first start and as restart: in SetUp there is no mode yet, and later calls
    // must end the old one before its scene is rebuilt.
    void level() {
        if (mode_) {
            mode_->Kill();
            mode_.reset();
        }

        // The silhouette atlas: same frame names, other textures (start
        // builds the scene atlas anew).
        buildAtlas(scene_);
        // Has to be stored before start, which replaces atlas_. Afterwards the two pointers name
        // different atlases, and that lets a test tell a silhouette from a picture by its texture.
        screen_->selectedDuzoAtlasSht = atlas_;
        start<HOClassExpress>(scene_, 15);
        screen_->gameDuration = TGlobalClass::getGameDuration();
    }
    HOClassExpress& express() { return static_cast<HOClassExpress&>(*mode_); }
    // What the level screen does when the item's clock has run out.
    void timeOut() {
        // Both indices are copied first because removeMissedItem moves them on to the next entry.
        // k is the place in the list, i the index in the scene.
        const int32_t k = express().currentItemUIIdx, i = express().currentItemIdx;
        mode_->itemUIAr[size_t(k)]->itemIsFound = true;
        mode_->itemTextUIAr[size_t(k)]->itemIsFound = true;
        mode_->itemHOAr[size_t(i)]->found = true;
        mode_->itemFoundAr->push_back(i);
        express().removeMissedItem(i, k);
    }
    // The one entry on show: its list index, or -1 when none or more than one.
    int32_t entryOnShow() const {
        // An entry that shows its picture and its name together counts as 2, so that fault also
        // gives -1.
        int32_t found = -1, count = 0;
        for (size_t k = 0; k < mode_->itemUIAr.size(); ++k) {
            const bool picture = mode_->itemUIAr[k]->displayed && !mode_->itemUIAr[k]->itemIsFound;
            const bool name = mode_->itemTextUIAr[k]->aktif && !mode_->itemTextUIAr[k]->itemIsFound;
            if (picture || name) found = int32_t(k), count += int32_t(picture) + int32_t(name);
        }
        return count == 1 ? found : -1;
    }
    std::vector<SceneItem> scene_ = gridScene(30, 1);
};

TEST_F(ExpressTest, ShowsTheItemsOneAtATimeInListOrderInTheOnePlace) {
    for (int32_t k = 0; k < 15; ++k) {
        ASSERT_EQ(entryOnShow(), k);
        EXPECT_EQ(express().currentItemUIIdx, k);
        EXPECT_EQ(express().currentItemIdx, listed()[size_t(k)]);
        // The name presentation uses the text field, the other two use the picture sprite, so the
        // position must be read from whichever is on show.
        const bool byName = express().randMode == HOClassExpress::kName;
        const platform::gpu2d::DisplayObject& shown =
            byName ? static_cast<const platform::gpu2d::DisplayObject&>(*mode_->itemTextUIAr[size_t(k)])
                   : *mode_->itemDisplayUIAr[size_t(k)];
        EXPECT_FLOAT_EQ(shown.x(), 300.f);
        EXPECT_FLOAT_EQ(shown.y(), 900.f);
        EXPECT_TRUE(mode_->occupiedPlace[0]);
        timeOut();
    }
}

TEST_F(ExpressTest, EachPresentationComesWithOneChanceInThree) {
    std::map<int32_t, int> counts;
    for (int run = 0; run < 90; ++run) {
        // Fixed seeds from 100 to 189 give the same 90 draws in every run, so the counts below
        // cannot fail by chance.
        title::Random::seed(uint64_t(100 + run));
        level();
        const int32_t mode = express().randMode;
        ++counts[mode];
        const auto& picture = *mode_->itemUIAr[0];
        const std::string& file = mode_->itemFileNameAr[size_t(listed()[0])];
        if (mode == HOClassExpress::kName) {
            EXPECT_TRUE(mode_->itemTextUIAr[0]->aktif);
            EXPECT_FALSE(picture.displayed);
        } else {
            EXPECT_TRUE(picture.displayed);
            const auto& source = mode == HOClassExpress::kSilhouette ? screen_->selectedDuzoAtlasSht : atlas_;
            EXPECT_EQ(picture.image->texture(), source->getTexture(file)) << mode;
        }
    }
    // An even split would be 30 each, and the bound is half of that. A presentation that never
    // came up reads as 0 here, because the map creates the missing entry.
    EXPECT_GT(counts[0], 15);
    EXPECT_GT(counts[1], 15);
    EXPECT_GT(counts[2], 15);
}

TEST_F(ExpressTest, AFindScoresFourHundredFliesToThePlaceAndRestartsTheItemClock) {
    // Any value other than 6 would do: it makes the restart of the clock visible at the end.
    screen_->gameDuration = 2.5;
    const int32_t first = listed()[0];
    tapItem(first);
    // The points are given at the tap, before the flight has even begun to play.
    EXPECT_EQ(title::ScoreManager::totalScore, 400);
    EXPECT_TRUE(mode_->itemTweening);
    seconds(0.5);
    const auto& sprite = mode_->itemDisplayAr[size_t(first)];
    seconds(0.3);
    EXPECT_TRUE(mode_->itemTweening);
    // The flight ends on the place whatever the presentation (the path's
    // last step falls within one frame of it).
    platform::gpu2d::Point last{0, 0};
    // The cap of 300 frames turns a flight that never ends into a failed check instead of an
    // endless loop. The position is taken before each frame because the last frame already parks
    // the sprite at x = -200.
    for (int n = 0; n < 300 && mode_->itemTweening; ++n) {
        last = {sprite->x(), sprite->y()};
        frames(1);
    }
    EXPECT_LT(std::hypot(last.x - 300.f, last.y - 900.f), 20.f) << last.x << "," << last.y;
    EXPECT_FALSE(mode_->itemTweening);
    EXPECT_DOUBLE_EQ(screen_->gameDuration, 6.0);
    EXPECT_FLOAT_EQ(sprite->x(), -200.f);
    EXPECT_EQ(entryOnShow(), 1);
}

TEST_F(ExpressTest, ADroppedItemStaysInTheSceneAndATapOnItIsAMiss) {
    const int32_t first = listed()[0];
    const float x = mode_->itemDisplayAr[size_t(first)]->x();
    screen_->gameDuration = -0.01;
    timeOut();
    EXPECT_DOUBLE_EQ(screen_->gameDuration, 6.0);
    // A found item is parked at -200; a dropped one must keep its position.
    EXPECT_FLOAT_EQ(mode_->itemDisplayAr[size_t(first)]->x(), x);
    EXPECT_EQ(title::ScoreManager::totalScore, 0);
    EXPECT_EQ(mode_->itemFoundCount, 0);
    EXPECT_EQ(entryOnShow(), 1);
    tapItem(first);
    EXPECT_EQ(mode_->missClickCount, 1);
    EXPECT_EQ(sound_->played, (std::vector<std::string>{"wrong_click"}));
}

TEST_F(ExpressTest, TapsOnAWaitingItemOrAFlyingOneAreMisses) {
    tapItem(listed()[3]);
    EXPECT_EQ(mode_->missClickCount, 1);
    tapItem(listed()[0]);
    ASSERT_EQ(mode_->itemFoundCount, 1);
    // The flight lasts more than 0.8 s, so at 0.1 s the item is still on its way.
    seconds(0.1);
    tapItem(listed()[0]);
    EXPECT_EQ(mode_->missClickCount, 1);  // the find reset the count
    EXPECT_EQ(sound_->played.back(), "wrong_click");
    EXPECT_EQ(mode_->itemFoundCount, 1);
}

TEST_F(ExpressTest, ALevelOfOnlyDropsCompletesWithoutPoints) {
    for (int n = 0; n < 15; ++n) timeOut();
    // Drops lower the number of items left just as finds do, so 15 of them finish the level.
    EXPECT_EQ(mode_->totalItems, 0);
    EXPECT_EQ(title::ScoreManager::totalScore, 0);
    EXPECT_EQ(windows_->shown, (std::vector<int32_t>{int32_t(TWindowState::ARCADE_LEVEL_COMPLETE)}));
}

TEST_F(ExpressTest, AMixedGameScoresOnlyItsFinds) {
    for (int k = 0; k < 15; ++k) {
        // Drops fall on k = 2, 5, 8, 11 and 14, which leaves 10 finds.
        if (k % 3 == 2) {
            timeOut();
            continue;
        }
        tapItem(express().currentItemIdx);
        // Lets the flight end, so that currentItemIdx names the next item when the loop reads it
        // again.
        seconds(3);
    }
    EXPECT_EQ(mode_->itemFoundCount, 10);
    EXPECT_EQ(title::ScoreManager::totalScore, 10 * 400);
    EXPECT_EQ(windows_->shown, (std::vector<int32_t>{int32_t(TWindowState::ARCADE_LEVEL_COMPLETE)}));
}

TEST_F(ExpressTest, ARestoredLevelShowsTheFirstItemNotDone) {
    std::vector<int32_t> saved(15);
    std::iota(saved.begin(), saved.end(), 0);
    // The save must be in place before level() runs. Three of the 15 entries are marked found, so
    // 12 remain and entry 3 is the first one open.
    saveLists(saved, {0, 1, 2});
    level();
    EXPECT_EQ(entryOnShow(), 3);
    EXPECT_EQ(mode_->totalItems, 12);
}

}  // namespace
