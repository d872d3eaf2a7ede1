/*
 * Drives a fade from one screen to another frame by frame, once for each of three titles. A fade
 * blackens an overlay over ten frames, swaps the screens in the eleventh, waits under full cover
 * until the new screen is ready, then clears over twelve ready frames. Sound volumes, the loading
 * text, the advert check and the back key are observed along that same course. The frame counts in
 * the tests depend on each other, so a change to the fade length moves them together.
 */
#include "TitleEngineFixture.h"

#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextField.h"
#include "platform/runtime/KeyboardEvent.h"

using title::TitleId;

namespace {

class GameFadeTest : public TitleEngineFixture, public testing::WithParamInterface<TitleId> {
protected:
    void SetUp() override {
        TitleEngineFixture::SetUp();
        startRoot(GetParam());
    }
    bool fading() { return global()._onFade; }
    fenlow::screen::Screen* current() { return fenlow::gameEngine::getInstance()._currentScreen; }
    // Opacity of the loading overlay: 1 hides the screens completely, 0 leaves them in full view.
    float cover() { return game_->_loading->alpha(); }

    // Starts out not ready, so a fade to it stops at full cover until the test sets ready.
    TestScreen target_;
};

TEST_P(GameFadeTest, SwitchesInTheEleventhFrameAndEndsInTheTwelfthReadyFrame) {
    game_->fadeToScreen(&target_);
    EXPECT_TRUE(game_->_loading->visible());
    for (int f = 1; f <= 10; ++f) {
        frame();
        ASSERT_EQ(target_.starts, 0) << "frame " << f;
        ASSERT_EQ(idle_.kills, 0) << "frame " << f;
    }
    EXPECT_FLOAT_EQ(cover(), 1.f);
    frame();  // the 11th
    EXPECT_EQ(idle_.kills, 1);
    EXPECT_EQ(target_.starts, 1);
    EXPECT_EQ(current(), &target_);

    // Frames in which the new screen is not ready hold the overlay black.
    frames(7);
    EXPECT_TRUE(fading());
    EXPECT_FLOAT_EQ(cover(), 1.f);

    target_.ready = true;
    // Only ready frames count here; the seven spent waiting do not shorten the twelve.
    frames(11);
    EXPECT_TRUE(fading());
    frame();  // the 12th ready frame
    EXPECT_FALSE(fading());
    EXPECT_FALSE(game_->_loading->visible());
    EXPECT_FLOAT_EQ(cover(), 0.f);
    EXPECT_EQ(target_.starts, 1);
    EXPECT_EQ(idle_.kills, 1);
}

TEST_P(GameFadeTest, VolumesFollowTheRatioTowardsTheTargets) {
    game_->fadeToScreen(&target_, 0.5, 0.8);
    for (int f = 1; f <= 11; ++f) {
        frame();
        // Frame 1 gives 0.9 and frame 10 gives 0. Frame 11, the switch, would give -0.1 without
        // the clamp.
        const double ratio = std::max(0.0, (10 - f) / 10.0);
        ASSERT_NEAR(sound_->music, 0.5 * ratio, 1e-9) << "fade-out frame " << f;
        ASSERT_NEAR(sound_->sfx, 0.8 * ratio, 1e-9) << "fade-out frame " << f;
        ASSERT_NEAR(cover(), 1.0 - ratio, 1e-6) << "fade-out frame " << f;
    }
    frame();  // not ready: still silent
    EXPECT_DOUBLE_EQ(sound_->music, 0.0);
    target_.ready = true;
    for (int f = 1; f <= 12; ++f) {
        frame();
        // The first ready frame still gives 0 and the 11th gives 1. The 12th is clamped to 1 and
        // ends the fade.
        const double ratio = std::min(1.0, (f - 1) / 10.0);
        ASSERT_NEAR(sound_->music, 0.5 * ratio, 1e-9) << "fade-in frame " << f;
        ASSERT_NEAR(sound_->sfx, 0.8 * ratio, 1e-9) << "fade-in frame " << f;
    }
    EXPECT_FALSE(fading());
    EXPECT_DOUBLE_EQ(sound_->music, 0.5);
}

TEST_P(GameFadeTest, MutedTitleStaysSilentThroughAFade) {
    global().Mute(true);
    target_.ready = true;
    game_->fadeToScreen(&target_);
    // A whole fade to a ready screen takes 11 + 12 = 23 frames, so 30 cover it and some frames
    // after it.
    for (int f = 0; f < 30; ++f) {
        frame();
        ASSERT_DOUBLE_EQ(sound_->music, 0.0);
        ASSERT_DOUBLE_EQ(sound_->sfx, 0.0);
    }
    EXPECT_FALSE(fading());
    EXPECT_TRUE(global().Mute());
}

TEST_P(GameFadeTest, ARequestDuringAFadeIsDroppedAndKeepsTheAdvertCheck) {
    title::AdsClass::onCheckConnection = true;
    game_->fadeToScreen(&target_);
    EXPECT_FALSE(title::AdsClass::onCheckConnection) << "an accepted request cancels the pending check";
    frames(3);
    TestScreen other;
    title::AdsClass::onCheckConnection = true;
    game_->fadeToScreen(&other);
    EXPECT_TRUE(title::AdsClass::onCheckConnection) << "a dropped request leaves the check alone";
    frames(8);  // the 11th frame of the first request
    EXPECT_EQ(target_.starts, 1);
    EXPECT_EQ(other.starts, 0);
    target_.ready = true;
    frames(30);
    EXPECT_EQ(other.starts, 0);
    EXPECT_EQ(current(), &target_);
}

TEST_P(GameFadeTest, ALostContextLetsCaldrinRestartAFade) {
    const bool restarts = GetParam() == TitleId::Caldrin;
    game_->fadeToScreen(&target_);
    frames(5);
    global()._isHandlingLostContext = true;
    TestScreen other;
    game_->fadeToScreen(&other);
    // Eleven frames reach the switch of a restarted fade. Without a restart the first fade, five
    // frames in, needs only six of them.
    frames(11);
    EXPECT_EQ(other.starts, restarts ? 1 : 0);
    EXPECT_EQ(target_.starts, restarts ? 0 : 1);
}

TEST_P(GameFadeTest, AFadeToTheSameScreenKillsAndStartsIt) {
    game_->fadeToScreen(&target_);
    target_.ready = true;
    frames(30);
    ASSERT_FALSE(fading());
    game_->fadeToScreen(&target_);
    frames(11);
    EXPECT_EQ(target_.kills, 1);
    EXPECT_EQ(target_.starts, 2);
    EXPECT_EQ(current(), &target_);
}

TEST_P(GameFadeTest, UpdateRunsEveryFrameAlsoDuringAFade) {
    frames(3);
    EXPECT_EQ(idle_.updates, 3);
    game_->fadeToScreen(&target_);
    frames(10);
    EXPECT_EQ(idle_.updates, 13);
    // The first of these five is the switching frame, which leaves four updates for the target.
    frames(5);  // target current, not ready
    EXPECT_EQ(target_.updates, 4);
}

TEST_P(GameFadeTest, LoadingTextBreaksLinesWhereTheTitleDoes) {
    // The string holds a backslash and the letter n, not a line break. Caldrin shows both
    // characters as they are.
    game_->setLoadingText("Level\\n12");
    const bool breaks = GetParam() != TitleId::Caldrin;
    EXPECT_EQ(game_->_loading2->text(), breaks ? "Level\n12" : "Level\\n12");
    game_->fadeToScreen(&target_);
    target_.ready = true;
    frames(23);
    EXPECT_EQ(game_->_loading2->text(), "Now Loading...") << "the end of a fade restores the default";
}

TEST_P(GameFadeTest, BackKeyIsKeptFromLeavingOutsideAFadeOnly) {
    // The same key is sent twice. Outside a fade the screen receives it; during the fade its key
    // list must not grow.
    platform::runtime::KeyInput back;
    back.keyCode = platform::runtime::kKeyBack;
    EXPECT_FALSE(nativeStage_->dispatchKey(back)) << "suppressed outside a fade";
    ASSERT_EQ(idle_.keys.size(), 1u);
    EXPECT_EQ(uint32_t(idle_.keys[0]), platform::runtime::kKeyBack);
    game_->fadeToScreen(&target_);
    EXPECT_TRUE(nativeStage_->dispatchKey(back)) << "not suppressed during a fade";
    EXPECT_EQ(idle_.keys.size(), 1u);
}

TEST_P(GameFadeTest, TheRootLeavesTheStageWhenDisposed) {
    frames(2);
    ASSERT_EQ(idle_.updates, 2);
    game_->dispose();
    frames(30);
    EXPECT_EQ(idle_.updates, 2);
}

INSTANTIATE_TEST_SUITE_P(Titles, GameFadeTest, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

}  // namespace
