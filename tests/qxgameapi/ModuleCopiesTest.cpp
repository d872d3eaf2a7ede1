/*
 * Loads two module files side by side and checks that each has its own copy of the library's
 * statics, separate from the other and from the copy in this executable. Each module gets its own
 * host, built on the class object found in that module. Handing over to one must leave the other
 * two copies as they were. Loading and unloading depend on the main loop and on frame events,
 * which the fixture supplies.
 */
#include "qxgameapi/ApiTest.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/ModuleLoader.h"

namespace qxgameapi::testing {
namespace {

using platform::runtime::Event;
using platform::runtime::EventDispatcher;
using platform::runtime::MainLoop;
using platform::runtime::ManualClock;
using platform::runtime::ModuleLoader;
using platform::runtime::Value;
using platform::runtime::ValueArray;

// For "alpha" this gives the test module directory followed by "/qxgameapi_module_alpha.so".
std::string modulePath(const std::string& id) {
    return std::string(QX_GAMEAPI_TEST_MODULE_DIR) + "/qxgameapi_module_" + id + ".so";
}

class ModuleCopies : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        MainLoop::setCurrent(&loop);
    }
    void TearDown() override {
        Event exit(platform::runtime::events::kExitFrame);  // unloads finish at the end of a frame
        EventDispatcher::broadcast(exit);
        // The loop is a member of this fixture, so the global pointer is cleared before the loop
        // is destroyed.
        MainLoop::setCurrent(nullptr);
        ApiTest::TearDown();
    }
    ManualClock clock;
    // Declared after the clock because it is built from it, and members are constructed in
    // declaration order.
    MainLoop loop{clock};
};

TEST_F(ModuleCopies, EachModuleFileKeepsItsOwnLibraryStatics) {
    ModuleLoader alpha, beta;
    alpha.load(modulePath("alpha"));
    beta.load(modulePath("beta"));
    // Runs the queued work of both loaders; whether they are loaded is asked only afterwards.
    loop.runPending();
    ASSERT_TRUE(alpha.loaded());
    ASSERT_TRUE(beta.loaded());

    {
        // The surrounding block ends the life of both hosts before the unload, because they hold
        // class objects whose code is in the modules.
        TestHost hostA(alpha.getDefinition("com.tallowick.qxgameapi.QXGameAPI"));
        TestHost hostB(beta.getDefinition("com.tallowick.qxgameapi.QXGameAPI"));
        ASSERT_NE(hostA.api, nullptr);
        ASSERT_NE(hostB.api, nullptr);

        // Both documents created their API; this executable's own copy has none.
        EXPECT_EQ(errorOf([] { QXGameAPI::getInstance(); }), "QXGameAPI Not initialized; call create(Stage,gameId).");
        EXPECT_EQ(hostA.api->get("platform"), Value("willBeSetAfterAPIReadyEvent"));
        EXPECT_EQ(hostB.api->get("platform"), Value("willBeSetAfterAPIReadyEvent"));

        hostA.handOver("android");
        // The module has already called gameReady on its own, so the hand-over alone completes its
        // handshake: one log from its ready listener, then "qxGameReady".
        ASSERT_EQ(hostA.commands.size(), 2u);
        EXPECT_EQ(hostA.commands[0].args, (ValueArray{"game.alpha api ready"}));
        EXPECT_EQ(hostA.commands[1].name, "qxGameReady");
        EXPECT_EQ(hostA.commands[1].tag, "game.alpha");
        EXPECT_TRUE(hostB.commands.empty()) << "the other module's handshake is not complete";
        EXPECT_EQ(hostB.api->get("platform"), Value("willBeSetAfterAPIReadyEvent"));
        EXPECT_EQ(hostB.api->get("playerName"), Value("NotSet"));
        EXPECT_EQ(hostB.api->get("config").asRef()->get("showQuitButtons"), Value(false));

        hostB.handOver("ios");
        ASSERT_EQ(hostB.commands.size(), 2u);
        EXPECT_EQ(hostB.commands[1].tag, "game.beta");
        // Read again after the second hand-over: shared statics would show "ios" here and more
        // than two commands below.
        EXPECT_EQ(hostA.api->get("platform"), Value("android"));
        EXPECT_EQ(hostB.api->get("platform"), Value("ios"));
        EXPECT_EQ(hostA.commands.size(), 2u);

        // The copy in this executable still has its initial values after two hand-overs elsewhere.
        EXPECT_EQ(QXGameAPI::platform, "");
        EXPECT_EQ(QXGameAPI::playerName, "NotSet");
        EXPECT_EQ(QXGameAPI::config, nullptr);

        // Everything whose code lives in a module goes before the unload.
        hostA.dispose();
        hostB.dispose();
    }
    alpha.unloadAndStop();
    beta.unloadAndStop();
    EXPECT_FALSE(alpha.loaded());
}

}  // namespace
}  // namespace qxgameapi::testing
