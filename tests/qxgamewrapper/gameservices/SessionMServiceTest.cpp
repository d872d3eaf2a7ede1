/*
 * Runs a SessionMService against a scripted client and checks sessions, logged actions, presented
 * activities, its veto on adverts and its store button. The client writes its calls to the
 * fixture's journal, where the interstitial adverts also appear, so one list shows what happened
 * and in which order. Tests act from both sides: they call the service or the manager, and they
 * fire client->events as the native side would. start() creates the service and empties the
 * journal, so later expectations hold only what the test itself caused.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameServiceFixture.h"
#include "qxgamewrapper/gameservices/SessionMService.h"

using gameservices_test::ScriptedSessionM;
using qxgamewrapper::gameservices::ISessionMClient;
using qxgamewrapper::gameservices::SessionMService;

namespace {

class SessionMServiceTest : public gameservices_test::GameServiceFixture {
protected:
    // Created with the fixture's journal and kept here, so that a test can change the client's
    // state and fire its events after the service has taken it.
    std::shared_ptr<ScriptedSessionM> client = std::make_shared<ScriptedSessionM>(journal);
    std::shared_ptr<SessionMService> sessionM;

    // A Device is a pair of functions: one tells whether the platform is supported, the other
    // hands out the client. The second captures this, so the result must not outlive the fixture.
    SessionMService::Device device(bool supported = true) {
        return {[supported] { return supported; }, [this] { return client; }};
    }
    void start() {
        settings({{"sem", "sm-app-7f3a9"}});
        sessionM = SessionMService::create(host(), device(), manager);
        ASSERT_TRUE(sessionM);
        // Removes the startSession entry from the journal.
        take();
    }
    // Each round is one reward closed without a claim, reported through the same event the client
    // would use.
    void dismiss(int times) {
        for (int i = 0; i < times; ++i) client->events.userAction("ACHIEVEMENT_DISMISSED");
    }
};

}  // namespace

TEST_F(SessionMServiceTest, StartsASessionWithTheApplicationIdWithoutWritingIt) {
    settings({{"sem", "sm-app-7f3a9"}});
    sessionM = SessionMService::create(host(), device(), manager);
    ASSERT_TRUE(sessionM);
    // The id must reach the client, as the journal shows, but must not turn up in the debug
    // output.
    EXPECT_EQ(journal, (fakes::Journal{"sessionM.startSession(sm-app-7f3a9)"}));
    EXPECT_TRUE(neverLogged("sm-app-7f3a9"));
    EXPECT_TRUE(logged("SessionM: Supported, using version: 2.1"));
    ASSERT_EQ(manager.activeServices().size(), 1u);
    EXPECT_EQ(manager.activeServices()[0]->getName(), "sessionM");
}

TEST_F(SessionMServiceTest, OnAnUnsupportedDeviceBuildsNothingAndDoesNotRegister) {
    settings({{"sem", "x"}});
    // Being unsupported is an ordinary outcome: create() gives back null and does not throw, and
    // the empty journal shows that no session was started.
    EXPECT_EQ(SessionMService::create(host(), device(false), manager), nullptr);
    EXPECT_TRUE(manager.activeServices().empty());
    EXPECT_TRUE(logged("SessionM:  is not supported on this platform!"));
    EXPECT_TRUE(journal.empty());
    // The desktop has no SessionM at all.
    EXPECT_EQ(SessionMService::create(host(), {}, manager), nullptr);
}

TEST_F(SessionMServiceTest, AClientThatCannotBeCreatedThrowsForTheHostsGuard) {
    settings({{"sem", "x"}});
    // Supported, but the client factory throws. The exception passes through create() to the
    // caller, and by then nothing may have been registered or put on the stage.
    SessionMService::Device failing{[] { return true; },
                                    []() -> std::shared_ptr<ISessionMClient> { throw std::runtime_error("no native"); }};
    EXPECT_THROW(SessionMService::create(host(), failing, manager), std::runtime_error);
    EXPECT_TRUE(manager.activeServices().empty());
    EXPECT_EQ(stage->numChildren(), 0);
}

namespace {

// One line of the veto table: how many rewards are closed, whether a claim follows them, whether
// the client says its badge is due, and the resulting answer of disableAds().
struct VetoCase {
    std::string name;
    int dismissed;
    bool claimedAfter;
    bool badgeDue;
    bool veto;
};

class SessionMVeto : public SessionMServiceTest, public testing::WithParamInterface<VetoCase> {};

}  // namespace

// The order matters: the claim comes after the closes, because it sets their count back. The
// manager is asked as well, since the answer of its one active service must become its own.
TEST_P(SessionMVeto, HoldsWhileTheBadgeIsDueAndAtMostTwoRewardsWereClosed) {
    start();
    client->badgeDue = GetParam().badgeDue;
    dismiss(GetParam().dismissed);
    if (GetParam().claimedAfter) client->events.userAction("ACHIEVEMENT_ENGAGED");
    EXPECT_EQ(sessionM->disableAds(), GetParam().veto);
    EXPECT_EQ(manager.disableAds(), GetParam().veto);
}

// The limit lies between two and three: with two closes the veto holds, with three it is gone.
// Three closes followed by a claim start again from zero, so the veto is back. A badge that is not
// due ends the veto even with no closes.
INSTANTIATE_TEST_SUITE_P(Cases, SessionMVeto,
                         testing::Values(VetoCase{"BadgeDue", 0, false, true, true},
                                         VetoCase{"BadgeNotDue", 0, false, false, false},
                                         VetoCase{"TwoClosed", 2, false, true, true},
                                         VetoCase{"ThreeClosed", 3, false, true, false},
                                         VetoCase{"ThreeClosedThenClaimed", 3, true, true, true}),
                         [](const testing::TestParamInfo<VetoCase>& info) { return info.param.name; });

// Follows one service through the whole cycle: two closes change nothing, the third silences it,
// and a click on the store button brings it back.
TEST_F(SessionMServiceTest, AThirdUnclaimedCloseStopsVetoAndScreensUntilTheStoreButton) {
    start();
    client->waiting = ISessionMClient::Achievement{"Finder", "level_end", "well done", false};
    dismiss(2);
    EXPECT_TRUE(sessionM->disableAds());
    dismiss(1);
    EXPECT_EQ(sessionM->rewardsClosed(), 3);
    EXPECT_TRUE(logged("SessionM: Skipped rewards:3"));
    EXPECT_FALSE(sessionM->disableAds());
    // An achievement is waiting, yet only the action is logged. The count of three holds back the
    // screen, not the report to the client.
    sessionM->grantAchievement("level_end");
    EXPECT_EQ(take(), (fakes::Journal{"sessionM.logAction(level_end)"}));
    EXPECT_TRUE(logged("SessionM: The user isn't claiming rewards so we will stop showing during game play."));

    sessionM->receiveGameState("main_menu");
    // The main menu may write entries of its own; they are dropped so that the next check sees
    // only the click.
    take();
    click(*sessionM->storeButton());
    EXPECT_EQ(take(), (fakes::Journal{"sessionM.presentActivity(PORTAL)"}));
    EXPECT_EQ(sessionM->storeButton()->count(), "0");
    // The click has set the count of closed rewards back, so the veto returns and the next grant
    // presents the waiting achievement again.
    EXPECT_TRUE(sessionM->disableAds());
    sessionM->grantAchievement("level_end");
    EXPECT_EQ(take(), (fakes::Journal{"sessionM.logAction(level_end)", "sessionM.presentActivity(ACHIEVEMENT)"}));
}

TEST_F(SessionMServiceTest, MainMenuWithoutAWaitingAchievementAsksForAForcedAdvertDespiteItsVeto) {
    start();
    client->badgeDue = true;
    // Makes sure the veto really stands. Otherwise the advert below would prove nothing about
    // being forced past it.
    ASSERT_TRUE(manager.disableAds());
    take();
    manager.receiveGameState("main_menu");
    EXPECT_EQ(take(), (fakes::Journal{"interstitials.showAd(main_menu,forced)"}));
    EXPECT_TRUE(logged("SessionM: No unclaimed achievements. Showing an ad instead."));
    ASSERT_TRUE(sessionM->storeButton()->shown(stage.get()));
    // The number on the button comes from the unclaimed count in the client's user record.
    EXPECT_EQ(sessionM->storeButton()->count(), "3");
}

TEST_F(SessionMServiceTest, MainMenuWithAWaitingAchievementPresentsItInsteadOfAnAdvert) {
    start();
    client->waiting = ISessionMClient::Achievement{"Finder", "level_end", "well done", true};
    sessionM->receiveGameState("main_menu");
    // This is the complete journal, so no advert was asked for beside the achievement.
    EXPECT_EQ(take(), (fakes::Journal{"sessionM.presentActivity(ACHIEVEMENT)"}));
    EXPECT_TRUE(logged("SessionM: Found 3 unclaimed achievements."));
}

TEST_F(SessionMServiceTest, WithoutAUserRecordTheCountIsZero) {
    start();
    // The client has no user to report; the button must then show zero, not fail or keep a number.
    client->userRecord.reset();
    sessionM->receiveGameState("main_menu");
    EXPECT_EQ(sessionM->storeButton()->count(), "0");
}

TEST_F(SessionMServiceTest, TheButtonLeavesTheStageAtAnyOtherState) {
    start();
    sessionM->receiveGameState("main_menu");
    // Reaching the main menu twice in a row must not put a second button on the stage.
    sessionM->receiveGameState("main_menu");
    EXPECT_EQ(stage->numChildren(), 1);
    sessionM->receiveGameState("level_start");
    EXPECT_FALSE(sessionM->storeButton()->shown(stage.get()));
    EXPECT_TRUE(logged("SessionM: received game state: level_start"));
}

// The grant levelCompleted is dropped before it reaches the client; level_end is logged under its
// own name. Nothing is waiting here, so no activity is presented.
TEST_F(SessionMServiceTest, GrantsBecomeActionsExceptLevelCompleted) {
    start();
    sessionM->grantAchievement("levelCompleted");
    EXPECT_TRUE(journal.empty());
    sessionM->grantAchievement("level_end");
    EXPECT_EQ(take(), (fakes::Journal{"sessionM.logAction(level_end)"}));
    EXPECT_TRUE(logged("SessionM logging action:level_end"));
    EXPECT_TRUE(logged("SessionM: No unclaimed achievements."));
}

TEST_F(SessionMServiceTest, ClientEventsAreWrittenToTheDebugOutput) {
    start();
    client->events.sessionStateChanged("STARTED_ONLINE");
    // The unclaimed count comes first and the points second, the other way round from the line
    // that is logged.
    client->events.userUpdated(ISessionMClient::User{2, 340});
    client->events.unclaimedAchievement(ISessionMClient::Achievement{"Finder", "a", "m", false});
    client->events.activityPresented();
    client->events.activityDismissed();
    client->events.activityUnavailable();
    // This one event gives two lines: the action itself and the note that the close count starts
    // again.
    client->events.userAction("ACHIEVEMENT_ENGAGED");
    for (const char* line : {"SessionM: Session state updated: STARTED_ONLINE",
                             "SessionM: User updated: 340 mPOINTS, 2 unclaimed achievement(s)",
                             "SessionM: Unclaimed achievement: Finder", "SessionM: Activity presented",
                             "SessionM: Activity dismissed", "SessionM: Activity unavailable",
                             "SessionM: User action: ACHIEVEMENT_ENGAGED",
                             "SessionM: User claimed achievement.  Ressetting close count."})
        EXPECT_TRUE(logged(line)) << line;
}

TEST_F(SessionMServiceTest, LeaderboardCallsDoNothing) {
    start();
    sessionM->displayScoreboard("ArcadeHighscore");
    sessionM->submitScore("ArcadeHighscore", 100);
    sessionM->displayAchievements();
    sessionM->openOverlay();
    sessionM->hideScoreboard();
    // None of the five calls may reach the client or ask for an advert, as either would leave an
    // entry here.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(sessionM->hasAchievement("level_end"));
}
