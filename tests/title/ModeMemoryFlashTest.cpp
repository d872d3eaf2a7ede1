/*
 * Tests the memory flash mode, where listed items start out hidden and come into the scene one by
 * one under a white flash. Set-up puts the white quad and the start text on the main layer by hand
 * and then starts a level of ten. The start tap sets off a timed chain: flash, newcomer appears,
 * wait for the find, next flash. The tests step the clock to moments just before and after those
 * events, and check that decoys and covers stay put and that only the newcomer can be found.
 */
#include "ModeTestFixture.h"

using title::ConstClass;
using title::HOClassMemoryFlash;
using title::TGlobalClass;
using title::TWindowState;

namespace {

class MemoryFlashTest : public ModeFixture {
protected:
    // The quad and the start text have to exist before the chain runs, because its steps show,
    // fade and hide them through the screen object.
    void SetUp() override {
        ModeFixture::SetUp();
        TGlobalClass::gameMode = ConstClass::MEMORYFLASH_MODE;
        windowLayer();
        auto& layer = *fenlow::Global::getInstance()._gameS;
        screen_->whiteQuad = std::make_shared<platform::gpu2d::Quad>(600.f, 824.f, 0xFFFFFF);
        screen_->whiteQuad->setAlpha(0);
        screen_->whiteQuad->setVisible(false);
        // The quad covers a large part of the scene, so it must not take the taps meant for items
        // below it.
        screen_->whiteQuad->setTouchable(false);
        layer.addChild(screen_->whiteQuad);
        screen_->startText = std::make_shared<title::ExtendTextField>(400, 100, "start");
        screen_->startText->setX(100);
        screen_->startText->setY(850);
        layer.addChild(screen_->startText);
        screen_->MAX_ITEMS = 10;
        screen_->currentLevelArcade = 3;
        start<HOClassMemoryFlash>(scene_, 10);
    }
    HOClassMemoryFlash& flash() { return static_cast<HOClassMemoryFlash&>(*mode_); }
    bool shown(int32_t idx) const { return mode_->itemDisplayAr[size_t(idx)]->visible(); }
    // Stops at index 29, before the two covers, so what it returns are exactly the decoys. It
    // needs a scene of at least 30 items.
    std::vector<int32_t> visibleUnlisted() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 30; ++i)
            if (shown(i) && !mode_->itemHOAr[size_t(i)]->listed) out.push_back(i);
        return out;
    }
    // 30 findable items, then two covers.
    std::vector<SceneItem> scene_ = gridScene(30, 2);
};

TEST_F(MemoryFlashTest, SetUpShowsFiveDecoysAndTheCoversOnly) {
    EXPECT_EQ(visibleUnlisted().size(), 5u);
    for (int32_t i : listed()) EXPECT_FALSE(shown(i)) << i;
    EXPECT_TRUE(shown(30));
    EXPECT_TRUE(shown(31));
    for (const auto& entry : mode_->itemUIAr) {
        EXPECT_FALSE(entry->image->visible());
        // The entries count as displayed although nothing is drawn for them, since this mode does
        // not show the player what to look for.
        EXPECT_TRUE(entry->displayed);
    }
    ASSERT_TRUE(flash().itemsFoundText);
    EXPECT_FALSE(flash().itemsFoundText->visible());
}

TEST_F(MemoryFlashTest, BeforeTheStartTapTapsDoNothing) {
    const int32_t decoy = visibleUnlisted().front();
    tapItem(decoy);
    tapItem(30);
    // Neither a sound nor a miss: before the start, taps are ignored rather than punished.
    EXPECT_TRUE(sound_->played.empty());
    EXPECT_EQ(mode_->missClickCount, 0);
}

// Brackets each event between two checks. The first item comes in between 0.35 and 0.45 s after
// the start tap, and the second between 2.0 and 2.2 s after the first is found.
TEST_F(MemoryFlashTest, TheChainBringsEachItemInOnItsTimes) {
    HOClassMemoryFlash::bonusTouch();
    EXPECT_FALSE(screen_->startText->visible());
    EXPECT_TRUE(flash().itemsFoundText->visible());
    EXPECT_TRUE(screen_->whiteQuad->visible());
    ASSERT_GE(listed().size(), 2u);
    const int32_t first = listed()[0], second = listed()[1];
    seconds(0.35);
    EXPECT_FALSE(shown(first));
    seconds(0.1);  // 0.45 s
    EXPECT_TRUE(shown(first));
    EXPECT_EQ(screen_->memory2ItemCount, 1);
    EXPECT_GT(screen_->whiteQuad->alpha(), 0.8f);  // at full white a moment ago
    seconds(0.45);  // 0.9 s: the white has faded out
    EXPECT_FALSE(screen_->whiteQuad->visible());
    // The second item waits for the find and not for the clock, so it must still be hidden here.
    EXPECT_FALSE(shown(second));

    tapItem(first);
    ASSERT_EQ(mode_->itemFoundCount, 1);
    seconds(2.0);
    EXPECT_FALSE(shown(second));
    // The next flash may already be rising at this moment, so the check rules out only a nearly
    // full white.
    EXPECT_FALSE(screen_->whiteQuad->visible() && screen_->whiteQuad->alpha() > 0.9f);
    seconds(0.2);  // 2.2 s after the find
    EXPECT_TRUE(shown(second));
    EXPECT_TRUE(screen_->whiteQuad->visible());
    seconds(0.4);  // 2.6 s
    EXPECT_FALSE(screen_->whiteQuad->visible());
    // The found item stays in the scene at its size.
    EXPECT_TRUE(shown(first));
    EXPECT_FLOAT_EQ(mode_->itemDisplayAr[size_t(first)]->scaleX(), 1.f);
}

TEST_F(MemoryFlashTest, TheChainWaitsWhileItsSlotIsPausedAndEndsWhenTheLevelDoes) {
    HOClassMemoryFlash::bonusTouch();
    seconds(0.2);
    // Paused at 0.2 s, before the first item is due. The full second that follows would bring it
    // in if the chain ran on; after resuming, 0.3 s more is enough.
    screen_->memory2Tween->pause();
    seconds(1.0);
    EXPECT_FALSE(shown(listed()[0]));
    screen_->memory2Tween->resume();
    seconds(0.3);
    EXPECT_TRUE(shown(listed()[0]));
    seconds(0.5);
    ASSERT_FALSE(screen_->whiteQuad->visible());
    // A step still due after the level's end does nothing.
    screen_->ready = false;
    // Calls the step by hand with the level marked as not ready, in place of a delayed call that
    // arrives late.
    HOClassMemoryFlash::bonusFlash();
    EXPECT_FALSE(screen_->whiteQuad->visible());
}

TEST_F(MemoryFlashTest, ItemTapsOtherThanTheNewcomerAreMissesWithoutPenalty) {
    HOClassMemoryFlash::bonusTouch();
    seconds(1);
    // A marker value that lets the check below notice any change made by the ordinary miss
    // handling.
    mode_->soundDadar = 3;
    const int32_t decoy = visibleUnlisted().front();
    for (int n = 0; n < 6; ++n) tapItem(decoy);
    tapItem(30);
    // Six taps on the decoy and one on the cover.
    EXPECT_EQ(mode_->missClickCount, 7);
    EXPECT_EQ(mode_->soundDadar, 3);  // the level screen's miss handler never ran
    EXPECT_TRUE(mode_->missClick);
    EXPECT_EQ(std::count(sound_->played.begin(), sound_->played.end(), "wrong_click"), 7);
    EXPECT_EQ(mode_->itemFoundCount, 0);
}

TEST_F(MemoryFlashTest, AHintPointsOnlyAtTheItemThatWaits) {
    HOClassMemoryFlash::bonusTouch();
    seconds(1);
    tapItem(listed()[0]);
    seconds(1);
    screen_->hasHint = true;
    mode_->revealItem();
    // One second after the find the next item is still hidden, so the hint must not be used up. At
    // 2.5 s it is in the scene and the same call spends the hint.
    EXPECT_TRUE(screen_->hasHint);  // nothing waits between a find and the next flash
    seconds(1.5);
    ASSERT_TRUE(shown(listed()[1]));
    mode_->revealItem();
    EXPECT_FALSE(screen_->hasHint);
    ASSERT_TRUE(mode_->revealedItem);
    EXPECT_EQ(mode_->revealedItem->itemIdx, listed()[1]);
}

TEST_F(MemoryFlashTest, AWholeGameEndsWithNoFlashAfterTheLastFind) {
    const std::vector<int32_t> decoys = visibleUnlisted();
    HOClassMemoryFlash::bonusTouch();
    EXPECT_EQ(flash().itemsFoundText->text(), title::HOClassMemory::counterText(0, 10));
    seconds(1);
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(shown(listed()[size_t(k)])) << k;
        tapItem(listed()[size_t(k)]);
        // Longer than the roughly 2.2 s until the next item is in, so the check at the top of the
        // loop finds it visible.
        seconds(2.6);
        // The counter rises once the found item has popped.
        EXPECT_EQ(flash().itemsFoundText->text(), title::HOClassMemory::counterText(k + 1, 10));
    }
    EXPECT_EQ(flash().itemsFoundText->text(), title::HOClassMemory::counterText(10, 10));
    EXPECT_EQ(title::ScoreManager::totalScore, 10 * 200);
    // A flash after the last find would have tried to bring in an eleventh item.
    EXPECT_EQ(screen_->memory2ItemCount, 10);
    EXPECT_FALSE(screen_->whiteQuad->visible());
    EXPECT_EQ(windows_->shown, (std::vector<int32_t>{int32_t(TWindowState::ARCADE_LEVEL_COMPLETE)}));
    // The decoys never changed.
    EXPECT_EQ(visibleUnlisted(), decoys);
}

TEST_F(MemoryFlashTest, ASceneShortOfDecoysShowsThoseItHas) {
    // The level from SetUp has to go first, as this test needs a smaller scene.
    mode_->Kill();
    mode_.reset();
    start<HOClassMemoryFlash>(gridScene(12, 1), 10);
    int32_t visible = 0;
    // Loops to 12 itself because visibleUnlisted would read past the end of this scene. Of 12
    // findable items 10 are listed, so only 2 are left to serve as decoys instead of five.
    for (int32_t i = 0; i < 12; ++i) visible += shown(i) && !mode_->itemHOAr[size_t(i)]->listed;
    EXPECT_EQ(visible, 2);
}

}  // namespace
