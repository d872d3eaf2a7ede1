/*
 * Checks the handshake between module and host, which completes once the module has called
 * gameReady and the host has handed over, in either order. Completion raises the ready event and
 * then sends "qxGameReady" tagged with the game id. Events and commands go into one shared
 * timeline, so their order relative to each other is checked too. The other tests cover a late
 * create, a gameReady that comes too early, and a second instance, which finds the readiness left
 * by the first.
 */
#include "qxgameapi/ApiTest.h"

namespace qxgameapi::testing {
namespace {

using events::QXGameEvent;

constexpr const char* kErrNotInitialized = "QXGameAPI Not initialized; call create(Stage,gameId).";

struct Order {
    const char* name;
    bool moduleFirst;
    // "qxSetPlatform" arrives during the hand-over: raised only when the module was ready before it.
    std::vector<std::string> timeline;
};

class HandshakeOrder : public ApiTest, public ::testing::WithParamInterface<Order> {};

TEST_P(HandshakeOrder, AnnouncesOnceEventFirstThenGameReadyWithTheGameId) {
    std::vector<std::string> timeline;
    // The host adds its "cmd:" entries to the same vector that the listeners below fill with
    // "event:" entries.
    host.timeline = &timeline;
    auto api = QXGameAPI::create(nullptr, kGameId);
    // Both listeners must be in place before either step, since the second step raises the ready
    // event while it is still running.
    for (const char* type : {QXGameEvent::CONTAINER_READY, QXGameEvent::SETTING_PLATFORM}) {
        QXGameAPI::addEventListener(type, [&timeline](platform::runtime::Event& e) {
            timeline.push_back("event:" + e.type());
            // Commands sent from the ready event go out before "qxGameReady".
            if (e.type() == QXGameEvent::CONTAINER_READY) {
                QXGameAPI::log("api ready");
                QXGameAPI::log("init selector");
            }
        });
    }

    if (GetParam().moduleFirst) {
        QXGameAPI::gameReady();
        EXPECT_TRUE(timeline.empty()) << "nothing may happen before the hand-over";
        host.handOver("android");
    } else {
        host.handOver("android");
        EXPECT_TRUE(timeline.empty()) << "nothing may happen before gameReady";
        QXGameAPI::gameReady();
    }
    QXGameAPI::gameReady();  // a second call changes nothing

    EXPECT_EQ(timeline, GetParam().timeline);
    // Stops the test on a wrong count, because the lines below index the vector. The three are the
    // two logs from the ready listener and then "qxGameReady".
    ASSERT_EQ(host.commands.size(), 3u);
    EXPECT_EQ(host.commands[0].args, (platform::runtime::ValueArray{"api ready"}));
    EXPECT_EQ(host.commands[1].args, (platform::runtime::ValueArray{"init selector"}));
    EXPECT_EQ(host.commands[2].name, "qxGameReady");
    EXPECT_EQ(host.commands[2].tag, kGameId);
    EXPECT_TRUE(host.commands[2].args.empty());

    EXPECT_TRUE(api->isContainerReady());
    EXPECT_EQ(QXGameAPI::platform, "android");
    // The hand-over fills these statics as well: the name changes from "NotSet" and two of the
    // three switches are turned on.
    EXPECT_EQ(QXGameAPI::playerName, "Guest");
    EXPECT_TRUE(QXGameAPI::config->showQuitButtons);
    EXPECT_TRUE(QXGameAPI::config->showMoreGamesButtons);
    EXPECT_FALSE(QXGameAPI::config->showLeaderboardButtons);
}

INSTANTIATE_TEST_SUITE_P(
    BothOrders, HandshakeOrder,
    ::testing::Values(
        Order{"ModuleReadyFirst", true,
              {"event:qxwContainerReady", "cmd:qxLog", "cmd:qxLog", "cmd:qxGameReady", "event:qxwSetPlatform"}},
        Order{"HostHandsOverFirst", false,
              {"event:qxwContainerReady", "cmd:qxLog", "cmd:qxLog", "cmd:qxGameReady"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiTest, ModuleThatCreatesAfterTheHandOverStillConnectsButMissesTheSwitches) {
    host.handOver("ios");
    // The host writes the switches into the config object, which does not exist until create, so
    // this hand-over has nowhere to put them.
    EXPECT_TRUE(host.configMissingAtHandOver);
    EXPECT_EQ(QXGameAPI::platform, "ios");

    auto api = QXGameAPI::create(nullptr, kGameId);
    int ready = 0;
    QXGameAPI::addEventListener(QXGameEvent::CONTAINER_READY, [&](platform::runtime::Event&) { ++ready; });
    // Create resets the platform name, so the "ios" written earlier is lost as well.
    EXPECT_EQ(QXGameAPI::platform, "willBeSetAfterAPIReadyEvent");
    EXPECT_FALSE(QXGameAPI::config->showQuitButtons);
    EXPECT_FALSE(QXGameAPI::config->showMoreGamesButtons);
    EXPECT_FALSE(QXGameAPI::config->showLeaderboardButtons);
    EXPECT_TRUE(host.commands.empty());

    // The early hand-over still counts: this call is the missing half and completes the handshake
    // at once.
    QXGameAPI::gameReady();
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0].name, "qxGameReady");
    EXPECT_EQ(host.commands[0].tag, kGameId);
}

TEST_F(ApiTest, GameReadyBeforeCreateThrowsAndLeavesTheModuleUnready) {
    // The throw must come before readiness is recorded. Otherwise the hand-over below would
    // complete the handshake before the listener exists, and the count would stay at 0 instead of
    // reaching 1.
    EXPECT_EQ(errorOf([] { QXGameAPI::gameReady(); }), kErrNotInitialized);
    QXGameAPI::create(nullptr, kGameId);
    host.handOver();
    int ready = 0;
    QXGameAPI::addEventListener(QXGameEvent::CONTAINER_READY, [&](platform::runtime::Event&) { ++ready; });
    QXGameAPI::gameReady();
    EXPECT_EQ(ready, 1);
}

TEST_F(ApiTest, RecreatedAfterDisposeKeepsTheReadyFlagsAndAnnouncesNoMore) {
    QXGameAPI::create(nullptr, kGameId);
    QXGameAPI::gameReady();
    host.handOver("desktop");
    // Kept for comparison with the objects that the second create makes.
    auto oldConfig = QXGameAPI::config;
    auto oldGamedata = QXGameAPI::gamedata;
    host.dispose();

    // Statics survive the dispose.
    EXPECT_EQ(QXGameAPI::platform, "desktop");
    // The host object stays reachable through the static, which is why the next instance can send
    // commands without another hand-over.
    EXPECT_EQ(QXGameAPI::wrapperAPI, host.wrapper);
    EXPECT_EQ(QXGameAPI::config, oldConfig);

    auto again = QXGameAPI::create(nullptr, "second");
    int ready = 0;
    QXGameAPI::addEventListener(QXGameEvent::CONTAINER_READY, [&](platform::runtime::Event&) { ++ready; });
    // Create replaces both objects, so the switches set by the first hand-over are gone and read
    // false again.
    EXPECT_NE(QXGameAPI::config, oldConfig);
    EXPECT_NE(QXGameAPI::gamedata, oldGamedata);
    EXPECT_FALSE(QXGameAPI::config->showQuitButtons);
    EXPECT_EQ(QXGameAPI::platform, "willBeSetAfterAPIReadyEvent");

    // Counted after create, so the next comparisons cover only what gameReady and requestQuit
    // send.
    size_t sent = host.commands.size();
    QXGameAPI::gameReady();
    // The handshake was announced for the first instance and its flags remain, so this gameReady
    // is a repeat, which neither raises the event nor sends "qxGameReady".
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(host.commands.size(), sent);

    // Still connected: commands go out with the new game id.
    QXGameAPI::requestQuit();
    ASSERT_EQ(host.commands.size(), sent + 1);
    EXPECT_EQ(host.commands.back().tag, "second");
}

}  // namespace
}  // namespace qxgameapi::testing
