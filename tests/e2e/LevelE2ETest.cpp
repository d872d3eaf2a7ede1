// A title module run headless plays its first arcade level as a player
// would: PLAY on the title screen, the help page, the clock running on the
// manual clock, wrong taps up to the penalty, the hint, the pause window,
// and the host's pause saving the running level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TitleE2E.h"
#include "platform/runtime/Dynamic.h"

namespace {

using platform::runtime::Value;

constexpr const char* kStore = "Selvane_Tovrel";
constexpr double kFullClock = 120;  // an ordinary arcade level

class LevelE2E : public TitleE2E<> {
protected:
    void SetUp() override {
        // One profile, slot 1, active: PLAY leads straight to the arcade.
        startTitle(std::string(QX_APP_DIR) + "/gameselvane.so", SavedPlayer(kStore, "Tess"));
    }

    Value node(const std::string& name) {
        auto n = driver_->findNode(name);
        return n ? *n : Value();
    }
    bool shown(const std::string& name) {
        const Value n = node(name);
        return n.isObject() && n.get("visible").toBool();
    }
    // Frames of play, counted towards the clock.
    void play(int n) {
        ASSERT_TRUE(driver_->frames(n));
        played_ += n;
    }
    void hostPause() {
        auto hooks = session_->loader().getDefinition("tamrow.Main");
        ASSERT_TRUE(hooks);
        hooks->call("onGamePausing", {});
    }
    double savedClock() { return driver_->store(kStore).get("gameDurationArcade").at(0).toNumber(); }

    int played_ = 0;
};

TEST_F(LevelE2E, AnArcadeLevelRunsItsClockPenaltyHintAndPauseAndSavesOnTheHostPause) {
    ASSERT_TRUE(driver_->waitText("PLAY!", 900)) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(60));
    ASSERT_TRUE(driver_->tapText("PLAY!")) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(30));
    ASSERT_TRUE(driver_->tapText("PLAY!")) << "the arcade window's button: " << driver_->lastError();

    // The level loads behind the fade and opens its help page.
    ASSERT_TRUE(driver_->waitText("Got it!", 900)) << driver_->lastError();
    ASSERT_TRUE(node("zoomContainer").isObject());
    ASSERT_TRUE(driver_->frames(30));
    const Value fullMask = node("time_fill");
    ASSERT_TRUE(fullMask.isObject());
    ASSERT_TRUE(driver_->tapText("Got it!")) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(2));
    ASSERT_FALSE(shown("_blackScreen")) << "the help page has closed";
    ASSERT_TRUE(driver_->findText("HINT!")) << "a new game starts with the hint ready";

    // The clock runs: ten seconds.
    play(600);

    // Wrong taps on an empty stretch of the scene; the penalty veil comes
    // at the fifth miss in a row (the first tap may find an item there).
    bool penalty = false;
    for (int tap = 0; tap < 8 && !penalty; ++tap) {
        ASSERT_TRUE(driver_->tap(40.f, 40.f));
        played_ += 2;  // a tap is a down frame and an up frame
        play(20);
        penalty = shown("penaltyQuad");
    }
    EXPECT_TRUE(penalty) << "no penalty after eight misses";
    EXPECT_TRUE(driver_->findText("Please be careful when tapping!"));
    play(240);  // the penalty (3 s) ends on time
    EXPECT_FALSE(shown("penaltyQuad"));

    // The hint glass spends the hint: its label goes.
    ASSERT_TRUE(driver_->tap(467.f + 30.f, 855.f + 30.f));
    played_ += 2;
    play(2);
    EXPECT_FALSE(driver_->findText("HINT!"));

    // The pause area opens the pause window; the clock stands behind it.
    ASSERT_TRUE(driver_->tap(15.f + 30.f, 857.f + 30.f));
    played_ += 1;  // the down frame still ran
    ASSERT_TRUE(driver_->waitText("Resume", 30)) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(600));

    // The host pauses the title: the running level is saved as it stands.
    hostPause();
    ASSERT_TRUE(driver_->frames(2));
    const Value saved = driver_->store(kStore);
    EXPECT_EQ(saved.get("currentLevelArcade").at(0).toInt(), 1);
    const double clock = savedClock();
    EXPECT_NEAR(clock, kFullClock - played_ / 60.0, 0.1) << "ran " << played_ << " frames";
    EXPECT_TRUE(shown("_blackScreen")) << "the pause window stays";

    // Back from the host's pause the level still waits behind its window,
    // its clock held.
    auto hooks = session_->loader().getDefinition("tamrow.Main");
    hooks->call("onGameResumed", {});
    ASSERT_TRUE(driver_->frames(10));
    EXPECT_TRUE(driver_->findText("Resume"));
    EXPECT_EQ(driver_->store(kStore).get("currentLevelArcade").at(0).toInt(), 1);
    EXPECT_NEAR(savedClock(), clock, 1e-9);

    // Three Escapes win the level, the pause window open or not: the result
    // window opens, the time bonus is added and the next level is recorded.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_->key("Escape")) << driver_->lastError();
    ASSERT_TRUE(driver_->waitText("Next Level", 60)) << driver_->lastError();
    const Value won = driver_->store(kStore);
    EXPECT_EQ(won.get("currentLevelArcade").at(0).toInt(), 2);
    EXPECT_GE(won.get("scoreArcade").at(0).toInt(), int64_t(std::floor((clock - 0.2) * 20)))
        << "twenty points a second left";
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

}  // namespace
