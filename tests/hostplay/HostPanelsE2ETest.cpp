// The host's own panels over a title that the launcher started, as a player
// meets them: a panel with a background takes every tap over its area, so
// nothing of the title beneath reacts until the panel has gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HostSession.h"
#include "TestDriver.h"
#include "platform/gpu2d/DisplayObject.h"
#include "platform/gpu2d/Engine.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/adservices/RewardAdManager.h"
#include "support/services/LoopbackServer.h"

namespace {

using qxgamewrapper::QXGameWrapper;

struct Title {
    const char* module;
    int pictureY;          // the centre of its picture on the launcher's selector
    const char* play;      // the title screen's first button
    const char* newPlayer; // what PLAY opens for a player without a profile
};

void PrintTo(const Title& t, std::ostream* os) { *os << t.module; }

// Whether the title's GPU display takes touches now.
bool titleTouchable() {
    platform::gpu2d::Engine* engine = platform::gpu2d::Engine::current();
    return engine && engine->root() && engine->root()->touchable();
}

class HostPanelsE2E : public testing::TestWithParam<Title> {
protected:
    void SetUp() override {
        qxgamewrapper::PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
        session_ = std::make_unique<HostSession>(TestDriver::packaged());
        driver_ = &session_->driver();
        ASSERT_TRUE(session_->host().settingsError().empty()) << session_->host().settingsError();
        // The splash, the launcher's pictures, a tap on the title's one.
        ASSERT_TRUE(driver_->runScript("frames 300\ntap 301 " + std::to_string(GetParam().pictureY) +
                                       "\nwait-text " + GetParam().play + " 900\nframes 60\n"))
            << driver_->lastError();
        ASSERT_TRUE(titleTouchable()) << "the title takes taps on its own screen";
    }
    void TearDown() override {
        driver_ = nullptr;
        session_.reset();
    }

    // Taps the title's first button where it stands; true when the title answered.
    bool tapPlay() {
        const auto play = driver_->findText(GetParam().play);
        if (!play) return false;
        driver_->tap(play->x + play->w / 2, play->y + play->h / 2);
        return driver_->waitText(GetParam().newPlayer, 60);
    }

    std::unique_ptr<HostSession> session_;
    TestDriver* driver_ = nullptr;
};

TEST_P(HostPanelsE2E, TheTestMessageTakesEveryTapUntilItsCloseButtonGivesTheTitleItsTapsBack) {
    // An advert asked for on the desktop: the test message, over the whole stage.
    QXGameWrapper::appController->services().api().showAdvertisement("levelEnd", "");
    ASSERT_TRUE(driver_->frames(2));
    ASSERT_TRUE(driver_->findStageObject("overlay_message")) << "the test message shows";
    EXPECT_FALSE(titleTouchable()) << "the title beneath the message takes no touches";
    EXPECT_FALSE(tapPlay()) << "a tap on the message does not reach the title's button beneath";

    ASSERT_TRUE(driver_->tapNode("btn_close")) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(2));
    EXPECT_FALSE(driver_->findStageObject("overlay_message"));
    EXPECT_TRUE(titleTouchable());
    EXPECT_TRUE(tapPlay()) << "with the message gone the title's button answers again";
}

TEST_P(HostPanelsE2E, TheRewardedOptInTakesTheTitlesTouchesUntilThePlayerAnswers) {
    auto rewards = std::dynamic_pointer_cast<qxgamewrapper::adservices::RewardAdManager>(QXGameWrapper::rewardAdManager);
    ASSERT_TRUE(rewards) << "the desktop's test network runs in the host's rewarded manager";
    ASSERT_TRUE(rewards->isRewardedVideoAvailable("hint", "A free hint", "Watch a video for a hint?", "Hint awarded!"))
        << "the test network always has a video";
    rewards->requestRewardedVideo();
    ASSERT_TRUE(driver_->frames(2));
    EXPECT_FALSE(titleTouchable()) << "the opt-in stands over the title";
    EXPECT_FALSE(tapPlay()) << "a tap on the opt-in does not reach the title's button beneath";
    rewards->userCancel();
    ASSERT_TRUE(driver_->frames(2));
    EXPECT_TRUE(titleTouchable()) << "the player's answer gives the title its touches back";
}

INSTANTIATE_TEST_SUITE_P(Titles, HostPanelsE2E,
                         testing::Values(Title{"gameorrick", 166, "PLAY!", "NEW PROFILE"},
                                         Title{"gamecaldrin", 478, "PLAY", "CREATE NEW PLAYER?"},
                                         Title{"gameselvane", 791, "PLAY!", "NEW PROFILE"}),
                         [](const testing::TestParamInfo<Title>& info) { return std::string(info.param.module); });

}  // namespace
