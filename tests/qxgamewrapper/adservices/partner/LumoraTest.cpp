/*
 * Runs the connector against a scripted partner library. Calls travel from a connector method to
 * `partner`, which records name and arguments, and status reports travel back from
 * `partner->sendStatus` to the dispatcher last given to setEventDispatcher. The table checks one
 * method per row, and the single tests cover the one-instance rule, failures, the reading of
 * answers and the forwarding of reports. The connector comes into being on the first getInstance,
 * which sends "initialize" itself, so tests that look at calls clear the record after it. The
 * fixture drops the instance after each test, so none carries over.
 */
#include "ovk/airconnector/Lumora.h"

#include <functional>
#include <stdexcept>

#include "ovk/airconnector/LumoraEvent.h"
#include "PartnerFixture.h"

using ovk::airconnector::Lumora;
using ovk::airconnector::LumoraEvent;
using platform::runtime::Event;
using platform::runtime::EventDispatcher;
using platform::runtime::Value;
using Args = std::vector<Value>;

namespace {

class LumoraTest : public PartnerFixture {
protected:
    // Yields the connector with an empty call record. The clearing has to follow getInstance,
    // because creating the connector sends "initialize"; in the other order the call table would
    // find two calls where it expects one.
    std::shared_ptr<Lumora> connector() {
        auto lumora = Lumora::getInstance();
        partner->clearCalls();
        return lumora;
    }
    // Every event that reaches the sink, as "type:param".
    std::shared_ptr<EventDispatcher> recordingSink(std::vector<std::string>& seen,
                                                   const std::vector<std::string>& types) {
        // Events are recorded for the listed types alone, since a dispatcher hands an event to the
        // listeners of its type. The listeners hold `seen` by reference, so the vector must live
        // as long as reports can still reach this sink.
        auto sink = std::make_shared<EventDispatcher>();
        for (const auto& type : types)
            sink->addEventListener(type, [&seen](Event& e) {
                // The pointer form of the cast gives null for another event class, so a wrong
                // class turns up as readable text in the comparison instead of ending the test
                // with a bad cast.
                auto* report = dynamic_cast<LumoraEvent*>(&e);
                seen.push_back(e.type() + ":" + (report ? report->param : "not a LumoraEvent"));
            });
        return sink;
    }
};

// One row of the call table. `name` is both the expected call name and the suffix of the generated
// test name, so it must be unique and hold only characters that googletest allows there. `args`
// lists the expected values by position, with Value() where an absent text was passed.
struct CallCase {
    std::string name;
    std::function<void(Lumora&)> send;
    Args args;
};

// Googletest finds this overload by the argument's type and prints the row's name in its messages;
// without it the row would appear as raw bytes, as the struct has no stream operator.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LumoraCallTest : public LumoraTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(LumoraCallTest, SendsTheCallByNameWithItsArgumentsInOrder) {
    auto lumora = connector();
    GetParam().send(*lumora);
    // An ASSERT rather than an EXPECT, because the next lines read calls()[0], which does not
    // exist when nothing was sent. The exact count also catches a method that sends an extra call.
    ASSERT_EQ(partner->calls().size(), 1u);
    EXPECT_EQ(partner->calls()[0].name, GetParam().name);
    EXPECT_EQ(partner->calls()[0].args, GetParam().args);
}

using L = Lumora;
// Lambdas without a capture list can use this constant because it has static storage. It is typed
// as an optional text, and the rows that pass it expect a null Value.
const std::optional<std::string> kNone;

// Arguments within a row differ where they could be swapped: loadHelperAd passes "c", "e", "r",
// "b", false and must send them in that order. An absent text keeps its place as null, so
// filterHelperAds(kNone, "k") sends two arguments, not one. Numbers go through unchanged, even the
// negative -3 of suspendAdsForHours.
INSTANTIATE_TEST_SUITE_P(
    Calls, LumoraCallTest,
    ::testing::Values(
        CallCase{"showInterstitialAd", [](L& l) { l.showInterstitialAd(); }, {}},
        CallCase{"setSuccessAdsVars", [](L& l) { l.setSuccessAdsVars("mediabrix", "{}"); }, {"mediabrix", "{}"}},
        CallCase{"setHelperAdsVars", [](L& l) { l.setHelperAdsVars("n", kNone); }, {"n", Value()}},
        CallCase{"setNeutralAdsVars", [](L& l) { l.setNeutralAdsVars("n", "v"); }, {"n", "v"}},
        CallCase{"loadSuccessAd", [](L& l) { l.loadSuccessAd("a", "r", true); }, {"a", "r", true}},
        CallCase{"showSuccessAd", [](L& l) { l.showSuccessAd("success", kNone); }, {"success", Value()}},
        CallCase{"loadHelperAd", [](L& l) { l.loadHelperAd("c", "e", "r", "b", false); }, {"c", "e", "r", "b", false}},
        CallCase{"showHelperAd", [](L& l) { l.showHelperAd("helper", "f"); }, {"helper", "f"}},
        CallCase{"loadNeutralAd", [](L& l) { l.loadNeutralAd("c", "b", true); }, {"c", "b", true}},
        CallCase{"showNeutralAd", [](L& l) { l.showNeutralAd("neutral", "firstNeutral"); },
                 {"neutral", "firstNeutral"}},
        CallCase{"filterSuccessAds", [](L& l) { l.filterSuccessAds(kNone, "k"); }, {Value(), "k"}},
        CallCase{"filterHelperAds", [](L& l) { l.filterHelperAds(kNone, "k"); }, {Value(), "k"}},
        CallCase{"filterNeutralAds", [](L& l) { l.filterNeutralAds("secondNeutral", "k"); }, {"secondNeutral", "k"}},
        CallCase{"getSuccessAdNetworkName", [](L& l) { l.getSuccessAdNetworkName(kNone); }, {Value()}},
        CallCase{"getSuccessAdNetworkType", [](L& l) { l.getSuccessAdNetworkType("f"); }, {"f"}},
        CallCase{"getSuccessAdNetworkTags", [](L& l) { l.getSuccessAdNetworkTags("f"); }, {"f"}},
        CallCase{"doesSuccessAdProvideGUI", [](L& l) { l.doesSuccessAdProvideGUI("f"); }, {"f"}},
        CallCase{"getHelperAdNetworkName", [](L& l) { l.getHelperAdNetworkName("f"); }, {"f"}},
        CallCase{"getHelperAdNetworkType", [](L& l) { l.getHelperAdNetworkType("f"); }, {"f"}},
        CallCase{"getHelperAdNetworkTags", [](L& l) { l.getHelperAdNetworkTags("f"); }, {"f"}},
        CallCase{"doesHelperAdProvideGUI", [](L& l) { l.doesHelperAdProvideGUI(kNone); }, {Value()}},
        CallCase{"getNeutralAdNetworkName", [](L& l) { l.getNeutralAdNetworkName("firstNeutral"); },
                 {"firstNeutral"}},
        CallCase{"getNeutralAdNetworkType", [](L& l) { l.getNeutralAdNetworkType("f"); }, {"f"}},
        CallCase{"getNeutralAdNetworkTags", [](L& l) { l.getNeutralAdNetworkTags("f"); }, {"f"}},
        CallCase{"doesNeutralAdProvideGUI", [](L& l) { l.doesNeutralAdProvideGUI("f"); }, {"f"}},
        CallCase{"reportAchievement", [](L& l) { l.reportAchievement("offer_wall"); }, {"offer_wall"}},
        CallCase{"promptIncentive", [](L& l) { l.promptIncentive("n", "t"); }, {"n", "t"}},
        CallCase{"isIncentiveRewardGranted", [](L& l) { l.isIncentiveRewardGranted("n"); }, {"n"}},
        CallCase{"reportPurchase", [](L& l) { l.reportPurchase("gems", 1.99); }, {"gems", 1.99}},
        CallCase{"reportAttribution", [](L& l) { l.reportAttribution("v", "u"); }, {"v", "u"}},
        CallCase{"showMoreGames", [](L& l) { l.showMoreGames(); }, {}},
        CallCase{"showNewsletter", [](L& l) { l.showNewsletter(); }, {}},
        CallCase{"showActuallyFreeGames", [](L& l) { l.showActuallyFreeGames(); }, {}},
        CallCase{"suspendAdsForHours", [](L& l) { l.suspendAdsForHours(-3); }, {-3}},
        CallCase{"enableLocalNotification", [](L& l) { l.enableLocalNotification("m"); }, {"m"}},
        CallCase{"enableLocalNotificationWithDelay", [](L& l) { l.enableLocalNotificationWithDelay("t", "m", 90); },
                 {"t", "m", 90}},
        CallCase{"disableLocalNotification", [](L& l) { l.disableLocalNotification(); }, {}},
        CallCase{"arePushNotificationsAvailable", [](L& l) { l.arePushNotificationsAvailable(); }, {}},
        CallCase{"setPushNotificationsChannel", [](L& l) { l.setPushNotificationsChannel("c"); }, {"c"}},
        CallCase{"enablePushNotifications", [](L& l) { l.enablePushNotifications(); }, {}},
        CallCase{"disablePushNotifications", [](L& l) { l.disablePushNotifications(); }, {}},
        CallCase{"arePushNotificationsEnabled", [](L& l) { l.arePushNotificationsEnabled(); }, {}},
        CallCase{"enterGameScreen", [](L& l) { l.enterGameScreen("main_menu", true); }, {"main_menu", true}},
        CallCase{"leaveGameScreen", [](L& l) { l.leaveGameScreen(); }, {}},
        CallCase{"showMultiplayerWall", [](L& l) { l.showMultiplayerWall(); }, {}},
        CallCase{"updateMultiplayerScore", [](L& l) { l.updateMultiplayerScore(120); }, {120}},
        CallCase{"completeMultiplayerGame", [](L& l) { l.completeMultiplayerGame(7); }, {7}},
        CallCase{"cancelMultiplayerGame", [](L& l) { l.cancelMultiplayerGame(); }, {}},
        CallCase{"setSuccessAdsAutoMode", [](L& l) { l.setSuccessAdsAutoMode("a", kNone, true); },
                 {"a", Value(), true}},
        CallCase{"setHelperAdsAutoMode", [](L& l) { l.setHelperAdsAutoMode("c", "Reward:", "r", "OK", false); },
                 {"c", "Reward:", "r", "OK", false}},
        CallCase{"setNeutralAdsAutoMode", [](L& l) { l.setNeutralAdsAutoMode(kNone, "b", false); },
                 {Value(), "b", false}},
        CallCase{"rewardedAdSetupComplete", [](L& l) { l.rewardedAdSetupComplete(); }, {}}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return info.param.name; });

// What is compared is the length of the name list: 52 rows plus "initialize" give 53. A new call
// therefore needs its name in partnerCallNames, a row in the table and a new number here.
TEST_F(LumoraTest, EveryCallOfThePartnerIsCovered) {
    // The table above and "initialize" make up the whole call list.
    EXPECT_EQ(allCalls().size(), 53u);
}

TEST_F(LumoraTest, OneConnectorSendsInitializeOnce) {
    auto first = Lumora::getInstance();
    auto second = Lumora::getInstance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(partner->count("initialize"), 1u);
    EXPECT_EQ(partner->created(), 1);
    // Written as try and catch instead of EXPECT_THROW because the message text is compared too.
    try {
        Lumora another;
        FAIL() << "a second connector was made";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "This is a singleton, use getInstance(), do not call the constructor directly.");
    }
    // Still one: the refused constructor throws before it sends anything to the library.
    EXPECT_EQ(partner->count("initialize"), 1u);
}

// A failed creation must not leave a half-made connector behind. current() stays null after the
// first throw, so the second getInstance makes a fresh attempt and throws again instead of
// returning something unusable.
TEST_F(LumoraTest, AnAbsentLibraryKeepsNoConnectorAndIsTriedAgain) {
    partner->absent();
    EXPECT_THROW(Lumora::getInstance(), std::runtime_error);
    EXPECT_EQ(Lumora::current(), nullptr);
    EXPECT_THROW(Lumora::getInstance(), std::runtime_error);
    EXPECT_EQ(partner->count("initialize"), 0u);
}

TEST_F(LumoraTest, AFailingNativeCallReachesTheCaller) {
    auto lumora = connector();
    partner->fail("showInterstitialAd", "partner crashed");
    EXPECT_THROW(lumora->showInterstitialAd(), std::runtime_error);
    partner->fail("initialize", "no licence");
    // The held instance has to go first, since getInstance would otherwise return it without
    // sending "initialize" and the scripted failure would never be met.
    qxgamewrapper::ServiceInstance<Lumora>::set(nullptr);
    EXPECT_THROW(Lumora::getInstance(), std::runtime_error);
    EXPECT_EQ(Lumora::current(), nullptr);
}

// A null answer becomes an empty optional, so a caller can tell "no text" from a text.
TEST_F(LumoraTest, TextQueriesYieldTheAnswerOrNoText) {
    auto lumora = connector();
    partner->answer("getSuccessAdNetworkName", Value("mediabrix"));
    EXPECT_EQ(lumora->getSuccessAdNetworkName(std::nullopt), std::optional<std::string>("mediabrix"));
    partner->answer("getHelperAdNetworkTags", Value());
    EXPECT_EQ(lumora->getHelperAdNetworkTags("f"), std::nullopt);
}

TEST_F(LumoraTest, FlagQueriesAreTrueOnlyForTrue) {
    auto lumora = connector();
    // Nothing is converted to a flag: the text "true" and the number 1 both count as false, as
    // does a null answer. Just the boolean true yields true.
    const std::vector<std::pair<Value, bool>> answers = {
        {Value(true), true}, {Value(false), false}, {Value("true"), false}, {Value(1), false}, {Value(), false}};
    for (const auto& [answer, expected] : answers) {
        // Scripting the same call again replaces its earlier answer, which lets one connector go
        // through all the rows.
        partner->answer("doesNeutralAdProvideGUI", answer);
        EXPECT_EQ(lumora->doesNeutralAdProvideGUI("firstNeutral"), expected) << answer.toJsonText();
    }
}

TEST_F(LumoraTest, StatusReportsReachTheSinkAsLumoraEvents) {
    auto lumora = connector();
    std::vector<std::string> seen;
    // The unlisted code needs a listener here as well, because the sink records just the types it
    // is given; without it a forwarded report would look the same as a dropped one.
    lumora->setEventDispatcher(recordingSink(seen, {"onNeutralRewardedAdReady", "onVirtualCurrencyGranted",
                                                    "onSomethingNew"}));
    partner->sendStatus("onNeutralRewardedAdReady", "secondNeutral");
    partner->sendStatus("onVirtualCurrencyGranted", "25");
    partner->sendStatus("onSomethingNew", "x");  // a code outside the list passes all the same
    EXPECT_EQ(seen, (std::vector<std::string>{"onNeutralRewardedAdReady:secondNeutral",
                                              "onVirtualCurrencyGranted:25", "onSomethingNew:x"}));
    EXPECT_FALSE(lumora->hasEventListener("onSomethingNew"));  // nothing is sent on the connector itself
}

TEST_F(LumoraTest, ReportsBeforeTheSinkIsSetAreLost) {
    auto lumora = connector();
    // The connector exists but has no sink yet, and it keeps no queue: both reports are gone, and
    // setting the sink below does not replay them.
    partner->sendStatus("onSuccessRewardedAdReady", "status");
    partner->sendStatus("onHelperRewardedAdUnavailable", "status");
    std::vector<std::string> seen, later;
    lumora->setEventDispatcher(recordingSink(seen, {"onSuccessRewardedAdReady", "onHelperRewardedAdUnavailable"}));
    EXPECT_TRUE(seen.empty());
    partner->sendStatus("onHelperRewardedAdUnavailable", "status");
    EXPECT_EQ(seen, (std::vector<std::string>{"onHelperRewardedAdUnavailable:status"}));
    // A replacing sink gets only what comes after it.
    lumora->setEventDispatcher(recordingSink(later, {"onSuccessRewardedAdReady"}));
    // The first sink listens for this type too. Were it still fed, `seen` would grow to 2 entries,
    // so the size of 1 at the end shows that the new sink replaced it and was not added beside it.
    partner->sendStatus("onSuccessRewardedAdReady", "status");
    EXPECT_EQ(later, (std::vector<std::string>{"onSuccessRewardedAdReady:status"}));
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
