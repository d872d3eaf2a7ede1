#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../HostStartupFixture.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/GameApiEventHandler.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"
#include "qxgamewrapper/gameservices/LootsieService.h"
#include "qxgamewrapper/gameservices/StoreButton.h"
#include "support/services/ScriptedExtension.h"

using qxgamewrapper::QXGameWrapper;
using qxgamewrapper::gameservices::GameServicesManager;
using qxgamewrapper::gameservices::LootsieService;

namespace {

// The host's delayed start-up with this desktop's own providers.
class GameServicesStartupTest : public HostStartupFixture {
protected:
    std::unique_ptr<testsupport::ScriptedExtension> lootsieNative;

    void SetUp() override {
        HostStartupFixture::SetUp();
        components.createGameServiceProvider = qxgamewrapper::HostComponents::desktop().createGameServiceProvider;
        lootsieNative = std::make_unique<testsupport::ScriptedExtension>("com.ovk.LootsieExtension");
        for (const char* name : {"initFunctionKey", "showAchievementFunctionKey", "showWebViewFunctionKey"})
            lootsieNative->answer(name, Value());
    }
    void TearDown() override {
        HostStartupFixture::TearDown();
        lootsieNative.reset();
    }
    std::shared_ptr<GameServicesManager> manager() {
        return std::dynamic_pointer_cast<GameServicesManager>(
            QXGameWrapper::appController->services().api().gameServicesAPI);
    }
};

}  // namespace

TEST_F(GameServicesStartupTest, RegistersTheProvidersThisDesktopCanRunInOrder) {
    start(text("lts", "id,k;timer,60000") + text("sem", "app") + text("goo", "ArcadeHighscore,G1") +
          text("agc", "leaderboards") + text("ctx", "desktop") + text("dso", "skip"));
    advanceMs(1000);
    auto services = manager();
    ASSERT_TRUE(services);
    std::vector<std::string> names;
    for (const auto& p : services->activeServices()) names.push_back(p->getName());
    // SessionM runs on Android and iOS devices only.
    EXPECT_EQ(names, (std::vector<std::string>{"lootsie", "GooglePlayGameServices", "amazongamecircle"}));
    EXPECT_FALSE(services->disableAds());
}

TEST_F(GameServicesStartupTest, LootsiesButtonStandsOnTheHostStageAndPausesHoldItsTimer) {
    start(text("lts", "id,k") + text("ctx", "desktop") + text("dso", "skip"));
    advanceMs(1000);
    auto services = manager();
    ASSERT_TRUE(services);
    ASSERT_EQ(services->activeServices().size(), 1u);
    auto lootsie = std::dynamic_pointer_cast<LootsieService>(services->activeServices()[0]);
    ASSERT_TRUE(lootsie);
    auto& hostServices = QXGameWrapper::appController->services();
    hostServices.api().reportGameState("main_menu");
    EXPECT_TRUE(lootsie->storeButton().shown(&app->stage()));
    EXPECT_TRUE(lootsie->timerRunning());
    hostServices.commands().onGameApiEvent("qxRequestPauseGame", "game", {});
    EXPECT_FALSE(lootsie->timerRunning());
    hostServices.commands().onGameApiEvent("qxRequestResumeGame", "game", {});
    EXPECT_TRUE(lootsie->timerRunning());
    hostServices.api().reportGameState("level_start");
    EXPECT_FALSE(lootsie->storeButton().shown(&app->stage()));
}
