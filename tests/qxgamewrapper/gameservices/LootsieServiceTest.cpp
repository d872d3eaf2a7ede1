/*
 * Drives a LootsieService against a scripted native extension and a loop whose time is moved by
 * hand, and checks what reaches the native side, the debug log and the stage. The fixture sets up
 * the extension first; a test then calls start() with its own settings text, which creates the
 * service on the fixture's host and manager. From there time, game states and clicks are fed in,
 * and awards() turns the recorded native calls into short strings to compare. Tests without a
 * native side read the timer from the debug lines instead.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameServiceFixture.h"
#include "qxgamewrapper/gameservices/LootsieService.h"
#include "support/CaseName.h"
#include "support/services/ScriptedExtension.h"

using qxgamewrapper::gameservices::LootsieService;
using testsupport::ScriptedExtension;

namespace {

class LootsieServiceTest : public gameservices_test::GameServiceFixture {
protected:
    // Held by pointer so that a test can drop it before start() and run the service with no
    // extension behind it.
    std::unique_ptr<ScriptedExtension> native;
    std::shared_ptr<LootsieService> lootsie;

    void SetUp() override {
        GameServiceFixture::SetUp();
        native = std::make_unique<ScriptedExtension>("com.ovk.LootsieExtension");
        // Each native function gets a default-constructed Value as its scripted answer. A test
        // that needs an error calls native->fail() for that name afterwards.
        for (const char* name : {"initFunctionKey", "showAchievementFunctionKey", "showWebViewFunctionKey"})
            native->answer(name, platform::runtime::Value());
    }
    void TearDown() override {
        // Released in the reverse order of building: the service goes while the extension and the
        // base fixture are still there.
        lootsie.reset();
        native.reset();
        GameServiceFixture::TearDown();
    }

    // The lts text is a list of "name,value" entries separated by semicolons, such as
    // "id,k;timer,60000". The settings are stored before create() so that the new service finds
    // them.
    void start(const std::string& lts) {
        settings({{"lts", lts}});
        lootsie = LootsieService::create(host(), manager);
    }
    // The awards the native side received: "id/position".
    std::vector<std::string> awards() const {
        // Reads two arguments of every award call, so it relies on the service passing a position
        // even when that is empty: an award of "timer" at no position comes out as "timer/".
        std::vector<std::string> out;
        for (const auto& c : native->calls())
            if (c.name == "showAchievementFunctionKey") out.push_back(c.args[0].toText() + "/" + c.args[1].toText());
        return out;
    }
    using Awards = std::vector<std::string>;
    // Counts whole lines equal to this text. It shows that the timer fired when there is no
    // extension to record an award.
    size_t timerLines() const {
        return std::count(debugLines.begin(), debugLines.end(), "Lootsie:: onTimer - award achievement");
    }
};

}  // namespace

TEST_F(LootsieServiceTest, StartsTheLibraryWithTheKeyWithoutWritingItAndRegisters) {
    start("id,LK-53cr3t;timer,60000");
    ASSERT_EQ(native->count("initFunctionKey"), 1u);
    // The whole argument list is compared, so an extra argument next to the key would fail too.
    EXPECT_EQ(native->calls()[0].args, (std::vector<platform::runtime::Value>{platform::runtime::Value("LK-53cr3t")}));
    EXPECT_TRUE(neverLogged("LK-53cr3t"));
    EXPECT_TRUE(logged("Creating Lootsie Game Service"));
    EXPECT_TRUE(logged("Timer override: 60000"));
    ASSERT_EQ(manager.activeServices().size(), 1u);
    EXPECT_EQ(manager.activeServices()[0]->getName(), "lootsie");
}

TEST_F(LootsieServiceTest, WithoutAKeyTheStartCarriesNone) {
    start("timer,60000");
    ASSERT_EQ(native->count("initFunctionKey"), 1u);
    // A missing key means a start call with no argument at all, not one with an empty argument.
    EXPECT_TRUE(native->calls()[0].args.empty());
}

TEST_F(LootsieServiceTest, AwardsTimerEveryPeriodInEveryState) {
    start("id,k;timer,60000");
    // One millisecond short of the 60000 period nothing may be awarded; the next step lands
    // exactly on it.
    loop.advanceMs(59999);
    EXPECT_TRUE(awards().empty());
    loop.advanceMs(1);
    // The state changes between two awards and must not restart or stop the timer: the second
    // award is due at 120000 in all.
    lootsie->receiveGameState("playing");
    loop.advanceMs(60000);
    EXPECT_EQ(awards(), (Awards{"timer/", "timer/"}));
    EXPECT_TRUE(logged("Lootsie:: onTimer - award achievement"));
}

TEST_F(LootsieServiceTest, APauseHoldsTheTimerAndTheResumeWaitsAFullPeriod) {
    start("timer,60000");
    loop.advanceMs(10000);
    lootsie->toggleTimer(false);
    // 10000 of the 60000 had run before the pause. If the resume kept the remaining 50000, an
    // award would show up within the 59999 that follow it.
    loop.advanceMs(30000);
    lootsie->toggleTimer(true);
    loop.advanceMs(59999);
    EXPECT_TRUE(awards().empty());
    loop.advanceMs(1);
    EXPECT_EQ(awards(), (Awards{"timer/"}));
}

TEST_F(LootsieServiceTest, WithoutItsNativeSideTheTimerAndTheButtonStillWork) {
    // Has to happen before start(), so that the service is created with no extension to talk to.
    native.reset();
    start("id,k;timer,60000");
    EXPECT_TRUE(lootsie->timerRunning());
    loop.advanceMs(60000);
    EXPECT_EQ(timerLines(), 1u);
    lootsie->toggleTimer(false);
    loop.advanceMs(60000);
    // Still one line after another full period, so the stopped timer did not fire.
    EXPECT_EQ(timerLines(), 1u);
    lootsie->toggleTimer(true);
    EXPECT_TRUE(lootsie->timerRunning());
    lootsie->receiveGameState("main_menu");
    ASSERT_TRUE(lootsie->storeButton().shown(stage.get()));
    click(lootsie->storeButton());
    // The click clears the count even though no native side can open the web view.
    EXPECT_EQ(lootsie->storeButton().count(), "0");
    EXPECT_TRUE(logged("Lootsie: Opening Web View"));
}

namespace {

struct PeriodCase {
    std::string lts;
    double period;
};

class LootsiePeriod : public LootsieServiceTest, public testing::WithParamInterface<PeriodCase> {};

}  // namespace

// Digits in front of other text count, so "45000ms" gives 45000. Zero, a negative number, a word
// or an empty value fall back to 120000, the same period as with no timer entry, and the timer
// runs in each case.
TEST_P(LootsiePeriod, ComesFromTheTimersLeadingWholeNumberAboveZero) {
    start(GetParam().lts);
    EXPECT_EQ(lootsie->timerPeriod(), GetParam().period);
    EXPECT_TRUE(lootsie->timerRunning());
}

// The settings texts hold commas and a minus sign, which GoogleTest does not accept in a test
// name, so case_name::word makes the name from them.
INSTANTIATE_TEST_SUITE_P(Settings, LootsiePeriod,
                         testing::Values(PeriodCase{"id,k", 120000}, PeriodCase{"timer,60000", 60000},
                                         PeriodCase{"timer,0", 120000}, PeriodCase{"timer,abc", 120000},
                                         PeriodCase{"timer,45000ms", 45000}, PeriodCase{"timer,-5", 120000},
                                         PeriodCase{"timer,", 120000}),
                         [](const testing::TestParamInfo<PeriodCase>& info) { return case_name::word(info.param.lts); });

// Both calls go through the manager, so this also shows that the registered service is reached.
// The grant passes its own id on, while the level_end state awards the fixed id levelComplete.
TEST_F(LootsieServiceTest, LevelEndAwardsTheGrantThenLevelComplete) {
    start("id,k");
    manager.grantAchievement("level_end");
    manager.receiveGameState("level_end");
    EXPECT_EQ(awards(), (Awards{"level_end/", "levelComplete/"}));
    EXPECT_TRUE(logged("Lootsie:: grantAchievement - level_end"));
    EXPECT_TRUE(logged("Lootsie:: receiveGameState - award levelComplete"));
}

// The location changes only what the service reports and logs; the second argument of the award
// stays empty.
TEST_F(LootsieServiceTest, RecordsTheLocationWordButAwardsWithAnEmptyPosition) {
    start("location,topRight");
    EXPECT_EQ(lootsie->lootsieDisplayLocation(), LootsieService::TOP_RIGHT_POSITION);
    EXPECT_TRUE(logged("Display at location: topRight"));
    lootsie->grantAchievement("firstFind");
    EXPECT_EQ(awards(), (Awards{"firstFind/"}));
}

TEST_F(LootsieServiceTest, StoreButtonStandsOnTopOnlyAtTheMainMenu) {
    start("id,k");
    // Added after the service exists, so the button has to be placed above a sprite that came
    // later than the service.
    stage->addChild(std::make_shared<platform::runtime::Sprite>());
    EXPECT_EQ(lootsie->storeButton().count(), "1");
    lootsie->receiveGameState("main_menu");
    click(lootsie->storeButton());
    EXPECT_EQ(lootsie->storeButton().count(), "0");
    EXPECT_EQ(native->count("showWebViewFunctionKey"), 1u);
    stage->addChild(std::make_shared<platform::runtime::Sprite>());
    lootsie->receiveGameState("main_menu");
    EXPECT_EQ(lootsie->storeButton().count(), "1");
    // Two sprites and one button: showing the button a second time moved it and did not add
    // another. Index 2 is the top of three.
    EXPECT_EQ(stage->numChildren(), 3);
    EXPECT_EQ(stage->getChildIndex(lootsie->storeButton().view()), 2);
    lootsie->receiveGameState("game_start");
    EXPECT_FALSE(lootsie->storeButton().shown(stage.get()));
    EXPECT_EQ(stage->numChildren(), 2);
}

TEST_F(LootsieServiceTest, AchievementsOpenTheWebViewAndTheRestDoesNothing) {
    start("id,k");
    // Drops the start call, so the names compared below come only from the calls made here.
    native->clearCalls();
    lootsie->displayAchievements();
    lootsie->openOverlay();
    lootsie->displayScoreboard("ArcadeHighscore");
    lootsie->hideScoreboard();
    lootsie->submitScore("ArcadeHighscore", 10);
    EXPECT_EQ(native->callNames(), (std::vector<std::string>{"showWebViewFunctionKey"}));
    EXPECT_FALSE(lootsie->hasAchievement("timer"));
    EXPECT_FALSE(lootsie->disableAds());
}

TEST_F(LootsieServiceTest, AFailingNativeCallGoesNoFurther) {
    // Replaces the plain answer given in SetUp with an error for this one function.
    native->fail("showAchievementFunctionKey", "no reward today");
    start("id,k");
    EXPECT_NO_THROW(lootsie->grantAchievement("level_end"));
    EXPECT_NO_THROW(loop.advanceMs(120000));
    // One call from the grant and one from the timer at its default 120000: the first error
    // neither escapes nor stops later awards.
    EXPECT_EQ(native->count("showAchievementFunctionKey"), 2u);
}
