/*
 * Follows the single instance from create to dispose, together with its listeners and statics. A
 * listener is held in two places: the module's own records, counted by activeListenerCount, and
 * the dispatcher beneath, which merges duplicates. Several tests rely on the two giving different
 * answers. The class-object tests read and write the statics by name, and the last test checks the
 * copy and the text of an event.
 */
#include "qxgameapi/ApiTest.h"

namespace qxgameapi::testing {
namespace {

using events::QXGameEvent;
using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::Value;

constexpr const char* kErrNotInitialized = "QXGameAPI Not initialized; call create(Stage,gameId).";

TEST_F(ApiTest, CreateOnlyOnceAndNeverDirectly) {
    EXPECT_EQ(errorOf([] { QXGameAPI::getInstance(); }), kErrNotInitialized);
    // The constructor refuses a direct call by throwing. The lookup that follows shows that the
    // failed attempt did not register itself as the instance.
    EXPECT_EQ(errorOf([] { QXGameAPI direct(nullptr, kGameId); }),
              "Initialize QXGameAPI with QXGameAPI.create(Stage,gameId).");
    EXPECT_EQ(errorOf([] { QXGameAPI::getInstance(); }), kErrNotInitialized);
    EXPECT_EQ(QXGameAPI::platform, "") << "a refused construction changes nothing";

    auto api = QXGameAPI::create(nullptr, kGameId);
    EXPECT_EQ(QXGameAPI::getInstance(), api);
    EXPECT_EQ(api->gameId(), kGameId);
    // The second create throws before it touches anything the first one set, so the lookup below
    // still finds the first instance.
    EXPECT_EQ(errorOf([] { QXGameAPI::create(nullptr, "other"); }), "QXGameAPI Already Initialized.");
    EXPECT_EQ(QXGameAPI::getInstance(), api);
}

TEST_F(ApiTest, RemoveEventListenerDropsEveryMatchingRecordDuplicatesIncluded) {
    auto api = QXGameAPI::create(nullptr, kGameId);
    int calls = 0;
    // A named listener has one identity, so adding it twice is a duplicate and it can be removed
    // later. Two lambdas passed directly count as two separate listeners.
    EventListener onPause([&](Event&) { ++calls; });
    EventListener other([&](Event&) {});
    QXGameAPI::addEventListener(QXGameEvent::GAME_PAUSING, onPause);
    QXGameAPI::addEventListener(QXGameEvent::GAME_PAUSING, onPause);
    QXGameAPI::addEventListener(QXGameEvent::GAME_PAUSING, onPause, true);
    QXGameAPI::addEventListener(QXGameEvent::GAME_RESUMED, other);
    // Each add makes a record, repeats included: three for the pausing event and one for the
    // resumed event.
    EXPECT_EQ(api->activeListenerCount(), 4u);

    QXGameEvent pausing(QXGameEvent::GAME_PAUSING);
    api->dispatchEvent(pausing);
    // The two plain adds collapse into one registration, and the capture one does not fire on the
    // target itself, so three adds give one call.
    EXPECT_EQ(calls, 1) << "the dispatcher keeps one registration";

    api->removeEventListener(QXGameEvent::GAME_PAUSING, onPause);
    // Four records less the two plain duplicates leaves two. The capture flag is part of the
    // match, so that record needs a removal of its own.
    EXPECT_EQ(api->activeListenerCount(), 2u) << "the capture record and the other type stay";
    api->dispatchEvent(pausing);
    EXPECT_EQ(calls, 1);
}

TEST_F(ApiTest, RemoveSuperListenerLeavesTheRecords) {
    auto api = QXGameAPI::create(nullptr, kGameId);
    int calls = 0;
    EventListener onQuit([&](Event&) { ++calls; });
    QXGameAPI::addEventListener(QXGameEvent::GAME_QUITTING, onQuit);
    // This goes straight to the dispatcher and bypasses the records, so the count stays at 1
    // although nothing is registered any more.
    api->removeSuperListener(QXGameEvent::GAME_QUITTING, onQuit);
    EXPECT_EQ(api->activeListenerCount(), 1u);
    EXPECT_FALSE(api->hasEventListener(QXGameEvent::GAME_QUITTING));
}

TEST_F(ApiTest, DisposeTakesEveryListenerOffAndLeavesNoInstance) {
    QXGameAPI::create(nullptr, kGameId);
    QXGameAPI::gameReady();
    host.handOver();
    auto api = QXGameAPI::getInstance();  // kept alive here to look at it afterwards
    int calls = 0;
    // One listener for pausing and two different ones for quitting.
    for (const char* type : {QXGameEvent::GAME_PAUSING, QXGameEvent::GAME_QUITTING, QXGameEvent::GAME_QUITTING})
        QXGameAPI::addEventListener(type, [&](Event&) { ++calls; });
    QXGameAPI::addEventListener(QXGameEvent::GAME_QUITTING, [&](Event&) { ++calls; }, true);

    host.notify("qxwGameQuitting");
    // Both plain quitting listeners run. The pausing one has another type, and the capture one
    // does not fire at the target.
    EXPECT_EQ(calls, 2);
    host.dispose();

    // Readable only because the local pointer keeps the object alive. The capture listener is gone
    // too, so dispose must honour that flag when it removes.
    EXPECT_EQ(api->activeListenerCount(), 0u);
    for (const char* type : {QXGameEvent::GAME_PAUSING, QXGameEvent::GAME_QUITTING})
        EXPECT_FALSE(api->hasEventListener(type)) << type;
    // These calls look up the instance first and throw without one, even though the statics are
    // still set.
    EXPECT_EQ(errorOf([] { QXGameAPI::requestQuit(); }), kErrNotInitialized);
    EXPECT_EQ(errorOf([] { QXGameAPI::reportGameState("playing"); }), kErrNotInitialized);
    EXPECT_EQ(errorOf([] { QXGameAPI::gameReady(); }), kErrNotInitialized);
    EXPECT_NO_THROW(host.dispose()) << "a second dispose has nothing to do";
}

TEST_F(ApiTest, DisposeFromInsideTheQuittingListenerIsSafe) {
    QXGameAPI::create(nullptr, kGameId);
    QXGameAPI::gameReady();
    host.handOver();
    int after = 0;
    // Registration order matters: this listener runs first, so dispose takes the second one off
    // before its turn comes.
    QXGameAPI::addEventListener(QXGameEvent::GAME_QUITTING, [&](Event&) { host.dispose(); });
    QXGameAPI::addEventListener(QXGameEvent::GAME_QUITTING, [&](Event&) { ++after; });
    host.notify("qxwGameQuitting");
    EXPECT_EQ(after, 0) << "a listener removed during the dispatch is skipped";
    EXPECT_EQ(errorOf([] { QXGameAPI::getInstance(); }), kErrNotInitialized);
}

TEST_F(ApiTest, ClassObjectShowsTheStaticsByName) {
    // Access by name reports a refused write by returning false; it does not throw.
    auto cls = host.api;
    EXPECT_EQ(cls->get("VERSION"), Value("0.2"));
    EXPECT_EQ(cls->get("playerName"), Value("NotSet"));
    EXPECT_TRUE(cls->get("config").isNull()) << "no config before create";
    EXPECT_TRUE(cls->get("wrapperAPI").isNull());
    EXPECT_FALSE(cls->set("VERSION", "9")) << "a constant cannot be written";
    // The config object itself cannot be replaced from outside, but its existing fields can be
    // written, as the lines below show. An unknown field is refused.
    EXPECT_FALSE(cls->set("config", Value()));

    QXGameAPI::create(nullptr, kGameId);
    auto config = cls->get("config").asRef();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->set("showLeaderboardButtons", true));
    EXPECT_TRUE(QXGameAPI::config->showLeaderboardButtons);
    EXPECT_FALSE(config->set("showEverything", true));

    EXPECT_TRUE(cls->set("gameHandlesBackButton", true));
    EXPECT_TRUE(QXGameAPI::gameHandlesBackButton);

    // A host object must be an object: a text leaves the module without one.
    host.addService("getConfigVariable", "x");
    // Without a host object the lookup has nothing to search, so the call gives no value and the
    // registered service is not reached.
    cls->set("wrapperAPI", "not an object");
    EXPECT_EQ(QXGameAPI::wrapperAPI, nullptr);
    EXPECT_EQ(QXGameAPI::getConfigVariable("a"), std::nullopt);
    EXPECT_TRUE(host.serviceCalls.empty());
}

TEST_F(ApiTest, EachClassObjectReachesTheSameStatics) {
    auto first = QXGameAPI::classObject();
    auto second = QXGameAPI::classObject();
    // Class objects hold no copies of the values, so a write through one is seen through the other
    // and in the static itself.
    first->set("playerName", "Ada");
    EXPECT_EQ(second->get("playerName"), Value("Ada"));
    EXPECT_EQ(QXGameAPI::playerName, "Ada");
}

TEST(QXGameEventTest, CopyKeepsTypeAndFlagsAndTextNamesThePhase) {
    QXGameEvent event(QXGameEvent::GAME_PAUSING, true, false);
    event.platform = "desktop";
    auto copy = event.clone();
    EXPECT_EQ(copy->type(), "qxwGamePausing");
    EXPECT_TRUE(copy->bubbles());
    EXPECT_FALSE(copy->cancelable());
    // Phase 0 means that the copy is not being dispatched.
    EXPECT_EQ(copy->toString(), "[QXGameEvent type=\"qxwGamePausing\" bubbles=true cancelable=false eventPhase=0]");

    platform::runtime::EventDispatcher target;
    std::string during;
    // The text is taken inside the listener because the phase reads 2, at the target, only while
    // the dispatch is running.
    target.addEventListener("x", [&](Event& e) { during = static_cast<QXGameEvent&>(e).toString(); });
    QXGameEvent x("x", false, true);
    target.dispatchEvent(x);
    EXPECT_EQ(during, "[QXGameEvent type=\"x\" bubbles=false cancelable=true eventPhase=2]");
}

}  // namespace
}  // namespace qxgameapi::testing
