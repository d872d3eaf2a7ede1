/*
 * Checks how the Google provider maps the game's ids and how its behaviour depends on device
 * support and sign-in. A test calls start(), which loads the id table and creates the service; the
 * journal then already holds the first sign-in request, which stays open until the test answers
 * it. From there, calls go to the provider directly or through the manager, and the tests compare
 * what reached the client, what was logged and what the module was told. The cases cover
 * signed-in, signed-out, failed and unsupported states.
 */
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

// Pairs of game id and Google id, with a comma inside a pair and a semicolon between pairs.
// ArcadeHighscore_Orrick has an entry of its own, so it maps to CgkIorrick02 and not to the id of
// ArcadeHighscore.
const char* kGoo = "ArcadeHighscore,CgkIarcade01;level_end,CgkIach05;ArcadeHighscore_Orrick,CgkIorrick02";

class GooglePlayTest : public gameservices_test::GameServiceFixture {
protected:
    std::shared_ptr<ScriptedGooglePlay> client = std::make_shared<ScriptedGooglePlay>(journal);
    std::shared_ptr<GooglePlayGameService> google;
    // Counts the runs of the client factory, so a test can tell a repeated start from a single
    // one.
    int created = 0;

    GooglePlayGameService::Device device(bool supported = true) {
        // The first function answers whether the device is supported and the second makes the
        // client. The flag is captured by value because the functions outlive this call.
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
        // After the sign-in the journal is emptied, so the start's google.signIn() entry does not
        // show up in a test's comparison.
        start();
        client->signInSucceeds();
        take();
    }
};

}  // namespace

// Creating the service is enough to ask for a sign-in. The two main_menu states that follow must
// neither make a second client nor ask again, so created stays 1 and the journal stays empty.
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

// The factory is never run on such a device, as created shows, so there is no client to call. Each
// of the four calls through the manager has a log line of its own.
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

// An empty reached list means the call must not get through to the client at all.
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

// The score keeps its fraction, so 1250.5 arrives as 1250.5, and the extra text is not passed on.
// An id without an entry in the table, such as ExtrasHighscore, leaves the journal empty even
// though the player is signed in.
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

TEST_F(GooglePlayTest, TheLinesNameTheMappedIdAndAnUnmappedIdIsNotPassedOn) {
    startSignedIn();
    google->submitScore("ArcadeHighscore", 9);
    google->displayScoreboard("ArcadeHighscore");
    google->grantAchievement("level_end");
    for (const char* line : {"Score of:9 leaderboardId of:ArcadeHighscore which maps to:CgkIarcade01 on google.",
                             "Showing leaderboardId of:ArcadeHighscore which maps to:CgkIarcade01 on google.",
                             "AchievementId of:level_end which maps to:CgkIach05 on google."})
        EXPECT_TRUE(logged(line)) << line;
    // Empties the journal after the mapped calls, so the final check speaks only for the unmapped
    // score. That score is logged as mapping to null and then held back.
    take();
    google->submitScore("ExtrasHighscore", 9);
    EXPECT_TRUE(logged("Score of:9 leaderboardId of:ExtrasHighscore which maps to:null on google."));
    EXPECT_TRUE(logged("leaderboardId of:ExtrasHighscore has no Google id in the settings; not passed on."));
    EXPECT_TRUE(journal.empty());
}

TEST_F(GooglePlayTest, AScoreWhileSignedOutIsDroppedAndStartsASignIn) {
    start();
    // Removes the start's sign-in request; the one expected below can then come only from the
    // submitted score.
    take();
    google->submitScore("ArcadeHighscore", 300);
    EXPECT_TRUE(logged("Submit Score, but GooglePlay service not signed in"));
    EXPECT_EQ(take(), (Journal{"google.signIn()"}));
    // The score of 300 is not sent after the sign-in, which shows there is no queue. Only the
    // later 450, submitted while signed in, reaches the client.
    client->signInSucceeds();
    EXPECT_TRUE(journal.empty()) << "nothing was kept for the sign-in";
    google->submitScore("ArcadeHighscore", 450);
    EXPECT_EQ(take(), (Journal{"google.submitScore(CgkIarcade01,450)"}));
}

// Achievements differ from scores here: while the sign-in is still open, both calls go straight to
// the client, with the id already mapped, and neither asks for another sign-in.
TEST_F(GooglePlayTest, AGrantOrTheAchievementsScreenWhileSignedOutGoesToTheClientAtOnce) {
    start();
    take();
    google->grantAchievement("level_end");
    google->displayAchievements();
    EXPECT_EQ(take(), (Journal{"google.unlock(CgkIach05)", "google.showAchievements()"}));
    client->signInSucceeds();
    EXPECT_TRUE(journal.empty()) << "nothing was kept for the sign-in";
}

TEST_F(GooglePlayTest, AFailedSignInMakesTheProviderUnsupportedForTheRun) {
    start();
    client->signInFails();
    // Emptied after the failure, so the two sign-in requests expected below belong to
    // displayScoreboard() and submitScore().
    take();
    EXPECT_TRUE(logged("something went wrong signing into GooglePlay Services."));
    EXPECT_FALSE(google->supported());
    // Leaderboards and scores still ask for a sign-in; achievements are refused at once.
    google->displayAchievements();
    google->grantAchievement("level_end");
    google->displayScoreboard("ArcadeHighscore");
    google->submitScore("ArcadeHighscore", 70);
    EXPECT_EQ(take(), (Journal{"google.signIn()", "google.signIn()"}));
    EXPECT_TRUE(logged("DisplayAchievements, but GooglePlay service is not supported"));
    EXPECT_TRUE(logged("Grant Achievement, but GooglePlay service is not supported"));
    // A later sign-in does not make it usable again.
    client->signInSucceeds();
    EXPECT_FALSE(google->supported());
    google->displayScoreboard("ArcadeHighscore");
    google->submitScore("ArcadeHighscore", 70);
    google->displayAchievements();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(logged("DisplayScoreboard, but GooglePlay service is not supported"));
    EXPECT_TRUE(logged("Submit Score, but GooglePlay service is not supported"));
}

// The client reports the outcome later through its events, and each one is passed on as a module
// message. The shared journal shows the messages after the submit call, in the order they were
// fired.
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

// The answer is false even for an id that has a mapping, and the empty journal shows that the
// client is not asked.
TEST_F(GooglePlayTest, AnswersFalseToTheAchievementQuestionAndTheVeto) {
    startSignedIn();
    EXPECT_FALSE(google->hasAchievement("level_end"));
    EXPECT_FALSE(google->disableAds());
    EXPECT_TRUE(journal.empty());
}
