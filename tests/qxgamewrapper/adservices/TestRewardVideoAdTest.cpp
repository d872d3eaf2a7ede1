// The test network: a whole rewarded flow, from the module's question to
// its container message, with the overlay listed for the test location in
// place of a video.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../overlays/OverlayFixture.h"
#include "platform/runtime/MouseEvent.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/AdNetworkRoster.h"
#include "qxgamewrapper/adservices/RewardAdManager.h"
#include "qxgamewrapper/overlays/AssetScene.h"
#include "support/services/LoopbackServer.h"

namespace {

using namespace qxgamewrapper;
using adservices::RewardAdManager;
using Lines = std::vector<std::string>;

// The test configuration's overlay: one button per answer, above the opt-in.
constexpr const char* kTestOverlay =
    "<promotion><config visibleOn='rewardedVideoTesting' layerPosition='99'/><menu id='root'>"
    "<item type='button' medium='rect' x='0' y='0' width='100' height='100' action='rewardedVideoSuccess'/>"
    "<item type='button' medium='rect' x='0' y='200' width='100' height='100' action='rewardedVideoFail'/>"
    "</menu></promotion>";

// Runs a real RewardAdManager with real overlays. Only the host's callbacks are replaced, so a
// test sees what the module and the game would be told.
class TestRewardVideoAdTest : public OverlayFixture {
protected:
    std::shared_ptr<RewardAdManager> rewards;
    // Input switches and game messages share one list, which lets a test check their order against
    // each other.
    Lines messages;

    void SetUp() override {
        OverlayFixture::SetUp();
        // Points web requests at a loopback address that refuses connections, so the tests do not
        // depend on a network.
        PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
        ASSERT_TRUE(ALSettings::loadXML("<application><id>tests.rewards</id><description>"
                                        "<text lang=\"trv\"></text></description></application>"));
        for (const char* module : {"brandOptIn-p.assets", "rewardSuccess-p.assets", "rewardFailure-p.assets"})
            std::filesystem::copy_file(std::filesystem::path(QX_APP_DIR) / module, appDir / module);
        // Starts from the application's own host and replaces four callbacks; the remaining ones
        // stay as the application has them. The lambdas hold `this`, so the manager must not
        // outlive the fixture.
        RewardAdManager::Host host = RewardAdManager::applicationHost();
        host.stage = [this] { return stage.get(); };
        host.orientation = [] { return std::string("portrait"); };
        host.moduleInput = [this](bool on) { messages.push_back(on ? "input on" : "input off"); };
        host.notifyGame = [this](const std::string& message) { messages.push_back(message); };
        rewards = std::make_shared<RewardAdManager>(host);
        QXGameWrapper::rewardAdManager = rewards;
        // The module has to be written before the overlay is registered under the same name, and
        // the loop runs after both so that pending loading can finish. The opt-in overlay must
        // exist by then.
        writeDocumentModule("rewardedVideoTesting", kTestOverlay);
        OverlayManager::registerOverlay("rewardedVideoTesting");
        runLoop();
        ASSERT_TRUE(rewards->optInOverlay());
    }
    void TearDown() override {
        // The static slot and the member both own the manager. Both are released before the base
        // fixture takes the stage down, which the host's callbacks still refer to.
        QXGameWrapper::rewardAdManager.reset();
        rewards.reset();
        OverlayFixture::TearDown();
    }
    // Sends the click straight to the button instead of tapping the stage, so it does not depend
    // on where the module's layout puts it. The opt-in overlay must be an AssetScene with a child
    // of this name.
    void claim() {
        auto scene = std::dynamic_pointer_cast<overlays::AssetScene>(rewards->optInOverlay());
        auto button = scene->findChild("btn_claimReward");
        platform::runtime::MouseEvent e(platform::runtime::MouseEvent::kClick);
        button->dispatchEvent(e);
    }
    // The module asks for a video, the player claims it, and the test
    // overlay stands in its place.
    void playUntilTheTestOverlay() {
        // A failed ASSERT in here leaves only this helper and not the calling test. The steps
        // depend on each other: the provider must be registered before the question, and the
        // opt-in must be on stage before claim().
        adservices::AdNetworkRoster::create("trv");
        ASSERT_EQ(rewards->getAdProviders().size(), 1u);
        ASSERT_TRUE(rewards->isRewardedVideoAvailable("replace", "replace", "replace", "replace"));
        rewards->requestRewardedVideo();
        ASSERT_TRUE(rewards->optInOverlay()->parent());
        claim();
        ASSERT_TRUE(manager->overlays().front()->showing());
    }
};

TEST_F(TestRewardVideoAdTest, ItsOverlaysSuccessButtonCompletesTheFlow) {
    playUntilTheTestOverlay();
    // Hits the success button, which covers 0 to 100 in both directions.
    tap(50, 50);
    // Input goes off for the flow and off again after the outcome, as the success overlay is then
    // on the stage.
    EXPECT_EQ(messages, (Lines{"input off", "rewardVideoComplete", "input off"}));
    EXPECT_FALSE(rewards->optInOverlay()->parent());
    EXPECT_TRUE(rewards->successOverlay()->parent());
}

TEST_F(TestRewardVideoAdTest, ItsOverlaysFailButtonFailsTheFlowOnce) {
    playUntilTheTestOverlay();
    // Hits the fail button, which covers y from 200 to 300. The later tap at y 50 would be the
    // success button, so a second answer would show up in the messages.
    tap(50, 250);
    tap(50, 50);  // the answer counted once; the flow no longer waits
    EXPECT_EQ(messages, (Lines{"input off", "rewardVideoFail", "input off"}));
    EXPECT_TRUE(rewards->failureOverlay()->parent());
}

TEST_F(TestRewardVideoAdTest, AFlowThatTimesOutTakesItsOverlayAwayAndItsButtonsNoLongerAnswer) {
    playUntilTheTestOverlay();
    // Moving the clock alone runs nothing; the loop has to be run to fire the timer. Reaching the
    // timeout exactly is enough.
    clock_.advanceMs(RewardAdManager::OUTCOME_TIMEOUT_MS);
    loop_.runPending();
    EXPECT_EQ(messages, (Lines{"input off", "rewardVideoFail", "input off"}));
    EXPECT_FALSE(manager->overlays().front()->showing());
    tap(50, 50);  // where its success button stood: the failure overlay takes it
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "rewardVideoComplete"), 0);
    // The next flow waits on the overlay again.
    ASSERT_TRUE(rewards->isRewardedVideoAvailable("replace", "replace", "replace", "replace"));
    // The failure overlay of the first flow is still open, and is closed before the next request.
    // The question before it is answered with true all the same.
    rewards->closeFailure();
    rewards->requestRewardedVideo();
    claim();
    tap(50, 50);
    EXPECT_EQ(messages.back(), "input off");
    // Counts over both flows: none from the one that timed out and one from the second, which
    // shows that its buttons answer again.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "rewardVideoComplete"), 1);
}

TEST_F(TestRewardVideoAdTest, ItRegistersWithTheRewardedManagerOnlyAndIsAlwaysReady) {
    adservices::AdNetworkRoster::create("trv");
    const auto& network = rewards->getAdProviders().at(0);
    EXPECT_EQ(network->networkName, "testRewardVideoAd");
    EXPECT_TRUE(network->supportsRewardedVideo);
    // Other texts than in the flow above, and the answer is still true, with no SDK installed or
    // scripted.
    EXPECT_TRUE(network->isRewardedVideoAvailable("help", "a", "b", "c"));
    EXPECT_FALSE(network->includesRewardUI());
    // This fixture has no interstitial manager at all, so creating the network must work without
    // one.
    EXPECT_FALSE(QXGameWrapper::interstitialAdManager);
    EXPECT_TRUE(std::find(debugLines.begin(), debugLines.end(), "Created Test Reward Video Ad") != debugLines.end());
}

}  // namespace
