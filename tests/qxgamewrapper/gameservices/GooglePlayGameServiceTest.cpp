#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameServiceFixture.h"
#include "qxgamewrapper/gameservices/GooglePlayGameService.h"

using fakes::Journal;
using gameservices_test::ScriptedGooglePlay;
using qxgamewrapper::gameservices::GooglePlayGameService;

namespace {

const char* kGoo = "ArcadeHighscore,CgkIarcade01;level_end,CgkIach05;ArcadeHighscore_Orrick,CgkIorrick02";

class GooglePlayTest : public gameservices_test::GameServiceFixture {
protected:
    std::shared_ptr<ScriptedGooglePlay> client = std::make_shared<ScriptedGooglePlay>(journal);
    std::shared_ptr<GooglePlayGameService> google;
    int created = 0;

    GooglePlayGameService::Device device(bool supported = true) {
        return {[supported] { return supported; },
                [this] {
                    ++created;
                    return client;
                }};
    }
    // Started on a supported device; the first sign-in is still open.
    void start(bool supported = true) {
        settings({{"goo", kGoo}});
        google = GooglePlayGameService::create(host(), device(supported), manager);
    }
    void startSignedIn() {
        start();
        client->signInSucceeds();
        take();
    }
};

}  // namespace

TEST_F(GooglePlayTest, SignsInAtStartAndStartsOnceOverSeveralMainMenus) {
    start();
    EXPECT_EQ(take(), (Journal{"google.signIn()"}));
    manager.receiveGameState("main_menu");
    manager.receiveGameState("main_menu");
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(google->initialized());
    EXPECT_TRUE(google->supported());
    ASSERT_EQ(manager.activeServices().size(), 1u);
    EXPECT_EQ(manager.activeServices()[0]->getName(), "GooglePlayGameServices");
}

TEST_F(GooglePlayTest, OnAnUnsupportedDeviceEveryCallOnlyWritesItsLine) {
    start(false);
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(logged("GooglePlay Service Not Supported"));
    manager.displayScoreboard("ArcadeHighscore");
    manager.submitScore("ArcadeHighscore", 10);
    manager.displayAchievements();
    manager.grantAchievement("level_end");
    EXPECT_TRUE(journal.empty());
    for (const char* line : {"DisplayScoreboard, but GooglePlay service is not supported",
                             "Submit Score, but GooglePlay service is not supported",
                             "DisplayAchievements, but GooglePlay service is not supported",
                             "Grant Achievement, but GooglePlay service is not supported"})
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_FALSE(manager.disableAds());
}

namespace {

struct SignedInCase {
    std::string name;
    std::function<void(GooglePlayGameService&)> call;
    Journal reached;
};

class GooglePlaySignedIn : public GooglePlayTest, public testing::WithParamInterface<SignedInCase> {};

}  // namespace

TEST_P(GooglePlaySignedIn, PassesTheMappedIdToTheClient) {
    startSignedIn();
    GetParam().call(*google);
    EXPECT_EQ(journal, GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GooglePlaySignedIn,
    testing::Values(
        SignedInCase{"ShowMappedLeaderboard", [](auto& g) { g.displayScoreboard("ArcadeHighscore"); },
                     {"google.showLeaderboard(CgkIarcade01)"}},
        SignedInCase{"SubmitToMappedLeaderboard", [](auto& g) { g.submitScore("ArcadeHighscore_Orrick", 1250.5, "x"); },
                     {"google.submitScore(CgkIorrick02,1250.5)"}},
        SignedInCase{"GrantMappedAchievement", [](auto& g) { g.grantAchievement("level_end"); },
                     {"google.unlock(CgkIach05)"}},
        SignedInCase{"ShowAchievements", [](auto& g) { g.displayAchievements(); }, {"google.showAchievements()"}},
        SignedInCase{"UnmappedLeaderboardNotShown", [](auto& g) { g.displayScoreboard("ExtrasHighscore"); }, {}},
        SignedInCase{"UnmappedScoreNotSubmitted", [](auto& g) { g.submitScore("ExtrasHighscore", 9); }, {}},
        SignedInCase{"UnmappedAchievementNotGranted", [](auto& g) { g.grantAchievement("firstFind"); }, {}},
        SignedInCase{"OverlayAndHideDoNothing",
                     [](auto& g) {
                         g.openOverlay();
                         g.hideScoreboard();
                     },
                     {}}),
    [](const testing::TestParamInfo<SignedInCase>& info) { return info.param.name; });

TEST_F(GooglePlayTest, AnUnmappedIdWritesOneLineAndNeverGoogleIds) {
    startSignedIn();
    google->submitScore("ExtrasHighscore", 9);
    EXPECT_TRUE(logged("leaderboardId of:ExtrasHighscore has no Google id in the settings; not passed on."));
    google->submitScore("ArcadeHighscore", 9);
    google->displayScoreboard("ArcadeHighscore");
    google->grantAchievement("level_end");
    for (const char* id : {"CgkIarcade01", "CgkIach05"}) EXPECT_TRUE(neverLogged(id)) << id;
}

TEST_F(GooglePlayTest, ScoresWhileSignedOutAreKeptBestPerBoardAndSentAfterSignIn) {
    start();
    take();
    google->submitScore("ArcadeHighscore", 300);
    google->submitScore("ArcadeHighscore", 900);
    google->submitScore("ArcadeHighscore", 450);
    google->submitScore("ArcadeHighscore_Orrick", 20);
    EXPECT_EQ(take(), (Journal{"google.signIn()", "google.signIn()", "google.signIn()", "google.signIn()"}));
    client->signInSucceeds();
    EXPECT_EQ(take(), (Journal{"google.submitScore(CgkIarcade01,900)", "google.submitScore(CgkIorrick02,20)"}));
    // Sent once: a later sign-in has nothing left to send.
    client->signInSucceeds();
    EXPECT_TRUE(journal.empty());
}

TEST_F(GooglePlayTest, GrantsWhileSignedOutWaitWithoutAskingForASignIn) {
    start();
    take();
    google->grantAchievement("level_end");
    google->grantAchievement("level_end");
    EXPECT_TRUE(journal.empty());
    client->signInSucceeds();
    EXPECT_EQ(take(), (Journal{"google.unlock(CgkIach05)"}));
}

TEST_F(GooglePlayTest, AFailedSignInLeavesTheProviderUsableAtTheNextRequest) {
    start();
    client->signInFails();
    take();
    EXPECT_TRUE(logged("something went wrong signing into GooglePlay Services."));
    EXPECT_TRUE(google->supported());
    // Each request of the player's asks for a sign-in; nothing is shown yet.
    google->displayAchievements();
    google->displayScoreboard("ArcadeHighscore");
    EXPECT_EQ(take(), (Journal{"google.signIn()", "google.signIn()"}));
    google->submitScore("ArcadeHighscore", 70);
    take();
    client->signInSucceeds();
    EXPECT_EQ(take(), (Journal{"google.submitScore(CgkIarcade01,70)"}));
    google->displayAchievements();
    google->grantAchievement("level_end");
    EXPECT_EQ(take(), (Journal{"google.showAchievements()", "google.unlock(CgkIach05)"}));
}

TEST_F(GooglePlayTest, TheModuleHearsWhetherASubmittedScoreArrived) {
    startSignedIn();
    google->submitScore("ArcadeHighscore", 5);
    client->events.scoreSubmitted();
    client->events.scoreSubmitFailed();
    EXPECT_EQ(take(), (Journal{"google.submitScore(CgkIarcade01,5)", "module(qxScoreSubmitSuccess)",
                               "module(qxScoreSubmitFailed)"}));
    EXPECT_TRUE(logged("GooglePlayGameServices::onScoreSuccess"));
    EXPECT_TRUE(logged("GooglePlayGameServices::onScoreFailed"));
}

TEST_F(GooglePlayTest, AnswersFalseToTheAchievementQuestionAndTheVeto) {
    startSignedIn();
    EXPECT_FALSE(google->hasAchievement("level_end"));
    EXPECT_FALSE(google->disableAds());
    EXPECT_TRUE(journal.empty());
}
