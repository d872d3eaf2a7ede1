/*
 * Checks the operations that call a named function on the host's object and pass its answer back,
 * as opposed to commands, which the host records in a separate list. A table takes each operation
 * through three states: no host object yet, a host that has the service, and a host that lacks it.
 * Further tests cover null answers, services that throw, and which calls need an instance. A
 * thrown error becomes a "qxLog" command, which works only once the host has handed over.
 */
#include "qxgameapi/ApiTest.h"

#include <system_error>

namespace qxgameapi::testing {
namespace {

using platform::runtime::Value;
using platform::runtime::ValueArray;
using platform::runtime::ValueFunction;

constexpr const char* kErrNotInitialized = "QXGameAPI Not initialized; call create(Stage,gameId).";
constexpr const char* kErrNotReady = "API not ready; wait for QXGameEvent.CONTAINER_READY.";

// Turns an absent text into a null Value, so that optional results can be compared with the table
// like the others. A text that is present stays a text, even when it is empty.
Value text(const std::optional<std::string>& t) { return t ? Value(*t) : Value(); }

// One operation with the call expected at the host and the answer expected back. The name labels
// the test and must be unique, while the service can differ from it or repeat: "coinsLoggedIn"
// calls "coinsGetLoggedIn", and two rows share "showAdvertisement".
struct ServiceCase {
    const char* name;
    // Wrapping each call in a lambda hides the different signatures. An operation without a result
    // returns a null Value, so it passes through the same comparisons.
    std::function<Value()> call;  // the operation's result as a Value (null for none)
    const char* service;
    ValueArray args;
    Value hostAnswer;
    Value result;       // what the module sees with that answer
    // False for an operation that returns a flag, null for the others.
    Value resultNull;   // what the module sees when the call yields null
};

// One function value: functions compare by identity.
const Value kSuccess{ValueFunction([](const std::vector<Value>&) { return Value(); })};

// A host error with a numeric id and a fixed message.
class HostErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "host"; }
    std::string message(int) const override { return "stream failed"; }
};
// An error code keeps a pointer to its category and compares categories by address, so there is
// one object and it outlives the errors made from it.
const HostErrors kHostErrors;

// The args column lists what the host receives, including parameters the caller left out.
// spendCurrency is called with four arguments and arrives with six, the last two null;
// grantCurrency is called with a success callback and arrives with that and one null. The position
// of an argument therefore stays the same whether or not later ones are given.
std::vector<ServiceCase> serviceCases() {
    Value none;
    return {
        {"isPackageInstalled", [] { return Value(QXGameAPI::isPackageInstalled("com.a")); }, "isPackageInstalled",
         {"com.a"}, true, true, false},
        {"usingGameServices", [] { return Value(QXGameAPI::usingGameServices()); }, "usingGameServices", {}, true,
         true, false},
        {"getGameServicesName", [] { return text(QXGameAPI::getGameServicesName()); }, "getGameServicesName", {},
         "Play", "Play", none},
        {"displayScoreboard", [] { QXGameAPI::displayScoreboard("b1"); return Value(); }, "displayScoreboard",
         {"b1"}, none, none, none},
        {"hideScoreboard", [] { QXGameAPI::hideScoreboard(); return Value(); }, "hideScoreboard", {}, none, none,
         none},
        {"submitScore", [] { QXGameAPI::submitScore("b1", 1250.5, "x"); return Value(); }, "submitScore",
         {"b1", 1250.5, "x"}, none, none, none},
        {"grantAchievement", [] { QXGameAPI::grantAchievement("level_end"); return Value(); }, "grantAchievement",
         {"level_end"}, none, none, none},
        {"showAchievements", [] { QXGameAPI::showAchievements(); return Value(); }, "showAchievements", {}, none,
         none, none},
        {"hasAchievement", [] { return Value(QXGameAPI::hasAchievement("a1")); }, "hasAchievement", {"a1"}, true,
         true, false},
        {"initChartBoost", [] { QXGameAPI::initChartBoost("id", "sig"); return Value(); }, "initChartBoost",
         {"id", "sig"}, none, none, none},
        {"chartBoostShowInterstitial", [] { QXGameAPI::chartBoostShowInterstitial(); return Value(); },
         "chartBoostShowInterstitial", {""}, none, none, none},
        {"chartBoostShowMoreApps", [] { QXGameAPI::chartBoostShowMoreApps(); return Value(); },
         "chartBoostShowMoreApps", {}, none, none, none},
        {"show3rdPartyAdDefaults", [] { QXGameAPI::show3rdPartyAd(); return Value(); }, "showAdvertisement",
         {"", ""}, none, none, none},
        {"show3rdPartyAd", [] { QXGameAPI::show3rdPartyAd("level_won", "x"); return Value(); },
         "showAdvertisement", {"level_won", "x"}, none, none, none},
        {"getFilePath", [] { return text(QXGameAPI::getFilePath("a.xml")); }, "getFilePath", {"a.xml"}, "/s/a.xml",
         "/s/a.xml", none},
        {"getConfigVariable", [] { return text(QXGameAPI::getConfigVariable("showAdOnMainMenu")); },
         "getConfigVariable", {"showAdOnMainMenu"}, "true", "true", none},
        {"initPocketChange", [] { QXGameAPI::initPocketChange("p"); return Value(); }, "initPocketChange", {"p"},
         none, none, none},
        {"showRewardScreen", [] { QXGameAPI::showRewardScreen(); return Value(); }, "showRewardScreen", {}, none,
         none, none},
        {"showShopScreen", [] { QXGameAPI::showShopScreen(); return Value(); }, "showShopScreen", {}, none, none,
         none},
        {"showMorePocketChangeGames", [] { QXGameAPI::showMorePocketChangeGames(); return Value(); },
         "showMorePocketChangeGames", {}, none, none, none},
        {"reportGameState", [] { QXGameAPI::reportGameState(QXGameAPI::GAMESTATE_LEVEL_END); return Value(); },
         "reportGameState", {"level_end"}, none, none, none},
        {"showRewardsOverlay", [] { QXGameAPI::showRewardsOverlay("a", "b"); return Value(); },
         "showRewardsOverlay", {"a", "b"}, none, none, none},
        {"hideRewardsOverlay", [] { QXGameAPI::hideRewardsOverlay(); return Value(); }, "hideRewardsOverlay", {},
         none, none, none},
        {"coinsInit", [] { QXGameAPI::coins->init("app", 7); return Value(); }, "coinsInit", {"app", 7}, none, none,
         none},
        {"coinsLoggedIn", [] { return Value(QXGameAPI::coins->loggedIn()); }, "coinsGetLoggedIn", {}, true, true,
         false},
        {"coinsUsername", [] { return text(QXGameAPI::coins->username()); }, "coinsGetUsername", {}, "ada", "ada",
         none},
        {"coinsGrant", [] { QXGameAPI::coins->grantCurrency("gold", 5, "why", "when", kSuccess); return Value(); },
         "coinsGrant", {"gold", 5, "why", "when", kSuccess, none}, none, none, none},
        {"coinsSpend", [] { QXGameAPI::coins->spendCurrency("gold", 3, "r", "t"); return Value(); }, "coinsSpend",
         {"gold", 3, "r", "t", none, none}, none, none, none},
        {"insightsInit", [] { QXGameAPI::insights->init("a", "b"); return Value(); }, "insightsInit", {"a", "b"},
         none, none, none},
        {"insightsLoadAB", [] { QXGameAPI::insights->loadAB("t"); return Value(); }, "insightsLoadAB", {"t"}, none,
         none, none},
        {"insightsEvent", [] { QXGameAPI::insights->recordEvent("e"); return Value(); }, "insightsEvent", {"e"},
         none, none, none},
        {"insightsIsABLoaded", [] { return Value(QXGameAPI::insights->isABLoaded("t")); }, "insightsIsABLoaded",
         {"t"}, true, true, false},
        {"insightsGetABVariable", [] { return text(QXGameAPI::insights->getABVariable("t", "v")); },
         "insightsGetABVariable", {"t", "v", ""}, "blue", "blue", none},
        {"gamedataSubscribe", [] { QXGameAPI::gamedata->subscribe("a@b.c"); return Value(); },
         "gamedataSubscribeEmail", {"a@b.c", "", none, none}, none, none, none},
        {"gamedataLogStat", [] { QXGameAPI::gamedata->logStat(8, "", kSuccess); return Value(); },
         "gamedataLogStat", {8, "", kSuccess, none}, none, none, none},
    };
}

class Services : public ApiTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(Services, ReachTheHostByNameWithTheirArgumentsAndResult) {
    const auto& c = GetParam();
    QXGameAPI::create(nullptr, kGameId);
    // The service is put on the host's object now, but the module cannot see that object until the
    // hand-over, so the first call below finds nothing.
    host.addService(c.service, c.hostAnswer);

    // Before the hand-over there is no host object: null, or false for a flag, and nothing sent.
    EXPECT_EQ(c.call(), c.resultNull);
    EXPECT_TRUE(host.serviceCalls.empty());

    host.handOver();
    EXPECT_EQ(c.call(), c.result);
    // Exactly one call, since the attempt before the hand-over left no record. The assertion also
    // guards the indexing below.
    ASSERT_EQ(host.serviceCalls.size(), 1u);
    EXPECT_EQ(host.serviceCalls[0].name, c.service);
    EXPECT_EQ(host.serviceCalls[0].args, c.args);
    EXPECT_TRUE(host.commands.empty()) << "a service call sends no command";
}

TEST_P(Services, YieldNullWhenTheHostLacksTheService) {
    QXGameAPI::create(nullptr, kGameId);
    // The host object arrives without the service. This must look the same to the game as having
    // no host: hasAchievement reads false and getFilePath gives null.
    host.handOver();
    EXPECT_EQ(GetParam().call(), GetParam().resultNull);
    EXPECT_TRUE(host.commands.empty()) << "a missing service is not reported";
}

// The row names serve as test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, Services, ::testing::ValuesIn(serviceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiTest, ForwardingServicesNeedAnInstanceButSubInterfacesDoNot) {
    host.addService("getConfigVariable", "v");
    host.addService("coinsGetUsername", "ada");
    // Handing over before create is enough to set the static host object. The coins call uses that
    // object directly, while getConfigVariable asks for the instance first and throws.
    host.handOver();
    EXPECT_EQ(errorOf([] { QXGameAPI::getConfigVariable("x"); }), kErrNotInitialized);
    EXPECT_EQ(QXGameAPI::coins->username(), "ada");

    QXGameAPI::create(nullptr, kGameId);
    // Dispose removes the instance but leaves the host object in place, so the two calls differ in
    // the same way as before create.
    host.dispose();
    EXPECT_EQ(errorOf([] { QXGameAPI::getConfigVariable("x"); }), kErrNotInitialized);
    EXPECT_EQ(QXGameAPI::coins->username(), "ada") << "the sub-interfaces still reach the host after dispose";
}

TEST_F(ApiTest, NullMemberOfTheHostObjectYieldsNullWithoutACall) {
    QXGameAPI::create(nullptr, kGameId);
    // Here the member exists but holds null, unlike a host that lacks it. It must be treated as
    // nothing to call, and not as a failed call that would send a report.
    host.wrapper->field("getConfigVariable", Value());
    host.handOver();
    EXPECT_EQ(QXGameAPI::getConfigVariable("x"), std::nullopt);
    EXPECT_TRUE(host.commands.empty());
}

// One way for a service to fail, with the exact text that the module must log for it.
struct Failure {
    const char* name;
    // A function and not a stored exception, because the thrown types differ and one of them is a
    // plain int.
    std::function<void()> raise;
    const char* report;
};

class FailingService : public ApiTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailingService, IsReportedOnceAsTheLogCommandTaggedFailedAndYieldsNull) {
    QXGameAPI::create(nullptr, kGameId);
    // The capture takes its own copy of the thrower, which the host then keeps inside the service.
    host.addService("getConfigVariable", [raise = GetParam().raise]() -> Value {
        raise();
        // Not reached, since raise throws in each case, but it gives the lambda a value to return.
        return "unreached";
    });
    host.handOver();

    // The exception stops inside the module, and the caller gets the same empty result as for a
    // missing service.
    EXPECT_EQ(QXGameAPI::getConfigVariable("showQuitButtons"), std::nullopt);
    EXPECT_EQ(host.serviceCalls.size(), 1u) << "nothing is retried";
    ASSERT_EQ(host.commands.size(), 1u);
    // The report is sent although gameReady was not called: commands need the hand-over only.
    EXPECT_EQ(host.commands[0].name, "qxLog");
    // The tag marks the report as a failure and takes the place where "qxGameReady" carries the
    // game id.
    EXPECT_EQ(host.commands[0].tag, "failed");
    EXPECT_EQ(host.commands[0].args, (ValueArray{GetParam().report}));
}

// The id at the end comes from the error code, so the system error gives 2032 and a runtime error,
// which has none, gives 0. Something that is not an exception has neither text nor id: throwing 42
// reports "unknown error" and 0, not 42.
INSTANTIATE_TEST_SUITE_P(
    Errors, FailingService,
    ::testing::Values(
        Failure{"RuntimeError", [] { throw std::runtime_error("store gone"); },
                "failed api call of:getConfigVariable message:store gone error id:0"},
        Failure{"SystemError",
                [] { throw std::system_error(2032, kHostErrors); },
                "failed api call of:getConfigVariable message:stream failed error id:2032"},
        Failure{"NotAnException", [] { throw 42; },
                "failed api call of:getConfigVariable message:unknown error error id:0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiTest, ServiceThatThrowsBeforeTheHandOverLetsTheNotReadyErrorOut) {
    QXGameAPI::create(nullptr, kGameId);
    host.addService("reportGameState", []() -> Value { throw std::runtime_error("boom"); });
    // Setting the host object by name makes the service callable without the hand-over, a state in
    // which services work but commands do not.
    host.api->set("wrapperAPI", Value(std::static_pointer_cast<platform::runtime::Dynamic>(host.wrapper)));
    // The service's own "boom" is caught, but reporting it takes a command, and that throws
    // because the host has not handed over. The caller therefore sees the second error and not the
    // first.
    EXPECT_EQ(errorOf([] { QXGameAPI::reportGameState("playing"); }), kErrNotReady);
}

TEST_F(ApiTest, PackageQueryAndCommandsLeaveTheirTraces) {
    QXGameAPI::create(nullptr, kGameId);
    host.handOver();
    // Capturing starts after the hand-over, so the traces of the connection itself stay out of the
    // exact list below.
    platform::runtime::Trace::Capture trace;
    // No such service is registered here, so the trace appears whether or not the host can answer.
    QXGameAPI::isPackageInstalled("com.tallowick.other");
    QXGameAPI::log("x");
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"[QXGameAPI] Checking if package is installed: com.tallowick.other",
                                                       "**dispatch internal:qxLog"}));
}

TEST_F(ApiTest, FlagResultOfANullAnswerReadsFalse) {
    QXGameAPI::create(nullptr, kGameId);
    // The service exists and answers null, which a flag operation must turn into false.
    host.addService("hasAchievement", Value());
    host.handOver();
    EXPECT_FALSE(QXGameAPI::hasAchievement("a1"));
    // The recorded call tells this case from a missing service, which also reads false but reaches
    // nothing.
    EXPECT_EQ(host.serviceCalls.size(), 1u);
}

}  // namespace
}  // namespace qxgameapi::testing
