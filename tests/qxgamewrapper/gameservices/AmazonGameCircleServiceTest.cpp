/*
 * Checks how the Game Circle provider turns host settings and game calls into client calls. A test
 * calls start(), which loads the agc text and then creates the service with a factory that records
 * the requested features and hands back a scripted client. Calls on the service end up as entries
 * in the fixture's journal, while the service's own messages are read through logged(). The
 * parameterised suites cover feature selection and single calls; the plain tests cover readiness
 * events and a missing client.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameServiceFixture.h"
#include "qxgamewrapper/gameservices/AmazonGameCircleService.h"
#include "support/CaseName.h"

using fakes::Journal;
using gameservices_test::ScriptedGameCircle;
using qxgamewrapper::gameservices::AmazonGameCircleService;
using qxgamewrapper::gameservices::IGameCircleClient;

namespace {

class GameCircleTest : public gameservices_test::GameServiceFixture {
protected:
    std::shared_ptr<ScriptedGameCircle> client = std::make_shared<ScriptedGameCircle>(journal);
    // One entry for each run of the factory, so the size tells how often a client was asked for
    // and the content which features were requested.
    std::vector<std::vector<std::string>> createdWith;
    std::shared_ptr<AmazonGameCircleService> gameCircle;

    void start(const std::string& agc) {
        // The settings must be loaded before create(), because the factory receives its feature
        // list during that call.
        settings({{"agc", agc}});
        gameCircle = AmazonGameCircleService::create(
            [this](const std::vector<std::string>& features) -> std::shared_ptr<IGameCircleClient> {
                createdWith.push_back(features);
                return client;
            },
            manager);
    }
};

struct FeatureCase {
    std::string agc;
    std::vector<std::string> features;
};

class GameCircleFeatures : public GameCircleTest, public testing::WithParamInterface<FeatureCase> {};

}  // namespace

TEST_P(GameCircleFeatures, ComeFromTheSettingsWordsInAFixedOrder) {
    start(GetParam().agc);
    ASSERT_EQ(createdWith.size(), 1u);
    EXPECT_EQ(createdWith[0], GetParam().features);
    std::string joined;
    for (const auto& f : GetParam().features) joined += (joined.empty() ? "" : ",") + f;
    EXPECT_TRUE(logged("Creating game circle with features:" + joined));
}

// Letter case and word order in the setting do not matter: "Leaderboards ACHIEVEMENTS" still gives
// Achievements first. Text without a feature word gives an empty list, yet the factory still runs
// once.
INSTANTIATE_TEST_SUITE_P(
    Settings, GameCircleFeatures,
    testing::Values(FeatureCase{"Leaderboards ACHIEVEMENTS", {"Achievements", "Leaderboards"}},
                    FeatureCase{"whisperSync;achievements;leaderboards", {"Achievements", "Leaderboards", "Whispersync"}},
                    FeatureCase{"whispersync", {"Whispersync"}}, FeatureCase{"scores only", {}},
                    FeatureCase{"", {}}),
    [](const testing::TestParamInfo<FeatureCase>& info) { return case_name::word(info.param.agc); });

namespace {

struct CallCase {
    std::string name;
    std::function<void(AmazonGameCircleService&)> call;
    Journal reached;
};

class GameCircleCalls : public GameCircleTest, public testing::WithParamInterface<CallCase> {};

}  // namespace

TEST_P(GameCircleCalls, PassTheGamesIdsUnchanged) {
    start("achievements,leaderboards");
    GetParam().call(*gameCircle);
    EXPECT_EQ(journal, GetParam().reached);
}

// Scores lose their fraction instead of being rounded, so 1234.9 arrives as 1234, and NaN arrives
// as 0. The leaderboard id is dropped when showing, since showLeaderboards() takes none.
INSTANTIATE_TEST_SUITE_P(
    Calls, GameCircleCalls,
    testing::Values(
        CallCase{"AnyLeaderboardShowsAll", [](auto& g) { g.displayScoreboard("ExtrasHighscore"); },
                 {"gameCircle.showLeaderboards()"}},
        CallCase{"ScoreAsAWholeNumber", [](auto& g) { g.submitScore("ArcadeHighscore", 1234.9, "x"); },
                 {"gameCircle.submitScore(ArcadeHighscore,1234)"}},
        CallCase{"NotANumberScoresZero", [](auto& g) { g.submitScore("ArcadeHighscore", std::nan("")); },
                 {"gameCircle.submitScore(ArcadeHighscore,0)"}},
        CallCase{"GrantAtFullProgress", [](auto& g) { g.grantAchievement("level_end"); },
                 {"gameCircle.updateAchievement(level_end,100)"}},
        CallCase{"ShowAchievements", [](auto& g) { g.displayAchievements(); }, {"gameCircle.showAchievements()"}},
        CallCase{"StatesOverlayAndHideDoNothing",
                 [](auto& g) {
                     g.receiveGameState("main_menu");
                     g.openOverlay();
                     g.hideScoreboard();
                 },
                 {}}),
    [](const testing::TestParamInfo<CallCase>& info) { return info.param.name; });

TEST_F(GameCircleTest, ReadinessIsOnlyWrittenAndEveryCallStillReachesTheClient) {
    start("leaderboards");
    // The not-ready event comes before the display call to prove that readiness does not gate it:
    // the journal still gets its entry.
    client->events.serviceNotReady("not signed in");
    EXPECT_TRUE(logged("Gamecircle NOT READY"));
    EXPECT_TRUE(logged("not signed in"));
    gameCircle->displayScoreboard("ArcadeHighscore");
    EXPECT_EQ(journal, (Journal{"gameCircle.showLeaderboards()"}));
    client->events.serviceReady("ready");
    EXPECT_TRUE(logged("Gamecircle is ready to be used."));
    EXPECT_FALSE(gameCircle->hasAchievement("level_end"));
    EXPECT_FALSE(gameCircle->disableAds());
    EXPECT_EQ(gameCircle->getName(), "amazongamecircle");
}

TEST_F(GameCircleTest, WithoutAClientOnTheDeviceEveryCallDoesNothing) {
    settings({{"agc", "achievements"}});
    // An empty argument stands in place of the factory, so no client can be made. The service
    // still registers with the manager, hence the count of 1 at the end.
    auto absent = AmazonGameCircleService::create({}, manager);
    absent->displayScoreboard("ArcadeHighscore");
    absent->submitScore("ArcadeHighscore", 5);
    absent->grantAchievement("level_end");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager.activeServices().size(), 1u);
}
