/*
 * Compares the event names built by TrackingEvents with their exact text, so a change to a
 * separator, a letter's case or an unusual spelling shows up as a failure. A table pairs each
 * expected name with a small function that builds it, and one parameterised test runs that
 * function and compares the two strings. A separate test covers the inputs for which the partner's
 * outcome builder gives no name at all. The cases share no changing state and can run in any
 * order.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "qxgamewrapper/tracking/TrackingEvents.h"
#include "support/CaseName.h"

using E = qxgamewrapper::tracking::TrackingEvents;

namespace {

// The name is the expected text and also the source of the test's own name. The builder is kept as
// a function and called inside the test, so a failure there belongs to its own case and not to the
// setting up of the table.
struct NameCase {
    std::string name;
    std::function<std::string()> build;
};

// Needs no setup, because the builders are static and take all they need as arguments.
class TrackingEventNames : public testing::TestWithParam<NameCase> {};

// An argument passed as none is written out as "null", which is not the same as leaving it out:
// adFailed("admob") gives "adFailed-admob", while adFailed("admob", none) gives
// "adFailed-admob-null". The table holds both forms, so the difference has to be kept.
const std::nullopt_t none = std::nullopt;

}  // namespace

// The whole string is compared, so extra text at either end fails too. The test stands outside the
// unnamed namespace but in the same file, and can therefore still use the types declared in it.
TEST_P(TrackingEventNames, AreBuiltAsTheCatalogueWritesThem) { EXPECT_EQ(GetParam().build(), GetParam().name); }

// In the partner rows the ending depends on the outcome as well as the type: "help" becomes
// "helper" for rewardComplete but stays "help" for rewardFail and rewardDismissed, and
// "achievement" is shortened to "achieve". Those rows dereference an optional, so they may list
// only combinations that have a name. With optIn the number of arguments matters: two give action
// and provider, three put the type between them. The row's index ends each test name, GameLaunch
// having _0, which keeps names distinct even if caseName makes two texts alike; a row inserted in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, TrackingEventNames,
    testing::Values(
        NameCase{"GameLaunch", [] { return E::gameLaunch(); }},
        NameCase{"GameDeactivate", [] { return E::gameDeactivate(); }},
        NameCase{"GameQuit", [] { return E::gameQuit(); }},
        NameCase{"EmailOpenedFromMenu", [] { return E::emailOpenedFromMenu(); }},
        NameCase{"EmailOpenedFromAd", [] { return E::emailOpenedFromAd(); }},
        NameCase{"EmailCancelledFromAd", [] { return E::emailCancelledFromAd(); }},
        NameCase{"shareImage", [] { return E::shareImage(); }},
        NameCase{"AdCalled-admob", [] { return E::adCalled("admob"); }},
        NameCase{"AdCalled-null", [] { return E::adCalled(none); }},
        NameCase{"adFailed-admob", [] { return E::adFailed("admob"); }},
        NameCase{"adFailed-admob-No fill", [] { return E::adFailed("admob", "No fill"); }},
        NameCase{"adFailed-admob-null", [] { return E::adFailed("admob", none); }},
        NameCase{"isRewardedVideoAvailable-help", [] { return E::isRewardedVideoAvailable("help"); }},
        NameCase{"isRewardedVideoAvailable-null", [] { return E::isRewardedVideoAvailable(none); }},
        NameCase{"isRewardedVideoAvailableFiltered-standard-coins",
                 [] { return E::isRewardedVideoAvailableFiltered("standard", "coins"); }},
        NameCase{"isRewardedVideoAvailable-fail-replace", [] { return E::isRewardedVideoAvailableFail("replace"); }},
        NameCase{"rewardStats-getRewardedVideoProvider", [] { return E::rewardStatsGetProvider(); }},
        NameCase{"rewardStats-check-hyprmx", [] { return E::rewardStatsCheck("hyprmx"); }},
        NameCase{"rewardStats-supersonic-success", [] { return E::rewardStatsResult("supersonic", true); }},
        NameCase{"rewardStats-supersonic-fail", [] { return E::rewardStatsResult("supersonic", false); }},
        NameCase{"requestRewardedVideo-achievement", [] { return E::requestRewardedVideo("achievement"); }},
        NameCase{"requestRewardedVideoFiltered-help-null", [] { return E::requestRewardedVideoFiltered("help", none); }},
        NameCase{"requestRewardedVideo-noproviders", [] { return E::requestRewardedVideoNoProviders(); }},
        NameCase{"rewardStats-showCustomOptIn-applovin", [] { return E::optIn("showCustomOptIn", "applovin"); }},
        NameCase{"rewardStats-showCustomOptIn-help-applovin",
                 [] { return E::optIn("showCustomOptIn", "help", "applovin"); }},
        NameCase{"rewardStats-showOptIn-standard-null", [] { return E::optIn("showOptIn", "standard", none); }},
        NameCase{"rewardStats-customOptOut-mediabrix", [] { return E::optIn("customOptOut", "mediabrix"); }},
        NameCase{"rewardStats-customOptInFiltered-help-lumora-gems",
                 [] { return E::optInFiltered("help", "lumora", "gems"); }},
        NameCase{"rewardStats-userOptIn-hyprmx", [] { return E::userOptIn("hyprmx"); }},
        NameCase{"rewardStats-userCancel-hyprmx", [] { return E::userCancel("hyprmx"); }},
        NameCase{"ShowRewardedVideoCalled-supersonic", [] { return E::showRewardedVideoCalled("supersonic"); }},
        NameCase{"isRewardVideoAvailable-applovin", [] { return E::isRewardVideoAvailable("applovin"); }},
        NameCase{"rewardComplete-lumora-achieve", [] { return *E::partnerRewardOutcome("rewardComplete", "achievement"); }},
        NameCase{"rewardComplete-lumora-helper", [] { return *E::partnerRewardOutcome("rewardComplete", "help"); }},
        NameCase{"rewardFail-lumora-help", [] { return *E::partnerRewardOutcome("rewardFail", "help"); }},
        NameCase{"rewardDismissed-lumora-help", [] { return *E::partnerRewardOutcome("rewardDismissed", "help"); }},
        NameCase{"rewardDismissed-lumora-standard",
                 [] { return *E::partnerRewardOutcome("rewardDismissed", "standard"); }},
        NameCase{"loadingRewardAd-mediabrix", [] { return E::loadingRewardAd("mediabrix"); }},
        NameCase{"loadingViewsRescueVideo-mediabrix", [] { return E::loadingViewsRescueVideo("mediabrix"); }},
        NameCase{"rewardVideoReady-mediabrix", [] { return E::rewardVideoReady("mediabrix"); }},
        NameCase{"viewAdReady-mediabrix", [] { return E::viewAdReady("mediabrix"); }},
        NameCase{"Android_Rescue-Unavailable-mediabrix", [] { return E::zoneUnavailable("Android_Rescue", "mediabrix"); }},
        NameCase{"mediaBrixRecheckFromTimer", [] { return E::mediaBrixRecheckFromTimer(); }},
        NameCase{"rewardAvailableButSkippedFromPrevoiusDeclines-mediabrix",
                 [] { return E::skippedFromPreviousDeclines("mediabrix"); }},
        NameCase{"givingUserAnotherChance-mediabrix", [] { return E::givingUserAnotherChance("mediabrix"); }},
        NameCase{"rewardStats-mediabrix-fail-unsupported-type: flex", [] { return E::mediaBrixUnsupportedType("flex"); }},
        NameCase{"showingRewardVideo-hyprmx", [] { return E::showingRewardVideo("hyprmx"); }},
        NameCase{"showingViewsRescueVideo-mediabrix", [] { return E::showingViewsRescueVideo("mediabrix"); }},
        NameCase{"rewardSuccess-mediabrix", [] { return E::rewardSuccess("mediabrix"); }},
        NameCase{"rewardDeclined-mediabrix", [] { return E::rewardDeclined("mediabrix"); }},
        NameCase{"rescueViewSuccess-mediabrix", [] { return E::rescueViewSuccess("mediabrix"); }},
        NameCase{"rescueViewdDeclined-mediabrix", [] { return E::rescueViewDeclined("mediabrix"); }},
        NameCase{"startupCheck-hyprmx", [] { return E::startupCheck("hyprmx"); }},
        NameCase{"pollRewardReady-hyprmx", [] { return E::pollRewardReady("hyprmx"); }},
        NameCase{"recheckFromTimer-hyprmx", [] { return E::recheckFromTimer("hyprmx"); }},
        NameCase{"onOffersAvailable-supersonic", [] { return E::onOffersAvailable("supersonic"); }},
        NameCase{"onNoOffersAvailable-supersonic", [] { return E::onNoOffersAvailable("supersonic"); }},
        NameCase{"onError-supersonic", [] { return E::onError("supersonic"); }},
        NameCase{"errorDetails-init failed", [] { return E::errorDetails("init failed"); }},
        NameCase{"showAttemptFail-hyprmx", [] { return E::showAttemptFail("hyprmx"); }},
        NameCase{"rewardComplete-supersonic", [] { return E::rewardComplete("supersonic"); }},
        NameCase{"rewardFail-supersonic", [] { return E::rewardFail("supersonic"); }},
        NameCase{"rewardFail-hyprmx-onUserOptedOut", [] { return E::rewardFail("hyprmx", "onUserOptedOut"); }}),
    [](const testing::TestParamInfo<NameCase>& i) { return caseName(i.param.name) + "_" + std::to_string(i.index); });

// An empty optional means that there is no event name, which differs from a name containing
// "null". A caller has to check for it before using the result.
TEST(TrackingEventNamesOfThePartner, OtherTypesAndOutcomesHaveNone) {
    // The outcome is one the table uses, so the type "replace" alone is enough to leave the result
    // empty.
    EXPECT_EQ(E::partnerRewardOutcome("rewardComplete", "replace"), std::nullopt);
    // Here it is the other way round: "help" has names for other outcomes, and the unknown outcome
    // alone rules one out.
    EXPECT_EQ(E::partnerRewardOutcome("rewardSkipped", "help"), std::nullopt);
}
