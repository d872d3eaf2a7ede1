/*
 * Drives the interstitial and rewarded managers against a scripted partner library and compares
 * three outputs: calls sent to the library, messages to the module and tracked analytics events.
 * Requests go through the connector to `partner`, while readiness, grants and ends come back
 * through `partner->sendStatus`. The rewarded manager takes the interstitial manager, so that one
 * is built first, and reports sent before the rewarded manager exists are lost. makeManagers
 * builds the pair in this order and empties the records; tests about construction build the pair
 * by hand. Module messages and tracked events share `journal`, so clearing it resets both.
 */
#include "qxgamewrapper/adservices/partner/RewardAdManagerLumora.h"

#include <stdexcept>

#include "PartnerFixture.h"
#include "qxgamewrapper/adservices/partner/InterstitialAdManagerLumora.h"

using platform::runtime::Value;
using platform::runtime::ValueArray;
using platform::runtime::ValueFunction;
using qxgamewrapper::adservices::partner::RewardAdManagerLumora;
using Strings = std::vector<std::string>;

namespace {

class PartnerManagersTest : public PartnerFixture {
protected:
    // Questions put to the module, each as "type/title", in the order they were asked.
    std::vector<std::string> optInsAsked;
    // Gives the opt-in function a module would supply. It captures the fixture, which is sound
    // because TearDown releases the managers before the fixture itself is destroyed. It answers
    // nothing: the module's decision comes later through customOptIn or customOptInFiltered.
    Value optInFunction() {
        return Value(ValueFunction([this](const ValueArray& a) {
            optInsAsked.push_back(a.at(0).toText() + "/" + a.at(1).toText());
            return Value();
        }));
    }
};

// --- construction from the setting "ovk" ---

struct SetupCase {
    // The setting is a list of "name,value" pairs split by semicolons. `sent` holds the expected
    // calls in order, in the text form of the fixture's sent(), where absent texts read "null".
    std::string label, ovk;
    Strings sent;
};
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.label; }
class PartnerSetupTest : public PartnerFixture, public ::testing::WithParamInterface<SetupCase> {};

// The settings come first because the rewarded manager sends its setup calls while it is being
// constructed. Clearing the record between the two constructors leaves just the calls of the
// second one to compare.
TEST_P(PartnerSetupTest, ConfiguresTheKindsThatAreSwitchedOn) {
    settings(text("ovk", GetParam().ovk));
    auto made = std::make_shared<qxgamewrapper::adservices::partner::InterstitialAdManagerLumora>(nullptr);
    partner->clearCalls();
    RewardAdManagerLumora rewardManager(made, nullptr);
    EXPECT_EQ(sent(), GetParam().sent);
}

// For each included kind the filter call comes before the auto mode call, and
// "rewardedAdSetupComplete" closes the setup even when nothing is included. customUI becomes the
// last argument of each auto mode call: "true" gives true, "yes" gives false. In the third row
// "TRUE" does not include the success kind, so its filter "gold" is not sent either. The second
// neutral slot contributes at most a filter call, and without a filter text it sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Settings, PartnerSetupTest,
    ::testing::Values(
        SetupCase{"NothingIncluded", "customUI,true", {"rewardedAdSetupComplete()"}},
        SetupCase{"AllKinds",
                  "customUI,true;includeSuccess,true;successFilter,gold;successTitle,Won;successText,10 coins;"
                  "includeHelper,true;helperFilter,hint;helperTitle,Stuck;helperText,a hint;"
                  "includeNeutral,true;neutralFilter,n1;neutralTitle,Watch;neutralText,more;"
                  "includeSecondNeutral,true;secondNeutralFilter,n2",
                  {"filterSuccessAds(null,gold)", "setSuccessAdsAutoMode(Won,10 coins,true)",
                   "filterHelperAds(null,hint)", "setHelperAdsAutoMode(Stuck,Reward:,a hint,OK,true)",
                   "filterNeutralAds(firstNeutral,n1)", "setNeutralAdsAutoMode(Watch,more,true)",
                   "filterNeutralAds(secondNeutral,n2)", "rewardedAdSetupComplete()"}},
        // Off unless exactly "true"; absent texts go as absent; filters count only with their kind.
        SetupCase{"OnlyExactTrueCounts",
                  "customUI,yes;includeSuccess,TRUE;successFilter,gold;includeHelper,true;includeNeutral,true;"
                  "neutralTitle,Watch",
                  {"setHelperAdsAutoMode(null,Reward:,null,OK,false)", "setNeutralAdsAutoMode(Watch,null,false)",
                   "rewardedAdSetupComplete()"}},
        SetupCase{"SecondNeutralHasNoAutoMode", "includeSecondNeutral,true",
                  {"rewardedAdSetupComplete()"}}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return info.param.label; });

// A null interstitial manager is refused with an exception in the constructor, so code that makes
// the pair must have the interstitial manager at hand first.
TEST_F(PartnerManagersTest, ARewardManagerNeedsThePartnerInterstitialManager) {
    settings(text("ovk", "x"));
    EXPECT_THROW(RewardAdManagerLumora(nullptr, nullptr), std::runtime_error);
}

// --- interstitials ---

TEST_F(PartnerManagersTest, EveryInterstitialRequestSendsOneShowAndNoAnalytics) {
    makeManagers();
    interstitials->showAd("gameStart");
    interstitials->showAd("main_menu_auto_ad", true);
    // Game states do not ask for an ad: four calls are made here, and the two showAd calls account
    // for the two shows expected below.
    interstitials->receiveGameState("game_end");
    interstitials->gameEnd();
    EXPECT_EQ(sent(), (Strings{"showInterstitialAd()", "showInterstitialAd()"}));
    EXPECT_TRUE(trackedEvents().empty());
}

TEST_F(PartnerManagersTest, InterstitialEndsTellTheModule) {
    makeManagers();
    // An availability report stays silent towards the module; of the three reports, the two that
    // end an ad produce a message.
    partner->sendStatus("onInterstitialAdsAvailable");
    partner->sendStatus("onInterstitialAdDismissed");
    partner->sendStatus("onInterstitialAdFailed");
    EXPECT_EQ(moduleMessages(), (Strings{"interstitialDismissed", "interstitialFailed"}));
    EXPECT_TRUE(debugInOrder({"InterstitialAdManagerLumora:: onInterstitialAdDismissed",
                              "InterstitialAdManagerLumora:: onInterstitialAdFailed"}));
}

// --- availability and readiness ---

TEST_F(PartnerManagersTest, AvailabilityFollowsThePartnersReadinessReports) {
    makeManagers();
    EXPECT_FALSE(rewards->isRewardedVideoAvailable("achievement", "t", "", ""));
    // Each report sets a flag in the rewarded manager, and the queries below read these flags. The
    // achievement type follows the success reports, help the helper reports and standard the
    // neutral reports.
    partner->sendStatus("onSuccessRewardedAdReady");
    partner->sendStatus("onHelperRewardedAdReady");
    partner->sendStatus("onNeutralRewardedAdReady", "someSlot");  // any other name is the second slot
    EXPECT_TRUE(rewards->isRewardedVideoAvailable("achievement", "t", "", ""));
    EXPECT_TRUE(rewards->isRewardedVideoAvailable("help", "t", "", ""));
    // A plain "standard" query and a filtered one with a null filter both look at the first
    // neutral slot, so they stay false while just the second slot has been reported ready.
    EXPECT_FALSE(rewards->isRewardedVideoAvailable("standard", "t", "", ""));
    EXPECT_TRUE(rewards->isRewardedVideoAvailableFiltered("standard", "secondNeutral"));
    EXPECT_FALSE(rewards->isRewardedVideoAvailableFiltered("standard", Value()));
    partner->sendStatus("onNeutralRewardedAdReady", "firstNeutral");
    // An unavailable report takes the flag back, so help turns from true to false. The type
    // "replace" belongs to none of the three kinds and has no flag to be true.
    partner->sendStatus("onHelperRewardedAdUnavailable");
    EXPECT_TRUE(rewards->isRewardedVideoAvailableFiltered("standard", Value()));
    EXPECT_FALSE(rewards->isRewardedVideoAvailable("help", "t", "", ""));
    EXPECT_FALSE(rewards->isRewardedVideoAvailable("replace", "t", "", ""));
    EXPECT_TRUE(debugHas("onNeutralRewardedAdReady-someSlot"));
    EXPECT_TRUE(partner->calls().empty());  // the partner is not asked
    // Availability queries are tracked as well, so tests that compare the events of a later
    // request clear the journal after the query.
    EXPECT_EQ(trackedEvents()[0], "isRewardedVideoAvailable-achievement");
}

TEST_F(PartnerManagersTest, AReportBeforeTheRewardedManagerSetsTheSinkIsLost) {
    settings(text("ovk", "x"));
    auto early = std::make_shared<qxgamewrapper::adservices::partner::InterstitialAdManagerLumora>(nullptr);
    // At this point the interstitial manager exists but no sink is set. The report is not kept for
    // later, so the flag is still false after the rewarded manager is built, and the same report
    // has to come again to set it.
    partner->sendStatus("onSuccessRewardedAdReady");
    rewards = std::make_shared<RewardAdManagerLumora>(early, nullptr);
    EXPECT_FALSE(rewards->isRewardedVideoAvailable("achievement", "t", "", ""));
    partner->sendStatus("onSuccessRewardedAdReady");
    EXPECT_TRUE(rewards->isRewardedVideoAvailable("achievement", "t", "", ""));
}

// --- requests: the filter table ---

struct RequestCase {
    // One request and its expected traces. `filter` is used just when `filtered` is true; `sent`
    // lists the partner calls in order and `event` is the single analytics event the request must
    // track.
    std::string label, type;
    bool filtered;
    Value filter;
    Strings sent;
    std::string event;
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.label; }
class PartnerRequestTest : public PartnerManagersTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(PartnerRequestTest, AsksAndShowsWithTheFiltersOfTheTable) {
    makeManagers();
    const auto& c = GetParam();
    // The filtered request carries its type and filter itself. The plain request has no arguments
    // and uses the type of the last availability query, so that query has to come first; the
    // journal is then cleared because the query left an event of its own.
    if (c.filtered) rewards->requestRewardedVideoFiltered(c.type, c.filter);
    else {
        rewards->isRewardedVideoAvailable(c.type, "title", "", "");
        journal.clear();
        rewards->requestRewardedVideo();
    }
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(trackedEvents(), (Strings{c.event}));
    // A request writes out the grant flag after resetting it, so this line shows false for unknown
    // types too.
    EXPECT_TRUE(debugHas("rewardGranted false"));
}

// A shown kind goes through three calls: the network name, whether the network has its own
// interface, then the show. With both answers null and no opt-in function the show follows at
// once. For success and helper ads the filter reaches the second and third call, while the name
// query stays null; neutral ads put the slot into the name query too. A missing filter on
// "standard" becomes "firstNeutral" in the calls but stays "null" in the event. Other types send
// nothing, yet the request is still tracked.
INSTANTIATE_TEST_SUITE_P(
    Requests, PartnerRequestTest,
    ::testing::Values(
        RequestCase{"Achievement", "achievement", false, Value(),
                    {"getSuccessAdNetworkName(null)", "doesSuccessAdProvideGUI(null)", "showSuccessAd(success,null)"},
                    "requestRewardedVideo-achievement"},
        RequestCase{"Help", "help", false, Value(),
                    {"getHelperAdNetworkName(null)", "doesHelperAdProvideGUI(null)", "showHelperAd(helper,null)"},
                    "requestRewardedVideo-help"},
        RequestCase{"Standard", "standard", false, Value(),
                    {"getNeutralAdNetworkName(firstNeutral)", "doesNeutralAdProvideGUI(null)",
                     "showNeutralAd(neutral,firstNeutral)"},
                    "requestRewardedVideo-standard"},
        RequestCase{"OtherTypeShowsNothing", "replace", false, Value(), {}, "requestRewardedVideo-replace"},
        RequestCase{"FilteredAchievement", "achievement", true, Value("gold"),
                    {"getSuccessAdNetworkName(null)", "doesSuccessAdProvideGUI(gold)", "showSuccessAd(success,gold)"},
                    "requestRewardedVideoFiltered-achievement-gold"},
        RequestCase{"FilteredHelp", "help", true, Value("hint"),
                    {"getHelperAdNetworkName(null)", "doesHelperAdProvideGUI(hint)", "showHelperAd(helper,hint)"},
                    "requestRewardedVideoFiltered-help-hint"},
        RequestCase{"FilteredStandard", "standard", true, Value("secondNeutral"),
                    {"getNeutralAdNetworkName(secondNeutral)", "doesNeutralAdProvideGUI(secondNeutral)",
                     "showNeutralAd(neutral,secondNeutral)"},
                    "requestRewardedVideoFiltered-standard-secondNeutral"},
        RequestCase{"FilteredStandardWithoutFilter", "standard", true, Value(),
                    {"getNeutralAdNetworkName(firstNeutral)", "doesNeutralAdProvideGUI(firstNeutral)",
                     "showNeutralAd(neutral,firstNeutral)"},
                    "requestRewardedVideoFiltered-standard-null"},
        RequestCase{"FilteredOtherType", "bonus", true, Value("x"), {}, "requestRewardedVideoFiltered-bonus-x"}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.label; });

// No type has been remembered yet, so the event ends right after the dash, nothing is shown and
// the module hears nothing about it.
TEST_F(PartnerManagersTest, ARequestBeforeAnyQueryShowsNothing) {
    makeManagers();
    rewards->requestRewardedVideo();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(trackedEvents(), (Strings{"requestRewardedVideo-"}));
    EXPECT_TRUE(moduleMessages().empty());
}

TEST_F(PartnerManagersTest, ShowingTheSecondNeutralSlotClearsOnlyItsFlag) {
    makeManagers();
    partner->sendStatus("onNeutralRewardedAdReady", "firstNeutral");
    partner->sendStatus("onNeutralRewardedAdReady", "secondNeutral");
    // Showing a slot uses up its readiness: the second flag is cleared by the request itself,
    // without any report from the partner, while the first slot stays available. The second one
    // needs a new ready report before it is offered again.
    rewards->requestRewardedVideoFiltered("standard", "secondNeutral");
    EXPECT_FALSE(rewards->isRewardedVideoAvailableFiltered("standard", "secondNeutral"));
    EXPECT_TRUE(rewards->isRewardedVideoAvailableFiltered("standard", "firstNeutral"));
}

// --- the module's opt-in ---

TEST_F(PartnerManagersTest, WithAnOptInFunctionTheModuleIsAskedFirst) {
    makeManagers("customUI,true");
    // The answer to this query becomes the network part of the statistics events, as in
    // "rewardStats-showCustomOptIn-mediabrix".
    partner->answer("getSuccessAdNetworkName", Value("mediabrix"));
    rewards->supplyRewardUI(optInFunction());
    // The query also stores the title, which the later request hands to the opt-in function
    // together with the type, giving "achievement/Double coins".
    rewards->isRewardedVideoAvailable("achievement", "Double coins", "", "");
    journal.clear();
    rewards->requestRewardedVideo();
    EXPECT_EQ(optInsAsked, (Strings{"achievement/Double coins"}));
    EXPECT_TRUE(shows().empty());
    EXPECT_EQ(trackedEvents(), (Strings{"requestRewardedVideo-achievement", "rewardStats-showCustomOptIn-mediabrix",
                                        "rewardStats-showCustomOptIn-achievement-mediabrix"}));
    journal.clear();
    // Declining is tracked but shows nothing, and the module gets no message, as the empty list at
    // the end of the test confirms.
    rewards->customOptIn(false);
    EXPECT_TRUE(shows().empty());
    EXPECT_EQ(trackedEvents(), (Strings{"rewardStats-customOptOut-mediabrix",
                                        "rewardStats-customOptOut-achievement-mediabrix"}));
    // The remembered type survives the earlier refusal, so a later yes still shows the success ad
    // without a new request.
    rewards->customOptIn(true);
    EXPECT_EQ(shows(), (Strings{"showSuccessAd(success,null)"}));
    EXPECT_TRUE(moduleMessages().empty());
}

TEST_F(PartnerManagersTest, AKindWithItsOwnInterfaceIsShownAtOnceDespiteTheOptIn) {
    makeManagers("customUI,true");
    // With its own interface the network asks the player itself, so the request skips the opt-in
    // function and goes straight to the show.
    partner->answer("doesHelperAdProvideGUI", Value(true));
    rewards->supplyRewardUI(optInFunction());
    rewards->isRewardedVideoAvailable("help", "t", "", "");
    rewards->requestRewardedVideo();
    EXPECT_TRUE(optInsAsked.empty());
    EXPECT_EQ(shows(), (Strings{"showHelperAd(helper,null)"}));
    // Taking the function back brings back the direct show.
    rewards->supplyRewardUI(Value());
    // The flag goes back to false so that the direct show can have just one cause, the missing
    // function. The expected 2 counts both shows, as the call record is not cleared in between.
    partner->answer("doesHelperAdProvideGUI", Value(false));
    rewards->requestRewardedVideo();
    EXPECT_EQ(shows().size(), 2u);
}

TEST_F(PartnerManagersTest, AFilteredOptInShowsTheSlotOfItsFilter) {
    makeManagers();
    partner->answer("getNeutralAdNetworkName", Value("vungle"));
    rewards->supplyRewardUI(optInFunction());
    rewards->requestRewardedVideoFiltered("standard", "secondNeutral");
    ASSERT_EQ(optInsAsked.size(), 1u);
    partner->clearCalls();
    journal.clear();
    // The filter passed with the opt-in picks the slot, not the one from the request: the request
    // named secondNeutral, but a null filter here shows firstNeutral. The second event still ends
    // in "null", since it records the filter as given.
    rewards->customOptInFiltered(true, Value());
    EXPECT_EQ(shows(), (Strings{"showNeutralAd(neutral,firstNeutral)"}));
    EXPECT_EQ(trackedEvents(), (Strings{"rewardStats-customOptInFiltered-vungle",
                                        "rewardStats-customOptInFiltered-standard-vungle-null"}));
}

// --- the end-event table ---

struct EndCase {
    // The codes are sent in order without a payload; `events` and `messages` are compared as whole
    // lists, so an extra or missing entry fails the row.
    std::string label;
    Strings codes;
    Strings events, messages;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.label; }
class PartnerEndTest : public PartnerManagersTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PartnerEndTest, TellsTheModuleHowTheVideoEnded) {
    makeManagers();
    // With no earlier query this request shows nothing, but it resets the grant flag, so each row
    // begins ungranted. Its own event is removed by clearing the journal.
    rewards->requestRewardedVideo();
    journal.clear();
    for (const auto& code : GetParam().codes) partner->sendStatus(code);
    EXPECT_EQ(trackedEvents(), GetParam().events);
    EXPECT_EQ(moduleMessages(), GetParam().messages);
    for (const auto& e : GetParam().events) EXPECT_TRUE(debugHas(e)) << e;
}

// A close report is tracked as "rewardDismissed" either way, but the message depends on the grant:
// after a grant the module gets "rewardVideoDismissed", without one "rewardVideoFail". Closing
// does not use up the grant, so a second close in the first row gives "rewardVideoDismissed"
// again. Failure reports lead to "rewardVideoFail", and readiness or unknown codes leave both
// lists empty.
INSTANTIATE_TEST_SUITE_P(
    Ends, PartnerEndTest,
    ::testing::Values(
        EndCase{"SuccessGrantedThenClosedTwice",
                {"onSuccessRewardGranted", "onSuccessRewardedAdDismissed", "onSuccessRewardedAdDismissed"},
                {"rewardComplete-lumora-achieve", "rewardDismissed-lumora-achieve", "rewardDismissed-lumora-achieve"},
                {"rewardVideoComplete", "rewardVideoDismissed", "rewardVideoDismissed"}},
        EndCase{"HelperClosedWithoutGrant", {"onHelperRewardedAdDismissed"}, {"rewardDismissed-lumora-help"},
                {"rewardVideoFail"}},
        EndCase{"HelperGranted", {"onHelperRewardGranted"}, {"rewardComplete-lumora-helper"},
                {"rewardVideoComplete"}},
        EndCase{"NeutralGrantedThenClosed", {"onNeutralRewardGranted", "onNeutralRewardedAdDismissed"},
                {"rewardComplete-lumora-standard", "rewardDismissed-lumora-standard"},
                {"rewardVideoComplete", "rewardVideoDismissed"}},
        EndCase{"Failures", {"onSuccessRewardedAdFailed", "onHelperRewardedAdFailed", "onNeutralRewardedAdFailed"},
                {"rewardFail-lumora-achieve", "rewardFail-lumora-help", "rewardFail-lumora-standard"},
                {"rewardVideoFail", "rewardVideoFail", "rewardVideoFail"}},
        EndCase{"ReadinessAndUnknownCodesTellNothing",
                {"onSuccessRewardedAdReady", "onNeutralRewardedAdUnavailable", "onMultiplayerGameStarted",
                 "onSomethingNew"},
                {},
                {}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.label; });

TEST_F(PartnerManagersTest, ANewRequestForgetsTheLastGrant) {
    makeManagers();
    partner->sendStatus("onSuccessRewardGranted");
    // The reset happens here. The grant before it gave "rewardVideoComplete", and without the
    // reset the close after it would tell "rewardVideoDismissed" instead of "rewardVideoFail",
    // passing an old grant on to a new video.
    rewards->requestRewardedVideo();
    partner->sendStatus("onSuccessRewardedAdDismissed");
    EXPECT_EQ(moduleMessages(), (Strings{"rewardVideoComplete", "rewardVideoFail"}));
}

TEST_F(PartnerManagersTest, CurrencyGrantsReachTheListenerAsIntegers) {
    makeManagers();
    partner->sendStatus("onVirtualCurrencyGranted", "5");  // no listener: the debug line only
    // The listener writes into this local vector by reference and stays registered in `rewards`,
    // so no currency report may be sent once the vector is gone.
    std::vector<int64_t> amounts;
    rewards->listenForCurrencyEvent(Value(ValueFunction([&amounts](const ValueArray& a) {
        amounts.push_back(a.at(0).toInt(-1));
        return Value();
    })));
    // Just a payload that is a whole integer reaches the listener: 25 and -3 pass, while "12abc",
    // the empty text and 99999999999, which is above the 32-bit maximum of 2147483647, are dropped
    // without a call.
    for (const char* payload : {"25", "-3", "12abc", "", "99999999999"}) partner->sendStatus("onVirtualCurrencyGranted", payload);
    EXPECT_EQ(amounts, (std::vector<int64_t>{25, -3}));
    EXPECT_TRUE(debugInOrder({"RewardAdManagerLumora::currencyGranted::5", "RewardAdManagerLumora::currencyGranted::25"}));
}

// --- zones, game states, the offer wall ---

TEST_F(PartnerManagersTest, ChangeMediabrixZoneReTextsOneKindAndSetsItsZone) {
    makeManagers();
    // The zone goes into the JSON text as it is, without added quotes: 7 gives { "zone": 7 }, and
    // a text zone has to bring its own quotes, as "z2" does in the next call. The blank after the
    // closing brace is part of the compared text.
    rewards->changeMediabrixZone("achievement", "Won", "10 coins", true, "7");
    rewards->changeMediabrixZone("help", "Stuck", "a hint", false, "\"z2\"");
    // The standard type has no zone to set here: it leaves a debug line but sends neither an auto
    // mode nor a vars call.
    rewards->changeMediabrixZone("standard", "A", "B", true, "9");
    EXPECT_EQ(sent(), (Strings{"setSuccessAdsAutoMode(Won,10 coins,true)", "setSuccessAdsVars(mediabrix,{ \"zone\": 7 } )",
                               "setHelperAdsAutoMode(Stuck,Reward:,a hint,OK,false)",
                               "setHelperAdsVars(mediabrix,{ \"zone\": \"z2\" } )"}));
    EXPECT_TRUE(debugHas("RewardAdManagerLumora::changeMediabrixZone - standard A B 9 true"));
}

TEST_F(PartnerManagersTest, GameStatesOfferWallAndPushGoToThePartner) {
    makeManagers();
    // The state name is passed on unchanged as the screen name, with true as the second argument.
    rewards->reportGameState("main_menu");
    rewards->showCurrencyOffer();
    rewards->registerForNotifications();
    // Neither pausing nor resuming reaches the partner, so the expected list ends with the push
    // call.
    rewards->pause();
    rewards->resume();
    EXPECT_EQ(sent(), (Strings{"enterGameScreen(main_menu,true)", "reportAchievement(offer_wall)",
                               "enablePushNotifications()"}));
    EXPECT_TRUE(debugHas("RewardAdManagerLumora::reportGameState - main_menu"));
}

TEST_F(PartnerManagersTest, SubSettingTextsEndAtTheFirstComma) {
    // A value ends at its first comma, so the title "Watch, then win" is cut to "Watch" and the
    // rest up to the semicolon is dropped. The following pair is still read correctly and gives
    // "more". Without customUI the last argument is false.
    settings(text("ovk", "includeNeutral,true;neutralTitle,Watch, then win;neutralText,more"));
    auto made = std::make_shared<qxgamewrapper::adservices::partner::InterstitialAdManagerLumora>(nullptr);
    partner->clearCalls();
    RewardAdManagerLumora rewardManager(made, nullptr);
    EXPECT_EQ(sent()[0], "setNeutralAdsAutoMode(Watch,more,false)");
}

}  // namespace
