// HyprMX and Supersonic: the start on the first advertising-id reply, the
// user id, readiness and its re-checks, the outcomes, and the gate on
// application invocations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdServicesFixture.h"
#include "ScriptedRewardNetworks.h"
#include "ovk/oudi/OUDI.h"
#include "qxgamewrapper/adservices/rewarded/HyprMX.h"
#include "qxgamewrapper/adservices/rewarded/SupersonicAd.h"
#include "support/services/ScriptedExtension.h"
#include "support/services/ServiceLoop.h"

namespace {

using namespace qxgamewrapper;
using qxgamewrapper::adservices::AdNetworkBase;
using qxgamewrapper::adservices::rewarded::HyprMX;
using qxgamewrapper::adservices::rewarded::HyprMXExtension;
using qxgamewrapper::adservices::rewarded::SupersonicAd;
using platform::runtime::Value;
using platform::runtime::ValueObject;
using Lines = std::vector<std::string>;
using qxgamewrapper::adservices::sdk::AdMobSdk;
using SS = qxgamewrapper::adservices::sdk::SupersonicSdk;

// Two rewarded-video adapters are driven here from both ends: scripted SDKs and extensions feed
// them replies, and the tests read back the calls made and the journal entries left. Setup
// installs the reward manager, the AdMob script, the device extension and the settings before a
// derived fixture creates its adapter. An advertising-id reply then starts the adapter, notices
// change its readiness, and outcomes go to the reward manager. The reward manager and the tracking
// fake write to one journal, which the helpers filter.
class AdvertisingIdNetworksTest : public AdServicesFixture {
protected:
    testsupport::ServiceLoop loop;
    std::shared_ptr<fakes::Rewards> rewards = std::make_shared<fakes::Rewards>(journal);
    std::shared_ptr<scripted::AdMob> admob;
    std::unique_ptr<testsupport::ScriptedExtension> oudi;

    void SetUp() override {
        AdServicesFixture::SetUp();
        QXGameWrapper::rewardAdManager = rewards;
        admob = scripted::AdMob::install<scripted::AdMob>();
        oudi = std::make_unique<testsupport::ScriptedExtension>(ovk::oudi::OUDI::kExtensionId);
        // The package name and this device id are joined with "::" into the fallback user id,
        // "air.tests.rewards::dev-1", which tests of both networks expect.
        oudi->answer("getOUDI", Value("dev-1"));
        oudi->answer("getPackageName", Value("air.tests.rewards"));
        // Each text holds name,value pairs parted by semicolons. Both networks are configured at
        // once so that either derived fixture can create its adapter from the same descriptor.
        settings(text("hyp", "distributorId,dist-9;propertyId,prop-8") + text("ssa", "applicationKey,key-7"));
    }
    // This runs before the base teardown, and a derived fixture must release its adapter before
    // calling it, because the reward manager and the device extension go away here.
    void TearDown() override {
        scripted::uninstallRewarded();
        QXGameWrapper::rewardAdManager.reset();
        ovk::oudi::OUDI::reset();
        oudi.reset();
        AdServicesFixture::TearDown();
    }
    // Sends the reply through the scripted AdMob, where the adapters listen. A test may pass a
    // real id, the text "limited" or an empty value.
    void advertisingId(Value id) { admob->emit(AdMobSdk::ADVERTISING_ID, Value(ValueObject{{"id", id}})); }
    // Keeps the journal's order but drops other entries such as "rewards.includeAdProvider()", so
    // a test can compare the whole sequence of results.
    Lines outcomes() const {
        Lines out;
        for (const auto& e : journal)
            if (e == "rewards.videoSuccess()" || e == "rewards.videoFail()") out.push_back(e);
        return out;
    }
    // Matches the whole event name, so "rewardFail-hyprmx" would not count
    // "rewardFail-hyprmx-onOfferCancelled".
    size_t tracked(const std::string& event) const {
        const Lines events = trackedEvents();
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }
};

// --- HyprMX ---

class HyprMXTest : public AdvertisingIdNetworksTest {
protected:
    std::unique_ptr<testsupport::ScriptedExtension> extension;
    std::shared_ptr<HyprMX> hyprmx;

    void SetUp() override {
        AdvertisingIdNetworksTest::SetUp();
        // The extension has to exist before create(), which throws without it.
        extension = std::make_unique<testsupport::ScriptedExtension>(HyprMXExtension::EXTENSION_ID);
        for (const char* fn : {"initFunctionKey", "overrideFunctionKey", "prepareFunctionKey", "showFunctionKey"})
            extension->answer(fn, Value());
        hyprmx = AdNetworkBase::create<HyprMX>();
    }
    void TearDown() override {
        // The adapter goes before the extension it calls.
        hyprmx.reset();
        extension.reset();
        AdvertisingIdNetworksTest::TearDown();
    }
    // Runs the loop after the status so that work it queued is done before the test looks at the
    // result.
    void status(const char* code) {
        extension->sendStatus(code);
        loop.run();
    }
    // The arguments travel as one array value, with the name of the invocation first. An empty
    // list stands for an invocation without a name.
    void invoke(std::vector<Value> args) {
        HyprMX::invocations().dispatchEvent(HyprMXExtension::INVOKE, Value(args));
    }
    // Renders each recorded call as text, for example "initFunctionKey(dist-9,prop-8)", so that
    // names, arguments and order are compared together.
    Lines calls() const {
        Lines out;
        for (const auto& c : extension->calls()) {
            std::string line = c.name + "(";
            for (size_t i = 0; i < c.args.size(); ++i) line += (i ? "," : "") + c.args[i].toText();
            out.push_back(line + ")");
        }
        return out;
    }
    bool ready() { return hyprmx->isRewardedVideoAvailable("replace", "", "", ""); }
    // The id makes the adapter initialize and ask for offers; the status answers that request,
    // which makes it ready and starts the long timer.
    void startReady() {
        advertisingId(Value("ad-id-1"));
        status("offersAvailable");
    }
};

TEST_F(HyprMXTest, TheFirstAdvertisingIdStartsItOnceWithThatUserId) {
    EXPECT_TRUE(debugInOrder({"Created Ad Provider:hyprmx"}));
    EXPECT_EQ(admob->log(), Lines{"requestAdvertisingId()"});
    EXPECT_EQ(journalCount("rewards.includeAdProvider()"), 0u) << "not before the identifier";
    advertisingId(Value("ad-id-1"));
    // A second id must leave no trace: the exact call list below has one override, one init and
    // one prepare, with the user id set before the init.
    advertisingId(Value("ad-id-2"));
    EXPECT_EQ(calls(), (Lines{"overrideFunctionKey(ad-id-1)", "initFunctionKey(dist-9,prop-8)", "prepareFunctionKey()"}));
    EXPECT_EQ(journalCount("rewards.includeAdProvider()"), 1u);
    EXPECT_TRUE(hyprmx->supportsRewardedVideo);
    EXPECT_EQ(tracked("startupCheck-hyprmx"), 1u);
    EXPECT_TRUE(nothingLogged({"dist-9", "prop-8", "ad-id-1"}));
}

// The word "limited" is not usable as an id, so it must not reach the extension as the user id.
TEST_F(HyprMXTest, ALimitedIdentifierGivesThePackageNameAndTheDeviceId) {
    advertisingId(Value("limited"));
    EXPECT_EQ(calls().front(), "overrideFunctionKey(air.tests.rewards::dev-1)");
}

TEST_F(HyprMXTest, ReadyOffersAreCheckedAgainAfterTheLongTimerAndErrorsAfterTheShortOne) {
    startReady();
    EXPECT_TRUE(ready());
    EXPECT_TRUE(hyprmx->longRetrying());
    EXPECT_FALSE(hyprmx->retrying());
    // Clearing the record lets the exact comparison after the timer prove that one check, and
    // nothing else, was made.
    extension->clearCalls();
    loop.advanceMs(HyprMX::LONG_RETRY_MS);
    EXPECT_EQ(calls(), Lines{"prepareFunctionKey()"});
    EXPECT_FALSE(ready()) << "a check clears readiness until the answer";
    status("error");
    EXPECT_TRUE(hyprmx->retrying());
    EXPECT_FALSE(hyprmx->longRetrying());
    extension->clearCalls();
    loop.advanceMs(HyprMX::RETRY_MS);
    EXPECT_EQ(calls(), Lines{"prepareFunctionKey()"});
    // One recheck came from the long timer and one from the short timer, and both are tracked
    // under the same event.
    EXPECT_EQ(tracked("recheckFromTimer-hyprmx"), 2u);
}

TEST_F(HyprMXTest, TheFirstTimerToFireStopsBothAndNoOffersAlwaysRecheckAfterTheShortTimer) {
    startReady();
    hyprmx->resume();  // the short timer runs beside the long one
    EXPECT_TRUE(hyprmx->retrying() && hyprmx->longRetrying());
    loop.advanceMs(HyprMX::RETRY_MS);
    // The short timer fired first and cancelled the long one too, so no second check is left
    // pending.
    EXPECT_FALSE(hyprmx->retrying() || hyprmx->longRetrying());

    extension->clearCalls();
    constexpr size_t kNoOffers = 15;
    for (size_t i = 0; i < kNoOffers; ++i) {
        // Even rounds answer "error" and odd rounds "noOffersAvailable", which shows that both
        // restart the short timer. In round i there are still i calls one millisecond before the
        // period ends and i + 1 after it; fifteen rounds show no early limit on the retries.
        status(i % 2 ? "noOffersAvailable" : "error");
        loop.advanceMs(HyprMX::RETRY_MS - 1);
        EXPECT_EQ(calls().size(), i) << "not before the full period";
        loop.advanceMs(1);
    }
    EXPECT_EQ(calls().size(), kNoOffers);
    EXPECT_EQ(calls().back(), "prepareFunctionKey()");
}

// Offers were ready before the pause, yet the resume still leads to a new check after the short
// period.
TEST_F(HyprMXTest, AResumeStartsTheShortTimerWhateverTheReadiness) {
    startReady();
    hyprmx->pause();
    hyprmx->resume();
    EXPECT_TRUE(hyprmx->retrying());
    extension->clearCalls();
    loop.advanceMs(HyprMX::RETRY_MS);
    EXPECT_EQ(calls(), Lines{"prepareFunctionKey()"});
}

// The status starts the short timer, so the missing recheck event is due to the pause.
TEST_F(HyprMXTest, PauseStopsTheShortTimer) {
    advertisingId(Value("ad-id-1"));
    status("noOffersAvailable");
    hyprmx->pause();
    loop.advanceMs(HyprMX::RETRY_MS);
    EXPECT_EQ(tracked("recheckFromTimer-hyprmx"), 0u);
}

struct OutcomeCase {
    const char* name;
    const char* invocation;
    const char* outcome;
    const char* event;
    bool countsUnshown;  // also when no offer is on show
};

class HyprMXOutcomeTest : public HyprMXTest, public testing::WithParamInterface<OutcomeCase> {};

// Follows one view through: show, invocation, result for the reward manager, tracked event, new
// request for offers. The second argument "extra" must not change the result.
TEST_P(HyprMXOutcomeTest, AnOutcomeOfTheShownOfferCountsAndChecksAgain) {
    startReady();
    hyprmx->showRewardedVideo();
    EXPECT_EQ(calls().back(), "showFunctionKey()");
    invoke({Value(GetParam().invocation), Value("extra")});
    EXPECT_EQ(outcomes(), Lines{GetParam().outcome});
    EXPECT_EQ(tracked(GetParam().event), 1u);
    EXPECT_EQ(calls().back(), "prepareFunctionKey()");
    EXPECT_FALSE(ready());
    // Nothing is on show any more: a refusal counts again, a completion does not.
    invoke({Value(GetParam().invocation)});
    EXPECT_EQ(outcomes().size(), GetParam().countsUnshown ? 2u : 1u);
    EXPECT_EQ(tracked(GetParam().event), GetParam().countsUnshown ? 2u : 1u);
}

// "Completed" is the one row that needs an offer on show, so its repeat leaves the count at 1
// while the refusals reach 2. The event of a refusal carries the name of its invocation.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, HyprMXOutcomeTest,
    testing::Values(
        OutcomeCase{"Completed", "onOfferCompleted", "rewards.videoSuccess()", "rewardComplete-hyprmx", false},
        OutcomeCase{"Cancelled", "onOfferCancelled", "rewards.videoFail()", "rewardFail-hyprmx-onOfferCancelled",
                    true},
        OutcomeCase{"OptedOut", "onUserOptedOut", "rewards.videoFail()", "rewardFail-hyprmx-onUserOptedOut", true},
        OutcomeCase{"NoContent", "onNoContentAvailable", "rewards.videoFail()",
                    "rewardFail-hyprmx-onNoContentAvailable", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HyprMXTest, WithoutAShowACompletionIsDroppedAndARefusalCounts) {
    startReady();
    invoke({Value("onOfferCompleted")});
    // An invocation without arguments is ignored and leaves readiness as it was.
    invoke({});
    EXPECT_TRUE(outcomes().empty());
    EXPECT_TRUE(ready());
    invoke({Value("onOfferCancelled")});
    EXPECT_EQ(outcomes(), Lines{"rewards.videoFail()"});
    EXPECT_EQ(tracked("rewardFail-hyprmx-onOfferCancelled"), 1u);
    EXPECT_FALSE(ready()) << "and readiness is asked again";
}

// The adapter has started but no status has arrived, so there is no offer: the last call stays the
// request for offers, and a later completion earns nothing.
TEST_F(HyprMXTest, AShowWithoutAnOfferOnlyTracks) {
    advertisingId(Value("ad-id-1"));
    hyprmx->showRewardedVideo();
    EXPECT_EQ(tracked("showAttemptFail-hyprmx"), 1u);
    EXPECT_NE(calls().back(), "showFunctionKey()");
    invoke({Value("onOfferCompleted")});
    EXPECT_TRUE(outcomes().empty());
}

// This uses the base fixture, where no HyprMX extension is registered.
TEST_F(AdvertisingIdNetworksTest, HyprMXWithoutItsExtensionCannotStart) {
    EXPECT_THROW(AdNetworkBase::create<HyprMX>(), std::runtime_error);
}

// --- Supersonic ---

class SupersonicTest : public AdvertisingIdNetworksTest {
protected:
    std::shared_ptr<scripted::Supersonic> sdk;
    std::shared_ptr<SupersonicAd> ad;

    void SetUp() override {
        AdvertisingIdNetworksTest::SetUp();
        sdk = scripted::Supersonic::install<scripted::Supersonic>();
        ad = AdNetworkBase::create<SupersonicAd>();
        // An empty id still starts the adapter. The SDK script must be installed before create()
        // and the reply sent after it, as the adapter listens from its creation.
        advertisingId(Value());
    }
    void notice(const char* type, Value data = {}) { sdk->emit(type, std::move(data)); }
    bool ready() { return ad->isRewardedVideoAvailable("replace", "", "", ""); }
};

// With no advertising id the user id is the package name and device id, the same form HyprMX uses
// for a limited identifier.
TEST_F(SupersonicTest, ItStartsRewardedVideoWithTheKeyAndTheDeviceUserId) {
    EXPECT_TRUE(debugInOrder({"Created Ad Provider:supersonic"}));
    EXPECT_EQ(sdk->log(), (Lines{"initialize()", "initRewardedVideo(key-7,air.tests.rewards::dev-1)"}));
    EXPECT_EQ(journalCount("rewards.includeAdProvider()"), 1u);
    EXPECT_TRUE(nothingLogged({"key-7"}));
}

// A successful start with 0 ad units gives no readiness, while 3 units do. The later success with
// 1 unit restores it so that the failure has something to clear.
TEST_F(SupersonicTest, ReadinessFollowsTheNotices) {
    notice(SS::INIT_SUCCESS, Value(ValueObject{{"adUnits", 0}}));
    EXPECT_FALSE(ready());
    notice(SS::INIT_SUCCESS, Value(ValueObject{{"adUnits", 3}}));
    EXPECT_TRUE(ready());
    notice(SS::NO_MORE_OFFERS);
    EXPECT_FALSE(ready());
    notice(SS::INIT_SUCCESS, Value(ValueObject{{"adUnits", 1}}));
    notice(SS::INIT_FAIL, Value(ValueObject{{"message", "bad key"}}));
    EXPECT_FALSE(ready());
    EXPECT_EQ(tracked("errorDetails-bad key"), 1u);
}

// The close after a credit must not add a failure to the success. The second view has no credit,
// so its close fails, which also shows that the first credit is not carried over.
TEST_F(SupersonicTest, ACreditAndItsCloseAreOneSuccessAndACloseAloneIsOneFailure) {
    notice(SS::INIT_SUCCESS, Value(ValueObject{{"adUnits", 1}}));
    ad->showRewardedVideo();
    notice(SS::CREDITED, Value(ValueObject{{"message", "5 coins"}}));
    notice(SS::VIDEO_CLOSED);
    ad->showRewardedVideo();
    notice(SS::VIDEO_CLOSED);
    EXPECT_EQ(outcomes(), (Lines{"rewards.videoSuccess()", "rewards.videoFail()"}));
    EXPECT_EQ(sdk->count("showRewardedVideo"), 2u);
    EXPECT_TRUE(ready()) << "a view does not change readiness";
}

// No successful start was reported, so the request must stop before the SDK.
TEST_F(SupersonicTest, AShowWithoutAVideoOnlyTracks) {
    ad->showRewardedVideo();
    EXPECT_EQ(sdk->count("showRewardedVideo"), 0u);
    EXPECT_EQ(tracked("showAttemptFail-supersonic"), 1u);
}

}  // namespace
