/*
 * Checks the commands the API sends to its host, the state it must be in to send them, and the
 * events that answer a pause or resume request. A table pairs each call with the command name and
 * arguments the host should receive. The parameterised test takes every row through the same
 * stages: before create where the call allows it, after create, and after the host's hand-over,
 * which is the first point at which anything may arrive. Invalid stat types are covered
 * separately.
 */
#include "qxgameapi/ApiTest.h"
#include "support/CaseName.h"

namespace qxgameapi::testing {
namespace {

using events::QXGameEvent;
using platform::runtime::Value;
using platform::runtime::ValueArray;

constexpr const char* kErrNotInitialized = "QXGameAPI Not initialized; call create(Stage,gameId).";
constexpr const char* kErrNotReady = "API not ready; wait for QXGameEvent.CONTAINER_READY.";

struct CommandCase {
    const char* name;
    // Calls that are static ignore the pointer, which lets the test pass null before create. Rows
    // with instanceOnly set call through it and must never get null.
    std::function<void(QXGameAPI*)> send;
    bool instanceOnly;  // needs an instance in hand, so there is no "before create" call
    const char* command;
    ValueArray args;
};

std::vector<CommandCase> commandCases() {
    // The expected arguments include what the caller left out: submitStat("score", 1200) must
    // arrive with true and "max" filled in. The command name is spelled out for each row because
    // it does not follow from the method's name.
    return {
        {"requestPause", [](QXGameAPI*) { QXGameAPI::requestPause(); }, false, "qxRequestPauseGame", {}},
        {"requestResume", [](QXGameAPI*) { QXGameAPI::requestResume(); }, false, "qxRequestResumeGame", {}},
        {"showMoreGames", [](QXGameAPI*) { QXGameAPI::showMoreGames(); }, false, "qxRequestShowMoreGames", {}},
        {"requestQuit", [](QXGameAPI*) { QXGameAPI::requestQuit(); }, false, "qxRequestQuitGame", {}},
        {"log", [](QXGameAPI*) { QXGameAPI::log("hello host"); }, false, "qxLog", {"hello host"}},
        {"changeProfile", [](QXGameAPI*) { QXGameAPI::changeProfile(); }, false, "qxChangeProfile", {}},
        {"setFrameRate", [](QXGameAPI*) { QXGameAPI::setFrameRate(30); }, false, "qxSetFrameRate", {30.0}},
        {"setStageQuality", [](QXGameAPI*) { QXGameAPI::setStageQuality("high"); }, false, "qxSetStageQuality",
         {"high"}},
        {"submitStatDefaults", [](QXGameAPI* a) { a->submitStat("score", 1200); }, true, "qxReceiveStat",
         {"score", 1200, true, "max"}},
        {"submitStatReplace",
         [](QXGameAPI* a) { a->submitStat("level", 7, false, QXGameAPI::STAT_TYPE_REPLACE); }, true,
         "qxReceiveStat", {"level", 7, false, "replace"}},
        {"submitStatMin", [](QXGameAPI* a) { a->submitStat("time", 42, true, "min"); }, true, "qxReceiveStat",
         {"time", 42, true, "min"}},
        {"showLeaderboard", [](QXGameAPI* a) { a->showLeaderboard("best"); }, true, "qxShowLeaderBoard", {"best"}},
        {"showAd", [](QXGameAPI*) { QXGameAPI::showAd(10.5, 20); }, false, "qxShowAd", {10.5, 20.0}},
        {"removeAd", [](QXGameAPI*) { QXGameAPI::removeAd(); }, false, "qxRemoveAd", {}},
        {"showNextAd", [](QXGameAPI*) { QXGameAPI::showNextAd(); }, false, "qxShowNextAd", {}},
        {"openAppPurchasePage", [](QXGameAPI*) { QXGameAPI::openAppPurchasePage("com.tallowick.other"); },
         false, "openAppPurchasePage", {"com.tallowick.other"}},
        {"customCommand", [](QXGameAPI*) { QXGameAPI::customCommand("show3rdpartyad"); }, false,
         "customCommand", {"show3rdpartyad"}},
    };
}

class Commands : public ApiTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, NeedAnInstanceThenOnlyTheHandOverNotGameReady) {
    const auto& c = GetParam();
    if (!c.instanceOnly) {
        EXPECT_EQ(errorOf([&] { c.send(nullptr); }), kErrNotInitialized);
    }
    auto api = QXGameAPI::create(nullptr, kGameId);
    // Having an instance is not enough: until the hand-over the call throws a different error and
    // the host receives nothing.
    EXPECT_EQ(errorOf([&] { c.send(api.get()); }), kErrNotReady);
    EXPECT_TRUE(host.commands.empty());

    host.handOver();  // the module has not called gameReady
    c.send(api.get());
    // Exactly one command also shows that the call refused above was dropped, not kept and sent
    // after the hand-over.
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0].name, c.command);
    EXPECT_EQ(host.commands[0].tag, kGameId);
    EXPECT_EQ(host.commands[0].args, c.args);
}

INSTANTIATE_TEST_SUITE_P(All, Commands, ::testing::ValuesIn(commandCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class BadStatType : public ApiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadStatType, ThrowsTheStatTypeErrorAndSendsNothing) {
    auto api = QXGameAPI::create(nullptr, kGameId);
    host.handOver();
    // The host is ready by now, so the error can only come from the type, and it has to be raised
    // before anything is sent.
    EXPECT_EQ(errorOf([&] { api->submitStat("score", 5, true, GetParam()); }),
              "Invalid stat type.  Valid types are QXGameAPI.STAT_TYPE_MIN, QXGameAPI.STAT_TYPE_MAX, "
              "QXGameAPI.STAT_TYPE_REPLACE");
    EXPECT_TRUE(host.commands.empty());
}

// "MAX" and "max " differ from the accepted "max" only in case and a trailing space, so the type
// is matched exactly. Such values cannot be test names as they are, since a name may not hold a
// space.
INSTANTIATE_TEST_SUITE_P(Types, BadStatType, ::testing::Values("MAX", "", "average", "max "),
    [](const ::testing::TestParamInfo<const char*>& info) {
        const auto& c = info.param;
        return caseName(c);
    });

TEST_F(ApiTest, PauseRequestIsAnsweredWithThePausingEventInsideTheCall) {
    // The returned pointer is dropped, yet the static calls below still find the instance, so the
    // library keeps it alive itself.
    QXGameAPI::create(nullptr, kGameId);
    QXGameAPI::gameReady();
    host.handOver();
    std::vector<std::string> seen;
    for (const char* type : {QXGameEvent::GAME_PAUSING, QXGameEvent::GAME_RESUMED})
        QXGameAPI::addEventListener(type, [&](platform::runtime::Event& e) { seen.push_back(e.type()); });

    QXGameAPI::requestPause();
    // No frame is run between the request and this check, so the host's answer must have reached
    // the listener before requestPause returned. The literal strings also pin the values of the
    // event constants.
    EXPECT_EQ(seen, (std::vector<std::string>{"qxwGamePausing"}));
    QXGameAPI::requestResume();
    EXPECT_EQ(seen, (std::vector<std::string>{"qxwGamePausing", "qxwGameResumed"}));
}

}  // namespace
}  // namespace qxgameapi::testing
