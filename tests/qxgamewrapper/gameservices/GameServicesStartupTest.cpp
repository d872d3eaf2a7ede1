/*
 * Runs the game services through the host's whole start-up instead of creating a provider by hand.
 * A test passes description texts to start(), advances the clock so that the delayed part runs,
 * and then looks at the manager held by the host's API. The first fixture uses the desktop's own
 * provider creation with a scripted Lootsie extension. The second replaces that creation with a
 * Google provider on a scripted client, so that calls made by name can be followed to their end,
 * and compares a store context with the desktop one.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../HostStartupFixture.h"
#include "GameServiceFixture.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/GameApiEventHandler.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"
#include "qxgamewrapper/gameservices/GooglePlayGameService.h"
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
        // Set after the base SetUp() and before start(), so that start-up already uses the
        // desktop's real provider creation.
        components.createGameServiceProvider = qxgamewrapper::HostComponents::desktop().createGameServiceProvider;
        lootsieNative = std::make_unique<testsupport::ScriptedExtension>("com.ovk.LootsieExtension");
        // Gives each of these extension functions an empty Value as its scripted answer.
        for (const char* name : {"initFunctionKey", "showAchievementFunctionKey", "showWebViewFunctionKey"})
            lootsieNative->answer(name, Value());
    }
    void TearDown() override {
        // The extension is released last, so it is still there while the base fixture tears down.
        HostStartupFixture::TearDown();
        lootsieNative.reset();
    }
    // Null when the API holds another kind of object, so callers assert the result first. It reads
    // appController, so it can be called only once start-up has created that.
    std::shared_ptr<GameServicesManager> manager() {
        return std::dynamic_pointer_cast<GameServicesManager>(
            QXGameWrapper::appController->services().api().gameServicesAPI);
    }
};

}  // namespace

// All four provider settings are given, yet three providers appear, in the order lootsie, Google,
// Game Circle. The names are compared as one list, so both membership and order count.
TEST_F(GameServicesStartupTest, RegistersTheProvidersThisDesktopCanRunInOrder) {
    start(text("lts", "id,k;timer,60000") + text("sem", "app") + text("goo", "ArcadeHighscore,G1") +
          text("agc", "leaderboards") + text("ctx", "desktop") + text("dso", "skip"));
    // Start-up is delayed, so the clock has to move on before the manager is looked up.
    advanceMs(1000);
    auto services = manager();
    ASSERT_TRUE(services);
    std::vector<std::string> names;
    for (const auto& p : services->activeServices()) names.push_back(p->getName());
    // SessionM runs on Android and iOS devices only.
    EXPECT_EQ(names, (std::vector<std::string>{"lootsie", "GooglePlayGameServices", "amazongamecircle"}));
    EXPECT_FALSE(services->disableAds());
}

// Follows one run of states: main_menu shows the button and starts the timer, a pause request
// stops the timer, a resume request starts it again, and level_start takes the button off the
// stage.
TEST_F(GameServicesStartupTest, LootsiesButtonStandsOnTheHostStageAndPausesHoldItsTimer) {
    start(text("lts", "id,k") + text("ctx", "desktop") + text("dso", "skip"));
    advanceMs(1000);
    auto services = manager();
    ASSERT_TRUE(services);
    ASSERT_EQ(services->activeServices().size(), 1u);
    // The cast reaches storeButton() and timerRunning(), which are used here on the concrete
    // service. The count check above makes index 0 valid.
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

namespace {

// A store whose game service has a client: the title's calls, made by name
// as a module makes them, reach it through the host's services.
class GameServicesThroughTheHostTest : public GameServicesStartupTest {
protected:
    // Declared before client, whose constructor takes a reference to it.
    fakes::Journal reached;
    std::shared_ptr<gameservices_test::ScriptedGooglePlay> client =
        std::make_shared<gameservices_test::ScriptedGooglePlay>(reached);

    void startOn(const std::string& ctx) {
        // Must be assigned before start(), which uses the components. The lambda ignores the
        // provider name, reports the device as supported and hands out the fixture's client.
        components.createGameServiceProvider = [this](const std::string&,
                                                      const qxgamewrapper::gameservices::GameServiceHost& host,
                                                      GameServicesManager& m) {
            qxgamewrapper::gameservices::GooglePlayGameService::create(
                host, {[] { return true; }, [this] { return client; }}, m);
        };
        start(text("goo", "ArcadeHighscore,CgkIarcade01;level_end,CgkIach05") + text("ctx", ctx) +
              text("dso", "skip"));
        advanceMs(1000);
        ASSERT_TRUE(QXGameWrapper::appController);
        // Signing in first matters because the provider drops scores while signed out. Clearing
        // afterwards removes the start's own entries, so tests see only the calls they make.
        client->signInSucceeds();
        reached.clear();
    }
    Value call(const std::string& name, const std::vector<Value>& args) {
        return QXGameWrapper::appController->services().api().call(name, args);
    }
};

}  // namespace

// The ids arrive mapped by the goo setting, for example ArcadeHighscore as CgkIarcade01. The
// achievement id is passed with spaces around it and still finds its mapping. The name returned is
// the manager's, not the provider's.
TEST_F(GameServicesThroughTheHostTest, TheResultWindowsCallsReachTheProviderOnAStore) {
    startOn("googleplay");
    call("submitScore", {Value("ArcadeHighscore"), Value(4200), Value("")});
    call("displayScoreboard", {Value("ArcadeHighscore")});
    call("grantAchievement", {Value(" level_end ")});
    call("showAchievements", {});
    EXPECT_EQ(reached, (fakes::Journal{"google.submitScore(CgkIarcade01,4200)", "google.showLeaderboard(CgkIarcade01)",
                                       "google.unlock(CgkIach05)", "google.showAchievements()"}));
    EXPECT_EQ(call("getGameServicesName", {}), Value("Game Service Manager"));
}

// With ctx set to desktop, submitting a score stores a message under testingMessage, and neither
// it nor the display and grant calls reach the client, although that client is signed in.
TEST_F(GameServicesThroughTheHostTest, OnTheDesktopTheyShowTheTestMessageInstead) {
    startOn("desktop");
    call("submitScore", {Value("ArcadeHighscore"), Value(4200), Value("")});
    EXPECT_EQ(qxgamewrapper::GameConfig::get("testingMessage"),
              std::optional<std::string>("Submitting score of:4200\n with leaderboard id:ArcadeHighscore\n\n If you "
                                         "want to display a leaderboard you must call displayScoreboard"));
    call("displayScoreboard", {Value("ArcadeHighscore")});
    call("grantAchievement", {Value("level_end")});
    EXPECT_TRUE(reached.empty());
    // The achievements screen is no test message: it reaches the provider.
    call("showAchievements", {});
    EXPECT_EQ(reached, (fakes::Journal{"google.showAchievements()"}));
}
