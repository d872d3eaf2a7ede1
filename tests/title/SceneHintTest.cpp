/*
 * Checks revealItem, which first zooms the scene back if needed, then picks an unfound entry on
 * show, spends the hint and makes the scene item wobble. While it wobbles the item is lifted above
 * its covers, and its old child index is kept so that it can be put back. The tests mark entries
 * as found to narrow the choice and step the manual clock to look at single moments of the wobble.
 */
#include "SceneTestFixture.h"

#include <set>

namespace {

// 20 degrees, the furthest the wobble tilts an item to either side.
constexpr double kTilt = M_PI / 9;

// Listed, in list order: cup 0 (under its cover 1), lamp 2, key 3 (on
// show), fan 4 and bell 5 (waiting).
const std::vector<SceneItem> kScene = {{"cup,nm", 100, 100}, {"cup,bg", 100, 100}, {"lamp,nm", 200, 100},
                                       {"key,nm", 300, 100}, {"fan,nm", 400, 100}, {"bell,nm", 100, 300}};

class SceneHintTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Item 1, the cover, is left out, so from there on list positions and item numbers differ:
        // entry 1 is the lamp, item 2.
        saveLists({0, 2, 3, 4, 5});
        startLevel(kScene, 5);
    }
    // Doubles the scene and shifts it. At rest the scale is 1 and x and y equal the pivot (300,
    // 400), which puts the content back where it was.
    void zoomIn() {
        zoom_->setPivotX(300);
        zoom_->setPivotY(400);
        zoom_->setX(200);
        zoom_->setY(380);
        zoom_->setScaleX(2);
        zoom_->setScaleY(2);
    }
    const std::shared_ptr<platform::gpu2d::Sprite>& item(int32_t idx) { return mode_->itemDisplayAr[size_t(idx)]; }
};

TEST_F(SceneHintTest, AtZoomOneNothingZoomsBackAndWithoutAReadyHintNothingIsShown) {
    screen_->hasHint = false;
    mode_->revealItem();
    EXPECT_FALSE(mode_->onScaleBack);
    EXPECT_FALSE(fenlow::Global::getInstance()._gpuDisplay->juggler().containsTweens(zoom_.get()));
    EXPECT_FALSE(mode_->revealedItem);
}

TEST_F(SceneHintTest, ZoomsBackBeforeAnyTestAndSpendsNoHintWhenEveryEntryOnShowIsFound) {
    zoomIn();
    screen_->hasHint = true;
    // Entries 3 and 4 are unfound but waiting, so they cannot be hinted at and no candidate is
    // left.
    for (size_t k = 0; k < 3; ++k) mode_->itemUIAr[k]->itemIsFound = true;
    mode_->revealItem();
    EXPECT_TRUE(mode_->onScaleBack);
    EXPECT_TRUE(screen_->hasHint) << "not spent";
    EXPECT_FALSE(mode_->revealedItem);
    seconds(0.2);
    frames(1);
    EXPECT_FALSE(mode_->onScaleBack);
    EXPECT_FLOAT_EQ(zoom_->scaleX(), 1);
    EXPECT_FLOAT_EQ(zoom_->scaleY(), 1);
    EXPECT_FLOAT_EQ(zoom_->x(), 300);
    EXPECT_FLOAT_EQ(zoom_->y(), 400);
}

TEST_F(SceneHintTest, OnlyAnUnfoundEntryOnShowIsHintedAndTheHintIsSpent) {
    mode_->itemUIAr[1]->itemIsFound = true;  // the lamp is in flight
    std::set<int32_t> hinted;
    // The pick varies, so many runs are needed to meet both candidates. No frame passes between
    // them, so the entries on show stay the same.
    for (int run = 0; run < 40; ++run) {
        screen_->hasHint = true;
        screen_->hintTimer = 7;
        mode_->revealItem();
        ASSERT_TRUE(mode_->revealedItem);
        hinted.insert(mode_->revealedItem->itemIdx);
        EXPECT_FALSE(screen_->hasHint);
        EXPECT_DOUBLE_EQ(screen_->hintTimer, 0);
        // Drops the wobble just started, so that the runs do not pile up animations on the same
        // items.
        fenlow::Global::getInstance()._gpuDisplay->juggler().purge();
    }
    // Entries 0 and 2 on show, as item numbers: the lamp is taken, and fan and bell wait.
    EXPECT_EQ(hinted, (std::set<int32_t>{0, 3}));
}

TEST_F(SceneHintTest, TheWobbleRaisesTheItemAboveItsCoversSwingsAndPutsItBack) {
    // Leaves the cup as the sole candidate, so the random pick is certain.
    mode_->itemUIAr[1]->itemIsFound = mode_->itemUIAr[2]->itemIsFound = true;
    // The child index before the hint; the item must return to it, or it would stay above its
    // cover.
    const int32_t place = zoom_->getChildIndex(item(0).get());
    screen_->hasHint = true;
    mode_->revealItem();
    ASSERT_EQ(mode_->revealedItem, mode_->itemHOAr[0]);
    seconds(0.3 - kFrame);
    EXPECT_NEAR(item(0)->scaleX(), 0.8, 0.02);
    EXPECT_EQ(zoom_->getChildIndex(item(0).get()), place) << "raised only once it has shrunk";
    frames(2);
    EXPECT_EQ(zoom_->getChildIndex(item(0).get()), zoom_->numChildren() - 1);
    EXPECT_EQ(mode_->revealedDisplayIdx, place);
    EXPECT_EQ(mode_->itemIdx, place);

    float lowest = 0, highest = 0;
    // Three seconds are sampled frame by frame, since the extremes of the swing fall between the
    // moments checked elsewhere.
    for (int f = 0; f < 60 * 3; ++f) {
        frames(1);
        lowest = std::min(lowest, item(0)->rotation());
        highest = std::max(highest, item(0)->rotation());
    }
    EXPECT_NEAR(lowest, -kTilt, 1e-3);
    EXPECT_NEAR(highest, kTilt, 1e-3);
    EXPECT_GT(item(0)->scaleX(), 1.3) << "swollen while it swings";

    // About 4.7 seconds after the hint began, the wobble has run out.
    seconds(1.4);
    EXPECT_FLOAT_EQ(item(0)->scaleX(), 1);
    EXPECT_FLOAT_EQ(item(0)->rotation(), 0);
    EXPECT_EQ(zoom_->getChildIndex(item(0).get()), place) << "back under its cover";
}

TEST_F(SceneHintTest, FindingTheHintedItemStopsTheWobbleAndKeepsItsTilt) {
    mode_->itemUIAr[1]->itemIsFound = mode_->itemUIAr[2]->itemIsFound = true;
    screen_->hasHint = true;
    mode_->revealItem();
    // Two seconds in, the item is in mid-swing, so it has a tilt that can be kept.
    seconds(2);
    tapItem(0);  // raised above its cover, it takes the tap itself
    ASSERT_TRUE(mode_->itemHOAr[0]->found);
    EXPECT_TRUE(mode_->getRevealedItem);
    const float tilt = item(0)->rotation();
    EXPECT_NE(tilt, 0.f);
    // Covers the pop alone; the flight that follows does turn the item.
    seconds(0.4);
    EXPECT_FLOAT_EQ(item(0)->rotation(), tilt) << "the pop does not turn it";
}

}  // namespace
