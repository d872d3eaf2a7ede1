/*
 * Sends each message of a table through the fake host's notify and checks which events come out of
 * the module, in four states: connected, ready without a hand-over, not yet ready, and disposed.
 * The fixture records event types in arrival order, so one comparison catches a missing, an extra
 * or a repeated event. Two more tests follow the platform name written at the hand-over, which
 * stays readable even when its event is dropped.
 */
#include "qxgameapi/ApiTest.h"

namespace qxgameapi::testing {
namespace {

using events::QXGameEvent;

constexpr const char* kErrNotInitialized = "QXGameAPI Not initialized; call create(Stage,gameId).";

// A type left out of this list would go unnoticed if it were raised. The two score types are here
// although no row below expects them, so an event from "qxScoreSubmitSuccess" would show up as an
// extra entry.
const char* const kAllEventTypes[] = {
    QXGameEvent::CONTAINER_READY,      QXGameEvent::GAME_PAUSING,        QXGameEvent::GAME_RESUMED,
    QXGameEvent::GAME_QUITTING,        QXGameEvent::MORE_GAMES_SHOWING,  QXGameEvent::MORE_GAMES_DISMISSED,
    QXGameEvent::SETTING_PLATFORM,     QXGameEvent::USER_PRESSED_BACK_BUTTON, QXGameEvent::PROFILE_CHANGED,
    QXGameEvent::SCORE_SUBMIT_SUCCESS, QXGameEvent::SCORE_SUBMIT_FAILED,
};

struct MessageCase {
    const char* message;
    const char* raises;  // "" when the library ignores the message
};

const MessageCase kMessages[] = {
    {"qxSetPlatform", "qxwSetPlatform"},
    {"qxProfileChanged", "qxProfileChanged"},
    {"qxUserPressedBackButton", "qxUserPressedBackButton"},
    {"qxwGamePausing", "qxwGamePausing"},
    {"qxwGameResumed", "qxwGameResumed"},
    {"qxwMoreGamesShowing", "qxwMoreGamesShowing"},
    {"qxwMoreGamesDismissed", "qxwMoreGamesDismissed"},
    {"qxwGameQuitting", "qxwGameQuitting"},
    {"rewardVideoComplete", ""},
    {"rewardVideoFail", ""},
    {"rewardVideoDismissed", ""},
    {"interstitialDismissed", ""},
    {"interstitialFailed", ""},
    {"qxScoreSubmitSuccess", ""},
    {"qxScoreSubmitFailed", ""},
    {"qxwContainerReady", ""},  // the library's own event, never a message
    {"qxwSetPlatform", ""},     // the event's type is not the message's name
    {"", ""},
};

class ContainerMessages : public ApiTest, public ::testing::WithParamInterface<MessageCase> {
protected:
    // Listens for every declared event type on the instance.
    void listenToAll() {
        // The lambdas write into the fixture, and the tests register them after create.
        for (const char* type : kAllEventTypes)
            QXGameAPI::addEventListener(type, [this](platform::runtime::Event& e) {
                raised.push_back(e.type());
                // The pointer form of the cast gives null for a plain Event, so a wrong class
                // fails the expectation instead of throwing out of the dispatch.
                EXPECT_NE(dynamic_cast<QXGameEvent*>(&e), nullptr);
            });
    }
    std::vector<std::string> raised;
};

TEST_P(ContainerMessages, RaiseTheirEventOnceConnected) {
    QXGameAPI::create(nullptr, kGameId);
    QXGameAPI::gameReady();
    host.handOver();
    // Listening starts after the hand-over, because the hand-over itself raises the ready and
    // platform events and these would be recorded ahead of the tested message.
    listenToAll();
    host.notify(GetParam().message);
    std::vector<std::string> expected;
    // "qxProfileChanged" expects a list of one entry, "rewardVideoFail" an empty list.
    if (*GetParam().raises) expected.push_back(GetParam().raises);
    EXPECT_EQ(raised, expected);
}

TEST_P(ContainerMessages, RaiseWithGameReadyAloneWithoutTheHandOver) {
    QXGameAPI::create(nullptr, kGameId);
    // This call alone lets messages through; the hand-over is needed for the ready event, not for
    // these.
    QXGameAPI::gameReady();
    listenToAll();
    host.notify(GetParam().message);
    std::vector<std::string> expected;
    if (*GetParam().raises) expected.push_back(GetParam().raises);
    EXPECT_EQ(raised, expected);
}

TEST_P(ContainerMessages, AreDroppedBeforeGameReadyEvenAfterTheHandOver) {
    QXGameAPI::create(nullptr, kGameId);
    listenToAll();
    platform::runtime::Trace::Capture trace;
    host.notify(GetParam().message);
    // One message goes before the hand-over and one after it, to show that the hand-over does not
    // open the way for messages.
    host.handOver();
    host.notify(GetParam().message);
    EXPECT_TRUE(raised.empty());
    // Ours twice and the hand-over's "qxSetPlatform", each traced with its one argument and then ignored.
    EXPECT_EQ(trace.count("on container message:" + std::string(GetParam().message) + "/1"),
              GetParam().message == std::string("qxSetPlatform") ? 3u : 2u);
    // The suffix matches whatever the message is called, so the total is three for each row.
    EXPECT_EQ(trace.count("/1"), 3u);
    EXPECT_EQ(trace.count("container msg ignored, game not ready."), 3u);
    // Dropped for good: becoming ready later does not replay them.
    QXGameAPI::gameReady();
    // The hand-over has already happened, so gameReady completes the handshake and its own event
    // is the single entry.
    EXPECT_EQ(raised, (std::vector<std::string>{"qxwContainerReady"}));
}

TEST_P(ContainerMessages, AfterDisposeThoseThatRaiseThrowTheOthersAreDropped) {
    QXGameAPI::create(nullptr, kGameId);
    QXGameAPI::gameReady();
    host.handOver();
    host.dispose();
    // Readiness outlives dispose, so the message is still looked at. One that maps to an event
    // then needs the instance and throws, while an ignored one ends before that point.
    std::string error = errorOf([&] { host.notify(GetParam().message); });
    EXPECT_EQ(error, *GetParam().raises ? kErrNotInitialized : "");
}

INSTANTIATE_TEST_SUITE_P(All, ContainerMessages, ::testing::ValuesIn(kMessages), [](const auto& info) {
    std::string n = info.param.message;
    // GoogleTest needs a non-empty, unique name for each case, so the empty message gets a word of
    // its own.
    return n.empty() ? std::string("Empty") : n;
});

TEST_F(ApiTest, SetPlatformListenerReadsTheNameTheHostWroteFirst) {
    QXGameAPI::create(nullptr, kGameId);
    QXGameAPI::gameReady();
    std::string seen;
    QXGameAPI::addEventListener(QXGameEvent::SETTING_PLATFORM, [&](platform::runtime::Event& e) {
        // Read inside the listener, because a check after the hand-over could not tell whether the
        // name was written before or after the event.
        seen = QXGameAPI::platform;
        EXPECT_EQ(static_cast<QXGameEvent&>(e).platform, "") << "the library never fills the event's field";
    });
    host.handOver("amazon");
    EXPECT_EQ(seen, "amazon");
}

TEST_F(ApiTest, SetPlatformLostBeforeGameReadyStillLeavesTheName) {
    QXGameAPI::create(nullptr, kGameId);
    bool raised = false;
    QXGameAPI::addEventListener(QXGameEvent::SETTING_PLATFORM, [&](platform::runtime::Event&) { raised = true; });
    // The module is not ready yet, so the message of this hand-over is dropped, but the name is
    // written directly to the static and stays.
    host.handOver("nook");
    QXGameAPI::gameReady();
    EXPECT_FALSE(raised);
    EXPECT_EQ(QXGameAPI::platform, "nook");
}

}  // namespace
}  // namespace qxgameapi::testing
