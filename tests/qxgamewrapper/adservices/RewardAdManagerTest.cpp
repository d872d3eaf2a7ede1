// The rewarded-video mediation: the order request and its reply, the
// availability walk, the texts, the opt-in choices, the outcomes with their
// overlays and close timers, and the module's input.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AdServicesFixture.h"
#include "RewardNetwork.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/adservices/RewardAdManager.h"
#include "qxgamewrapper/overlays/AssetScene.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ServiceLoop.h"

namespace {

using namespace qxgamewrapper;
using adservices::RewardAdManager;
using Lines = std::vector<std::string>;
using platform::runtime::Value;

// Runs the rewarded-video manager against a loopback web server, a loop whose clock the tests
// move, and real overlays on a stage. start() builds the manager with the hooks of host(), join()
// registers fake networks, ask() makes one of them current, and requestRewardedVideo() opens the
// opt-in or starts the video. The outcome comes back through videoSuccess() or videoFail(). The
// hooks write module messages and input switches to flow, while the journal holds the adapter
// calls, so a test can check each order by itself. A network must have joined before the question,
// and the question must come before the request.
class RewardAdManagerTest : public AdServicesFixture {
protected:
    testsupport::LoopbackServer server;
    // Held by pointer because it is built around the server in SetUp() and has to end at a fixed
    // place in TearDown().
    std::unique_ptr<testsupport::ServiceLoop> loop;
    std::shared_ptr<platform::runtime::Stage> stage;
    std::shared_ptr<RewardAdManager> manager;
    // Kept in joining order, so networks[2] is the third one joined. Clearing the list in
    // TearDown() lets go of them before the manager goes.
    std::vector<std::shared_ptr<RewardNetwork>> networks;
    // Read by the host hook when it is called, so a test sets it before start(), which loads the
    // overlays.
    std::string orientation = "landscape";
    // Container messages and the module's input, in order.
    Lines flow;

    void SetUp() override {
        AdServicesFixture::SetUp();
        loop = std::make_unique<testsupport::ServiceLoop>(&server);
        // The manager builds its order request from the web root, so the root must point at the
        // loopback server before a manager is created.
        PublisherSites::setWebRoot(server.url(""));
        // Copies both the landscape and the portrait form of each overlay, since a test may turn
        // the orientation. The copies live in the test's own folder, where one can be removed
        // without touching the originals.
        for (const char* base : {"brandOptIn", "rewardSuccess", "rewardFailure"})
            for (const char* form : {"-l.assets", "-p.assets"}) {
                const std::string file = std::string(base) + form;
                std::filesystem::copy_file(std::filesystem::path(QX_APP_DIR) / file, appDir / file);
            }
        stage = std::make_shared<platform::runtime::Stage>(1024, 600);
        settings("");
    }
    // The manager is held twice, here and in the static slot, and both holds are dropped before
    // the loop settles. Work still pending then runs out while the loop exists.
    void TearDown() override {
        networks.clear();
        manager.reset();
        QXGameWrapper::rewardAdManager.reset();
        loop->settle();
        loop.reset();
        AdServicesFixture::TearDown();
    }

    // Starts from the application's host and replaces four hooks. They capture the fixture and
    // read its fields at each call, so a stage or orientation changed before start() is the one in
    // use.
    RewardAdManager::Host host() {
        RewardAdManager::Host h = RewardAdManager::applicationHost();
        h.stage = [this] { return stage.get(); };
        h.orientation = [this] { return orientation; };
        h.moduleInput = [this](bool on) { flow.push_back(on ? "input on" : "input off"); };
        h.notifyGame = [this](const std::string& message) { flow.push_back(message); };
        return h;
    }
    // The manager in the host's slot, its order reply and overlays in.
    void start(const std::string& reply = "") {
        // The route has to stand before the manager is created, because creating it sends the
        // request. With an empty text no route is set, and such tests run on the starting order.
        if (!reply.empty())
            server.route("GET", "/gamedata/api/getRewardedAdOrder", testsupport::LoopbackServer::json(reply));
        manager = std::make_shared<RewardAdManager>(host());
        QXGameWrapper::rewardAdManager = manager;
        ASSERT_TRUE(loop->settle());
        loop->run();
        // Later helpers use the overlays without a null check, so the set-up stops here unless all
        // three were loaded.
        ASSERT_TRUE(manager->optInOverlay() && manager->successOverlay() && manager->failureOverlay());
    }
    // The reference is to the network object and not to the list's pointer to it, so it stays
    // valid when later joins make the list grow.
    RewardNetwork& join(const std::string& name, bool ready = true) {
        networks.push_back(RewardNetwork::join(name, journal, ready));
        return *networks.back();
    }
    static std::shared_ptr<overlays::AssetScene> scene(const std::shared_ptr<platform::runtime::DisplayObject>& o) {
        return std::dynamic_pointer_cast<overlays::AssetScene>(o);
    }
    // Sends the click straight to the named child, with no position or hit test. It returns
    // nothing because ASSERT_TRUE can only be used in a void function.
    static void click(const std::shared_ptr<platform::runtime::DisplayObject>& overlay, const std::string& name) {
        auto button = scene(overlay)->findChild(name);
        ASSERT_TRUE(button) << name;
        platform::runtime::MouseEvent e(platform::runtime::MouseEvent::kClick);
        button->dispatchEvent(e);
    }
    static std::string textOf(const std::shared_ptr<platform::runtime::DisplayObject>& overlay,
                              const std::string& name) {
        auto field = std::dynamic_pointer_cast<platform::runtime::TextField>(scene(overlay)->findChild(name));
        // A missing field gives a marker text, so the comparison fails with a readable message
        // where a null pointer would crash.
        return field ? field->text() : "(no field)";
    }
    // An overlay counts as shown while it has a parent. The manager keeps the overlay object after
    // removing it, so the pointer alone would tell nothing.
    static bool onStage(const std::shared_ptr<platform::runtime::DisplayObject>& overlay) {
        return overlay && overlay->parent();
    }
    Lines shows() const {
        Lines out;
        for (const auto& e : journal)
            if (e.find(".showRewardedVideo()") != std::string::npos) out.push_back(e);
        return out;
    }
    bool ask(const std::string& type = "replace") { return manager->isRewardedVideoAvailable(type, "replace", "replace", "replace"); }
};

// --- the order request and its reply ---

TEST_F(RewardAdManagerTest, TheOrderIsAskedOnceAndItsListMakesOtherNetworksEligible) {
    start(R"(["vungle","applovin"])");
    EXPECT_EQ(server.count("GET", "/gamedata/api/getRewardedAdOrder"), 1u);
    EXPECT_TRUE(server.requests().front().rawQuery.empty());
    EXPECT_TRUE(debugInOrder({"Reward Ad Manager Created v2",
                              "Rewarded Ad flow request:" + server.url("") + "/gamedata/api/getRewardedAdOrder",
                              "Rewarded Ad Network jsonReady.[\"vungle\",\"applovin\"]",
                              "Rewarded Ad Network jsonReady: added vungle",
                              "Rewarded Ad Network jsonReady: added applovin"}));
    // The networks join in the reverse of the reply's order. vungle is still chosen, so the place
    // in the list counts before the time of joining.
    join("applovin");
    join("vungle");
    EXPECT_TRUE(ask());
    EXPECT_EQ(manager->currentNetwork()->networkName, "vungle");
}

TEST_F(RewardAdManagerTest, AReplyThatIsNoListLeavesNoNetworkForTheRun) {
    // The reply is valid JSON but an object, so it empties the order instead of leaving the
    // starting one. adcolony has joined and still cannot be found.
    start(R"({"order":["adcolony"]})");
    join("adcolony");
    EXPECT_FALSE(ask());
    EXPECT_TRUE(debugHas("RewardAdManager:: no ad providers found"));
    manager->requestRewardedVideo();
    // No "input off" comes before the failure: without a network no overlay is opened, so the
    // module's input was never taken away.
    EXPECT_EQ(flow, (Lines{"rewardVideoFail"}));
}

TEST_F(RewardAdManagerTest, ATransportErrorKeepsTheStartingOrder) {
    // Replaces the root set in SetUp() with one that refuses the connection. This is a failure of
    // transport and, unlike a reply that is no list, it leaves the order alone.
    PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
    manager = std::make_shared<RewardAdManager>(host());
    ASSERT_TRUE(loop->runUntil([this] { return debugHas("RewardAdManager: error receiving json data"); }));
    EXPECT_EQ(manager->priorityList(), RewardAdManager::startingOrder());
}

struct ReplyCase {
    const char* name;
    const char* reply;
    Lines order;
};

class OrderReplyTest : public RewardAdManagerTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(OrderReplyTest, TheReplySetsThePriorityOrder) {
    PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
    manager = std::make_shared<RewardAdManager>(host());
    // Hands the text in directly, so each case tests the reading of a reply without a request that
    // succeeds.
    manager->readReply(GetParam().reply);
    EXPECT_EQ(manager->priorityList(), GetParam().order);
}

// Valid JSON that is no list gives an empty order, whether object, text or number. Text that
// cannot be parsed takes the fallback names instead. Inside a list a number becomes text, so
// [1,"adcolony"] gives "1" and "adcolony".
INSTANTIATE_TEST_SUITE_P(
    Replies, OrderReplyTest,
    ::testing::Values(
        ReplyCase{"List", R"(["hyprmx","testRewardVideoAd"])", {"hyprmx", "testRewardVideoAd"}},
        ReplyCase{"EmptyList", "[]", {}},
        ReplyCase{"NumbersAsText", "[1,\"adcolony\"]", {"1", "adcolony"}},
        ReplyCase{"ObjectEmptiesTheOrder", R"({"order":["hyprmx"]})", {}},
        ReplyCase{"TextEmptiesTheOrder", R"("hyprmx")", {}},
        ReplyCase{"NumberEmptiesTheOrder", "7", {}},
        ReplyCase{"UnparseableTakesFiveNames", "<html>", RewardAdManager::fallbackOrder()}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the availability walk ---

TEST_F(RewardAdManagerTest, NoNetworkAnswersFalseAndARequestFailsAtOnce) {
    start();
    join("applovin");  // registered, but not in the starting order
    EXPECT_FALSE(ask("help"));
    // No "rewardStats-check" event appears between the lookup and the failure, because a network
    // outside the order is not even asked.
    EXPECT_EQ(trackedEvents(), (Lines{"isRewardedVideoAvailable-help", "rewardStats-getRewardedVideoProvider",
                                      "isRewardedVideoAvailable-fail-help"}));
    manager->requestRewardedVideo();
    EXPECT_EQ(flow, (Lines{"rewardVideoFail"}));
    EXPECT_FALSE(onStage(manager->optInOverlay()));
}

TEST_F(RewardAdManagerTest, TheWalkTakesTheFirstReadyAdapterByOrderThenRegistration) {
    start();
    join("adcolony");
    // Two adapters share one name, and the walk asks both before it turns to the next name. hyprmx
    // stands before adcolony in the starting order, so joining first does not help adcolony.
    join("hyprmx", false);
    join("hyprmx");
    EXPECT_TRUE(ask());
    EXPECT_EQ(manager->currentNetwork(), networks[2]);
    const Lines events = trackedEvents();
    // The first two events belong to the question and the lookup. What follows ends at the first
    // success, so adcolony is never checked.
    EXPECT_EQ(Lines(events.begin() + 2, events.end()),
              (Lines{"rewardStats-check-hyprmx", "rewardStats-hyprmx-fail", "rewardStats-check-hyprmx",
                     "rewardStats-hyprmx-success"}));
}

TEST_F(RewardAdManagerTest, ASecondFalseAnswersFalseButTheNetworkStaysCurrent) {
    start();
    // The walk uses up the first answer and chooses the network. The manager then asks the chosen
    // one again, and that second answer is what the caller gets.
    join("adcolony").answers = {true, false};
    EXPECT_FALSE(ask());
    // Although the caller was told false, the network was not cleared, so a request still finds it
    // and opens the opt-in.
    manager->requestRewardedVideo();
    EXPECT_TRUE(onStage(manager->optInOverlay()));
}

TEST_F(RewardAdManagerTest, AQuestionThatFindsNoneClearsTheEarlierChoice) {
    start();
    auto& network = join("adcolony");
    EXPECT_TRUE(ask());
    // Changes the fake after it was chosen. The next question starts from no choice, so an earlier
    // network cannot be left over for a request.
    network.ready = false;
    EXPECT_FALSE(ask());
    EXPECT_FALSE(manager->currentNetwork());
}

// --- texts ---

TEST_F(RewardAdManagerTest, ReplaceTakesTheDefaultsAndTheFieldsShowThem) {
    start();
    join("adcolony");
    ask();
    // The type goes through as "replace", while the three texts are already filled in when the
    // adapter is asked.
    EXPECT_EQ(journal.back(), "adcolony.isRewardedVideoAvailable(replace,Good job!,Get a bonus!,Bonus Awarded!)");
    EXPECT_EQ(textOf(manager->optInOverlay(), "achievementText"), "Good job!");
    EXPECT_EQ(textOf(manager->optInOverlay(), "rewardText"), "Get a bonus!");
    EXPECT_EQ(textOf(manager->successOverlay(), "finalRewardText"), "Bonus Awarded!");
}

TEST_F(RewardAdManagerTest, MediaBrixSubSettingsReplaceTheDefaultTitleAndOffer) {
    settings(text("mbr", "achievementText,Well played;rewardText,Ten coins"));
    start();
    join("adcolony");
    // "Good job!" is the default title, so it is exchanged for the setting's title just as
    // "replace" would be. "Yours!" is neither and passes unchanged.
    manager->isRewardedVideoAvailable("achievement", "Good job!", "replace", "Yours!");
    EXPECT_EQ(journal.back(), "adcolony.isRewardedVideoAvailable(achievement,Well played,Ten coins,Yours!)");
    EXPECT_EQ(textOf(manager->optInOverlay(), "achievementText"), "Well played");
    EXPECT_EQ(textOf(manager->successOverlay(), "finalRewardText"), "Yours!");
}

// --- the flow with the host's overlays ---

TEST_F(RewardAdManagerTest, OptInClaimSuccessAndTheCloseTimer) {
    start();
    join("adcolony");
    ASSERT_TRUE(ask());
    manager->requestRewardedVideo();
    ASSERT_TRUE(onStage(manager->optInOverlay()));
    EXPECT_EQ(scene(manager->optInOverlay())->screen(), 1);
    EXPECT_EQ(flow, (Lines{"input off"}));

    manager->requestRewardedVideo();  // a second request changes nothing on screen
    // The opt-in is still the only child, so the second request did not add it again.
    EXPECT_EQ(stage->numChildren(), 1);

    click(manager->optInOverlay(), "sureButton");
    // The claim button starts the video. Starting it clears the current network, so one question
    // gives one video.
    click(manager->optInOverlay(), "btn_claimReward");
    EXPECT_EQ(shows(), (Lines{"adcolony.showRewardedVideo()"}));
    EXPECT_FALSE(manager->currentNetwork());
    EXPECT_TRUE(onStage(manager->optInOverlay())) << "the opt-in stays beneath the video";

    manager->videoSuccess();
    EXPECT_FALSE(onStage(manager->optInOverlay()));
    EXPECT_TRUE(onStage(manager->successOverlay()));
    // The message goes out between the two input switches: the first belongs to the opt-in, the
    // last to the success overlay that takes its place.
    EXPECT_EQ(flow, (Lines{"input off", "rewardVideoComplete", "input off"}));

    // The two steps add up to 10000 ms, which fixes the closing time to the millisecond.
    loop->advanceMs(9999);
    EXPECT_TRUE(onStage(manager->successOverlay()));
    loop->advanceMs(1);
    EXPECT_FALSE(onStage(manager->successOverlay()));
    EXPECT_EQ(flow.back(), "input on");

    manager->requestRewardedVideo();
    EXPECT_EQ(flow.back(), "rewardVideoFail") << "the network was cleared when its video started";
}

TEST_F(RewardAdManagerTest, CancelRemovesTheOptInAndKeepsTheNetwork) {
    start();
    join("adcolony");
    ask();
    manager->requestRewardedVideo();
    click(manager->optInOverlay(), "noThanksButton");
    click(manager->optInOverlay(), "btn_cancel");
    EXPECT_FALSE(onStage(manager->optInOverlay()));
    // Input is given back before the module hears of the failure. No failure overlay follows,
    // since the player made this choice.
    EXPECT_EQ(flow, (Lines{"input off", "input on", "rewardVideoFail"}));
    EXPECT_TRUE(manager->currentNetwork());
    EXPECT_TRUE(shows().empty());
}

TEST_F(RewardAdManagerTest, AFailureShowsTheFailureOverlayUntilItsButton) {
    start();
    join("adcolony");
    ask();
    manager->requestRewardedVideo();
    // Does directly what the claim button does, without going through the overlay's buttons.
    manager->userOptIn();
    manager->videoFail();
    EXPECT_TRUE(onStage(manager->failureOverlay()));
    click(manager->failureOverlay(), "btn_closeFailure");
    EXPECT_FALSE(onStage(manager->failureOverlay()));
    // The second "input off" comes from the failure overlay and the "input on" from its button.
    // The close timer has not fired yet, so it adds nothing here.
    EXPECT_EQ(flow, (Lines{"input off", "rewardVideoFail", "input off", "input on"}));
}

// On the clock, the first showing starts at 0 and is closed by its button at 2000, and the second
// starts at 5000. The button does not cancel the first timer, so that one fires at 10000 and
// closes the second showing after only five seconds. The second timer follows at 15000.
TEST_F(RewardAdManagerTest, EveryShowingsTimerRunsOnAndClosesWhatStandsThen) {
    start();
    manager->videoSuccess();
    loop->advanceMs(2000);
    click(manager->successOverlay(), "btn_closeConfirmation");
    loop->advanceMs(3000);
    manager->videoSuccess();
    loop->advanceMs(4999);
    EXPECT_TRUE(onStage(manager->successOverlay()));
    // Drops the entries so far, so that what the two timers do can be counted exactly.
    flow.clear();
    loop->advanceMs(1);
    EXPECT_FALSE(onStage(manager->successOverlay())) << "the first showing's timer closes the second at second 10";
    // The close turns input on, and the timer once more after both closes.
    EXPECT_EQ(flow, (Lines{"input on", "input on"}));
    loop->advanceMs(5000);
    EXPECT_EQ(flow, (Lines{"input on", "input on", "input on"}))
        << "the second timer fires too, with nothing left to close";
}

TEST_F(RewardAdManagerTest, ATimerClosesBothResultOverlays) {
    start();
    manager->videoSuccess();
    loop->advanceMs(4000);
    // The failure joins the success overlay on the stage and does not replace it. The timer of the
    // success is due at 10000 and closes both, so the failure is seen for six seconds only.
    manager->videoFail();
    ASSERT_TRUE(onStage(manager->successOverlay()));
    ASSERT_TRUE(onStage(manager->failureOverlay()));
    loop->advanceMs(6000);
    EXPECT_FALSE(onStage(manager->successOverlay()));
    EXPECT_FALSE(onStage(manager->failureOverlay()));
    EXPECT_EQ(flow.back(), "input on");
}

TEST_F(RewardAdManagerTest, ANetworkThatNeverReportsEndsAsFailedAfterTheTimeLimit) {
    start();
    join("adcolony");
    ask();
    manager->requestRewardedVideo();
    manager->userOptIn();
    // The time limit runs from the opt-in. One millisecond before its end the opt-in is still
    // there and the module has heard nothing.
    loop->advanceMs(RewardAdManager::OUTCOME_TIMEOUT_MS - 1);
    EXPECT_TRUE(onStage(manager->optInOverlay()));
    loop->advanceMs(1);
    EXPECT_FALSE(onStage(manager->optInOverlay()));
    // Running out of time ends like a failure told by the network: the opt-in goes, the message is
    // sent, and the failure overlay takes the input.
    EXPECT_EQ(flow, (Lines{"input off", "rewardVideoFail", "input off"}));
    loop->advanceMs(RewardAdManager::CLOSE_DELAY_MS);
    EXPECT_EQ(flow.back(), "input on");
}

TEST_F(RewardAdManagerTest, ANetworksAnswerAfterTheTimeLimitIsDroppedUntilTheNextVideo) {
    start();
    join("adcolony");
    ask();
    manager->requestRewardedVideo();
    manager->userOptIn();
    loop->advanceMs(RewardAdManager::OUTCOME_TIMEOUT_MS);
    loop->advanceMs(RewardAdManager::CLOSE_DELAY_MS);
    // The timer closes the failure overlay (input on), then turns input on itself.
    const Lines timedOut{"input off", "rewardVideoFail", "input off", "input on", "input on"};
    ASSERT_EQ(flow, timedOut);
    // Both kinds of late answer are tried. Neither may add a message, switch the input or open an
    // overlay.
    manager->videoSuccess();
    manager->videoFail();
    EXPECT_EQ(flow, timedOut) << "the module heard its one outcome already";
    EXPECT_FALSE(onStage(manager->successOverlay()));

    // Starting another video makes the manager listen again. The late answers above must not have
    // used up the outcome of this one.
    ask();
    manager->requestRewardedVideo();
    manager->userOptIn();
    manager->videoSuccess();
    // Skips the entries of the timed-out video, so only those of the second one are compared.
    EXPECT_EQ(Lines(flow.begin() + long(timedOut.size()), flow.end()),
              (Lines{"input off", "rewardVideoComplete", "input off"}));
}

TEST_F(RewardAdManagerTest, AnOutcomeInTimeStopsTheTimeLimit) {
    start();
    join("adcolony");
    ask();
    manager->requestRewardedVideo();
    manager->userOptIn();
    manager->videoSuccess();
    // Waits out the whole limit. The close timer of the success overlay fires on the way and gives
    // the two "input on" entries, and no "rewardVideoFail" follows them.
    loop->advanceMs(RewardAdManager::OUTCOME_TIMEOUT_MS);
    EXPECT_EQ(flow, (Lines{"input off", "rewardVideoComplete", "input off", "input on", "input on"}));
}

// --- the module's own opt-in and the network's ---

TEST_F(RewardAdManagerTest, TheModulesOptInGetsMessagesAloneAndNoOverlay) {
    start();
    join("adcolony");
    // The function below writes here by reference, so the list has to be declared before it and
    // last as long as it can be called.
    Lines asked;
    manager->supplyRewardUI(Value(platform::runtime::ValueFunction([&asked](const std::vector<Value>& a) {
        asked.push_back(a.at(0).toText() + "/" + a.at(1).toText());
        return Value();
    })));
    manager->isRewardedVideoAvailable("help", "Stuck?", "replace", "replace");
    manager->requestRewardedVideo();
    // The module's function receives the type and the title, which is enough for it to draw its
    // own offer.
    EXPECT_EQ(asked, (Lines{"help/Stuck?"}));
    EXPECT_FALSE(onStage(manager->optInOverlay()));
    // A refusal through the module's own opt-in sends no message and keeps the network, so the
    // player can still accept afterwards.
    manager->customOptIn(false);
    EXPECT_TRUE(flow.empty());
    EXPECT_TRUE(manager->currentNetwork());
    manager->customOptIn(true);
    EXPECT_EQ(shows(), (Lines{"adcolony.showRewardedVideo()"}));
    manager->videoSuccess();
    // With its own opt-in the module gets the outcome alone: no result overlay is opened, so its
    // input is not switched either.
    EXPECT_EQ(flow, (Lines{"rewardVideoComplete"}));
    EXPECT_EQ(stage->numChildren(), 0);

    manager->supplyRewardUI(Value());  // none brings the host's overlays back
    ask();
    manager->requestRewardedVideo();
    EXPECT_TRUE(onStage(manager->optInOverlay()));
}

TEST_F(RewardAdManagerTest, ANetworkWithItsOwnOptInStartsAtOnce) {
    start();
    // A network with its own opt-in skips the host's overlay, so the request itself starts the
    // video.
    join("adcolony").ownUI = true;
    ask();
    manager->requestRewardedVideo();
    EXPECT_EQ(shows(), (Lines{"adcolony.showRewardedVideo()"}));
    EXPECT_EQ(stage->numChildren(), 0);
    EXPECT_EQ(trackedEvents().back(), "ShowRewardedVideoCalled-adcolony");
    // Waits as long as the limit would run. No failure is reported, so the limit does not apply to
    // networks of this kind.
    loop->advanceMs(RewardAdManager::OUTCOME_TIMEOUT_MS);
    EXPECT_TRUE(flow.empty()) << "such a network tells the module itself";
}

TEST_F(RewardAdManagerTest, PauseAndResumeReachEveryAdapterInOrder) {
    start();
    join("adcolony");
    // applovin is not in the starting order. It is still paused and resumed, because these calls
    // go to the registered adapters and not to the order.
    join("applovin");
    manager->pause();
    manager->resume();
    EXPECT_EQ(Lines(journal.end() - 4, journal.end()),
              (Lines{"adcolony.pause()", "applovin.pause()", "adcolony.resume()", "applovin.resume()"}));
}

// --- scaling ---

TEST_F(RewardAdManagerTest, NoScaleForcedScalesToTheStage) {
    settings(text("stg", "noScaleForced"));
    // Takes the place of the stage from SetUp() before the manager is created. The overlays are
    // scaled from 1024 by 600, so 1280 / 1024 gives 1.25 and 800 / 600 gives 1.3333, each axis by
    // itself.
    stage = std::make_shared<platform::runtime::Stage>(1280, 800);
    start();
    EXPECT_FLOAT_EQ(manager->optInOverlay()->scaleX(), 1.25f);
    EXPECT_NEAR(manager->optInOverlay()->scaleY(), 1.3333, 1e-4);
}

TEST_F(RewardAdManagerTest, OtherStageSettingsKeepTheOverlaysSizeAndPortraitLoadsPortrait) {
    settings(text("stg", "exactFit"));
    orientation = "portrait";
    // Far from the overlays' own size on purpose: a scale that stays at 1 shows that this setting
    // does not stretch them.
    stage = std::make_shared<platform::runtime::Stage>(1200, 2048);
    start();
    EXPECT_FLOAT_EQ(manager->optInOverlay()->scaleX(), 1.0f);
    EXPECT_TRUE(debugHas("Loading:rewardFailure-p.assets"));
}

TEST_F(RewardAdManagerTest, AMissingOverlayLeavesTheMessagesAsTheOutcome) {
    // The files must be gone before the manager is created. start() cannot be used here, since it
    // insists on all three overlays.
    std::filesystem::remove(appDir / "brandOptIn-l.assets");
    std::filesystem::remove(appDir / "rewardSuccess-l.assets");
    manager = std::make_shared<RewardAdManager>(host());
    QXGameWrapper::rewardAdManager = manager;
    loop->settle();
    loop->run();
    EXPECT_TRUE(debugHas("Error loading overlay"));
    join("adcolony");
    ask();
    manager->requestRewardedVideo();
    manager->videoSuccess();
    // Without the opt-in overlay the request fails at once and never takes the input. The success
    // is still reported, and input is switched on because no overlay is there to do it later.
    EXPECT_EQ(flow, (Lines{"rewardVideoFail", "rewardVideoComplete", "input on"}));
}

}  // namespace
