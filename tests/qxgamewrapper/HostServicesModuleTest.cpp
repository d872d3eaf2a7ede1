// The host services as a real module meets them: loaded by the bridge into
// a code domain of its own, calling services by name and sending commands
// through its own game API library.

#include <algorithm>

#include "GameWrapperFixture.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/GameApiEventHandler.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/WrapperAPI.h"

using qxgamewrapper::GameWrapper;

namespace {

// Swaps the base fixture's bridge for one backed by HostServices and loads a module into it, so a
// test body starts with a module ready to call. Log lines, controller commands and more-games
// calls share the one record, which lets tests compare their order.
class HostServicesModuleTest : public GameWrapperFixture {
protected:
    std::unique_ptr<qxgamewrapper::HostServices> hostServices;

    void SetUp() override {
        GameWrapperFixture::SetUp();
        // A bridge left by the base set-up goes first, so that it is gone before the new one is
        // built on the same stage.
        wrapper.reset();
        hostServices = std::make_unique<qxgamewrapper::HostServices>(
            app->clock(), [this](const std::string& category, const std::string& base) {
                record.push_back("more games " + category + " " + base);
            });
        // The wiring runs both ways: the bridge takes forBridge() at construction, then the
        // services get the finished bridge through attach. The services must therefore exist
        // first.
        wrapper = std::make_unique<GameWrapper>(&app->stage(), qxgamewrapper::QXGameWrapper::originalScreenRect,
                                                context, nullptr, hostServices->forBridge());
        hostServices->attach(*wrapper);
        wrapper->log = [this](const std::string& line, int level) {
            // Level 0 gives "log text", while level 2 would give "log(2) text", so an expectation
            // that starts with "log " matches level 0 lines alone.
            record.push_back("log" + (level ? "(" + std::to_string(level) + ") " : std::string(" ")) + line);
        };
        wrapper->signaller().bind([this](const std::string& command) { record.push_back("controller " + command); });
        // If the module does not come up, the assertion ends SetUp and the test body is skipped,
        // since it would have no module to call.
        loadNow("hs_ready_ctor.so");
        ASSERT_TRUE(contains("debug API created successfully."));
    }
    // The bridge goes first and one frame runs while the services still exist, so work it left for
    // the loop can finish before they are released. The check on app covers a set-up that ended
    // before there was one.
    void TearDown() override {
        wrapper.reset();
        if (app) app->runFrame();
        hostServices.reset();
        GameWrapperFixture::TearDown();
    }

    // Calls the module's own apiCall, so the service call comes from module code and not from the
    // test. The arguments travel as one nested array: loadGame with one file name passes two
    // values, the name and an array of one.
    Value apiCall(const std::string& name, platform::runtime::ValueArray args = {}) {
        return moduleClass()->call("apiCall", {Value(name), Value(std::move(args))});
    }
};

TEST_F(HostServicesModuleTest, ModuleReachesTheServicesAndTheBridgesOperationsByName) {
    EXPECT_EQ(apiCall("getGameServicesName"), Value("none"));
    EXPECT_EQ(apiCall("isPackageInstalled", {"empty"}), Value(true)) << "the bridge's own fake package";
    apiCall("reportGameState", {"playing"});
    EXPECT_TRUE(contains("log Game state is:playing"));
    EXPECT_TRUE(apiCall("onGameApiEvent", {"qxLog"}).isNull()) << "the command callback is no service";

    record.clear();
    apiCall("notifyGame", {GameWrapper::GAME_PAUSING});
    EXPECT_TRUE(contains("log API log:module: pausing")) << ::testing::PrintToString(record);
    record.clear();
    apiCall("sendPlatformToGame");
    EXPECT_EQ(record.at(0), "log desktop");
    EXPECT_TRUE(contains("log API log:module: setPlatform desktop")) << ::testing::PrintToString(record);
}

// The module's code is still on the call stack while shutdownGame runs, so its library cannot be
// unmapped until the call returns. The test looks for the unloading one frame later.
TEST_F(HostServicesModuleTest, AModuleShutByNameGoesOnceItsCallReturns) {
    record.clear();
    apiCall("shutdownGame");
    EXPECT_TRUE(contains("debug shutting down game"));
    EXPECT_TRUE(contains("log API log:module: quitting"));
    frames(1);
    EXPECT_EQ(wrapper->gameLoader(), nullptr);
    EXPECT_FALSE(mapped("hs_ready_ctor.so"));
}

TEST_F(HostServicesModuleTest, AModuleLoadedByNameReplacesTheCallerAfterItsShutDown) {
    record.clear();
    apiCall("loadGame", {"hs_ready_later.so"});
    ASSERT_TRUE(contains("debug shutting down game"));
    ASSERT_TRUE(contains("debug Loading game:hs_ready_later.so"));
    // Both lines must be known to be present: were the loading line missing, find would return
    // end() and this comparison would still pass. The assertions above rule that out.
    EXPECT_LT(std::find(record.begin(), record.end(), "debug shutting down game"),
              std::find(record.begin(), record.end(), "debug Loading game:hs_ready_later.so"));
    untilSettled();
    EXPECT_TRUE(contains("debug API created successfully."));
    EXPECT_EQ(wrapper->gameURL(), "hs_ready_later.so");
    EXPECT_FALSE(mapped("hs_ready_ctor.so")) << "one module at a time";
    EXPECT_TRUE(mapped("hs_ready_later.so"));
}

TEST_F(HostServicesModuleTest, OnlyModuleFilesOfTheApplicationFolderLoadByName) {
    record.clear();
    apiCall("loadGame", {"http://127.0.0.1:9/game.so"});
    frames(3);
    // A missing error text reads as an empty string, so the test fails with a readable difference
    // instead of dereferencing null. The expected message names just the last part of the
    // requested path.
    EXPECT_EQ(wrapper->loadErrorText() ? wrapper->loadErrorText()->text() : "",
              "The game \"game.so\" cannot start: its file cannot be read.");
    EXPECT_FALSE(contains("debug API created successfully."));
}

TEST_F(HostServicesModuleTest, PauseRequestIsAnsweredToTheModuleBeforeTheControllerHearsIt) {
    moduleClass()->call("requestPause", {});
    // The tail starts at the module's answer, so finding the controller's line in it proves that
    // the controller heard the request afterwards.
    auto tail = recordFrom("log API log:module: pausing");
    ASSERT_FALSE(tail.empty());
    EXPECT_NE(std::find(tail.begin(), tail.end(), "controller qxRequestPauseGame"), tail.end());
}

TEST_F(HostServicesModuleTest, QuitIsReportedThenTheModuleUnloadsAfterItsCallReturns) {
    // This listener works beside the one bound in SetUp, which still has to write the controller
    // line expected below. It shuts the game down from inside the module's own call.
    wrapper->signaller().bind([this](const std::string& command) {
        if (command == GameWrapper::REQUEST_QUIT_GAME) wrapper->shutdownGame();
    });
    // The returned text shows that module code went on running after the quit had been handled,
    // which is why the library has to stay mapped until then.
    EXPECT_EQ(moduleClass()->call("quitAndContinue", {}).toText(), "returned after quit 1");
    auto tail = recordFrom("log Game Quit.");
    ASSERT_FALSE(tail.empty());
    EXPECT_EQ(tail[1], "controller qxRequestQuitGame");
    frames(1);
    EXPECT_FALSE(mapped("hs_ready_ctor.so"));
}

}  // namespace
