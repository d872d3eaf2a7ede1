// Each rewarded network's adapter against its scripted SDK: creation,
// availability, the shows of both roles, and the outcomes its events report.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdServicesFixture.h"
#include "ScriptedRewardNetworks.h"
#include "qxgamewrapper/adservices/rewarded/AdColonyAd.h"
#include "qxgamewrapper/adservices/rewarded/ApplovinAd.h"
#include "qxgamewrapper/adservices/rewarded/MediaBrixAd.h"
#include "qxgamewrapper/adservices/rewarded/TestRewardVideoAd.h"
#include "qxgamewrapper/adservices/rewarded/VungleAd.h"

namespace {

using namespace qxgamewrapper;
using namespace qxgamewrapper::adservices;
using namespace qxgamewrapper::adservices::rewarded;
using platform::runtime::Value;
using platform::runtime::ValueObject;
using Lines = std::vector<std::string>;

// One row of an adapter's table. `script` sets the SDK's answers before the adapter exists, and
// `act` drives the finished adapter. Either may be nullptr, and run() then skips that step.
template <class Sdk>
struct RewardedCase {
    const char* name;
    std::function<void(Sdk&)> script;
    std::function<void(AdNetworkBase&, Sdk&)> act;
    Lines calls;     // the SDK's calls after creation
    Lines outcomes;  // the rewarded manager's and the backup's calls after creation
    // Debug lines looked for in this order. The default lets a row leave them out, and run() then
    // passes an empty list.
    Lines lines = {};
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RewardedCase. Without it a failing row would be printed as raw bytes instead of its name.
template <class Sdk>
void PrintTo(const RewardedCase<Sdk>& c, std::ostream* os) { *os << c.name; }
// Turns the row's name into the test's name suffix. GoogleTest accepts only letters, digits and
// underscores there, and no two rows of a suite may share a name.
template <class Sdk>
std::string caseName(const testing::TestParamInfo<RewardedCase<Sdk>>& info) { return info.param.name; }

// The same values that SetUp() puts into the settings. Change both together, or nothingLogged()
// would look for text that no adapter was given.
const std::vector<std::string> kSecrets = {"app-vun-1", "app-adc-2", "zone-adc-3", "lovin-key-4"};

class RewardedAdapterTest : public AdServicesFixture {
protected:
    std::shared_ptr<fakes::Rewards> rewards;

    // Puts a journalling manager into the static slot where adapters find it, then supplies the
    // ids. "lov" carries no value of its own, as AppLovin's key is under "lsk"; "adc" packs an app
    // id and a zone into one text.
    void SetUp() override {
        AdServicesFixture::SetUp();
        rewards = std::make_shared<fakes::Rewards>(journal);
        QXGameWrapper::rewardAdManager = rewards;
        settings(text("vun", "app-vun-1") + text("adc", "appID,app-adc-2;rewardZone,zone-adc-3") + text("lov") +
                 text("lsk", "lovin-key-4"));
    }
    // The installed SDKs and the manager slot are static and outlive a test. A leftover SDK would
    // break WithoutItsSdkNoAdapterRegisters, which needs creation to throw.
    void TearDown() override {
        scripted::uninstallRewarded();
        QXGameWrapper::rewardAdManager.reset();
        AdServicesFixture::TearDown();
    }
    // The manager calls and backups in the journal from `from` on.
    Lines outcomes(size_t from) const {
        // Entries are matched whole and kept in journal order. Anything else, such as
        // "rewards.includeAdProvider()", is dropped, so a new kind of outcome has to be added to
        // this condition before a table can expect it.
        Lines out;
        for (size_t i = from; i < journal.size(); ++i) {
            const std::string& e = journal[i];
            if (e == "rewards.videoSuccess()" || e == "rewards.videoFail()" || e == "interstitials.showBackupAd()")
                out.push_back(e);
        }
        return out;
    }
    // Plays one row: install the SDK, script it, create the adapter, forget the calls made so far,
    // act, then compare. Scripted and Adapter must belong together, since the adapter looks up the
    // SDK installed here.
    template <class Scripted, class Adapter>
    void run(const RewardedCase<Scripted>& c) {
        auto sdk = Scripted::template install<Scripted>();
        // Has to come before creation, because adapters already ask questions there: the Vungle
        // row that answers isSupported with false would otherwise be too late.
        if (c.script) c.script(*sdk);
        auto adapter = AdNetworkBase::create<Adapter>();
        // Holds for the row with an unsupported SDK as well, so the flag does not depend on the
        // device's answer.
        EXPECT_TRUE(adapter->supportsRewardedVideo);
        // Creation calls such as "initialize()" are checked in a test of their own. Dropping them
        // leaves only what `act` causes for the comparison with `calls`.
        sdk->clearCalls();
        // The journal is not cleared like the SDK's log. Its length is noted instead, so that
        // outcomes() starts behind the entries from creation.
        const size_t from = journal.size();
        if (c.act) c.act(*adapter, *sdk);
        EXPECT_EQ(sdk->log(), c.calls);
        EXPECT_EQ(outcomes(from), c.outcomes);
        EXPECT_TRUE(debugInOrder(c.lines));
        EXPECT_TRUE(nothingLogged(kSecrets));
    }
};

// Puts the availability question with fixed texts, for tests where only the answer and its side
// effects matter.
bool ask(AdNetworkBase& a) { return a.isRewardedVideoAvailable("replace", "t", "o", "c"); }

// --- creation and registration ---

TEST_F(RewardedAdapterTest, EachAdapterStartsItsSdkAndRegistersWithItsManagers) {
    auto lovin = scripted::Applovin::install<scripted::Applovin>();
    auto vungle = scripted::Vungle::install<scripted::Vungle>();
    auto colony = scripted::AdColony::install<scripted::AdColony>();
    AdNetworkBase::create<ApplovinAd>();
    AdNetworkBase::create<VungleAd>();
    AdNetworkBase::create<AdColonyAd>();
    // The key has to be set before initialize(), and the preload comes last. It is made at
    // creation, so a video can be loading before anyone asks for one.
    EXPECT_EQ(lovin->log(), (Lines{"setSdkKey(lovin-key-4)", "setVerboseLogging(true)", "initialize()",
                                   "preload(REWARDED_VIDEO)"}));
    // Nothing scripts isSupported() here. The scripted SDKs answer true by default, so both Vungle
    // and AdColony go on to start.
    EXPECT_EQ(vungle->log(), (Lines{"isSupported()", "init(app-vun-1)", "setIncentivizedBackButtonEnabled(true)"}));
    // Shows the packed setting taken apart: "appID,app-adc-2;rewardZone,zone-adc-3" arrives as the
    // app id app-adc-2 and the zone zone-adc-3.
    EXPECT_EQ(colony->log(), (Lines{"isSupported()", "configure(1.0,app-adc-2,zone-adc-3)"}));
    EXPECT_EQ(journalCount("interstitials.includeAdProvider()"), 2u) << "AdColony serves rewarded videos only";
    EXPECT_EQ(journalCount("rewards.includeAdProvider()"), 3u);
    EXPECT_TRUE(nothingLogged(kSecrets));
}

// Holds no SDK type, unlike RewardedCase: `make` hides it, so adapters of different networks fit
// into one table.
struct CreatedCase {
    const char* name;
    std::function<void()> make;  // installs the network's SDK and creates its adapter
    const char* line;
};
void PrintTo(const CreatedCase& c, std::ostream* os) { *os << c.name; }
class RewardedAdapterCreated : public RewardedAdapterTest, public testing::WithParamInterface<CreatedCase> {};

// Returns a function instead of doing the work, so that the SDK is installed and the adapter
// created inside the running test, after SetUp(), and not while the table is being built.
template <class Scripted, class Adapter>
std::function<void()> made() {
    return [] {
        Scripted::template install<Scripted>();
        AdNetworkBase::create<Adapter>();
    };
}

TEST_P(RewardedAdapterCreated, WritesTheBaseLineWithItsNetworkNameOnce) {
    // Replaces the fixture's settings with a fuller set, since this table also creates the
    // MediaBrix adapter and the test network.
    settings(text("vun", "app-vun-1") + text("adc", "appID,app-adc-2;rewardZone,zone-adc-3") + text("lov") +
             text("lsk", "lovin-key-4") + text("mbr", "mb-app") + text("trv"));
    GetParam().make();
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), std::string(GetParam().line)), 1);
    // The bare line would appear if the base wrote it before the adapter had set its network name.
    // The name must therefore be in place by the time the base logs.
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), std::string("Created Ad Provider:")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, RewardedAdapterCreated,
    testing::Values(CreatedCase{"Applovin", made<scripted::Applovin, ApplovinAd>(), "Created Ad Provider:applovin"},
                    CreatedCase{"Vungle", made<scripted::Vungle, VungleAd>(), "Created Ad Provider:vungle"},
                    CreatedCase{"AdColony", made<scripted::AdColony, AdColonyAd>(), "Created Ad Provider:adcolony"},
                    CreatedCase{"MediaBrix", made<scripted::MediaBrix, MediaBrixAd>(), "Created Ad Provider:mediabrix"},
                    CreatedCase{"TestNetwork", [] { AdNetworkBase::create<TestRewardVideoAd>(); },
                                "Created Ad Provider:testRewardVideoAd"}),
    [](const testing::TestParamInfo<CreatedCase>& info) { return std::string(info.param.name); });

// With no SDK installed, creation throws std::runtime_error. The zero count also fixes the order:
// an adapter may register only after it has its SDK, or the manager would be left with a provider
// that cannot work.
TEST_F(RewardedAdapterTest, WithoutItsSdkNoAdapterRegisters) {
    EXPECT_THROW(AdNetworkBase::create<ApplovinAd>(), std::runtime_error);
    EXPECT_THROW(AdNetworkBase::create<VungleAd>(), std::runtime_error);
    EXPECT_THROW(AdNetworkBase::create<AdColonyAd>(), std::runtime_error);
    EXPECT_EQ(journalCount("rewards.includeAdProvider()"), 0u);
}

// --- AppLovin ---

using LovinCase = RewardedCase<scripted::Applovin>;
// A value-parameterized suite has one parameter type, so each network with its own RewardedCase
// needs its own fixture class.
class ApplovinAdTest : public RewardedAdapterTest, public testing::WithParamInterface<LovinCase> {};
TEST_P(ApplovinAdTest, Script) { run<scripted::Applovin, ApplovinAd>(GetParam()); }

// Plays the network's load report. `code` matters for failures: 204 is logged as "no fill", while
// 500 is logged with its number.
void loaded(scripted::Applovin& s, const char* type, bool success = true, int code = 0) {
    s.emit(sdk::ApplovinSdk::AD_LOAD, Value(ValueObject{{"success", success}, {"adType", type}, {"errorCode", code}}));
}
// The description decides the outcome. The error code is -7 in each report, but among the expected
// lines it shows only for a description the adapter has no text for: "with error:-7".
void reward(scripted::Applovin& s, const char* description) {
    s.emit(sdk::ApplovinSdk::AD_REWARD,
           Value(ValueObject{{"description", description}, {"currency", "coins"}, {"amount", 5}, {"errorCode", -7}}));
}
// A preloaded video, watched to this outcome; the adapter then answers.
std::function<void(AdNetworkBase&, scripted::Applovin&)> watched(const char* description, bool readyAfter) {
    return [description, readyAfter](AdNetworkBase& a, scripted::Applovin& s) {
        // Creation has requested a preload, but availability waits for the load event and not for
        // the request.
        EXPECT_FALSE(ask(a));
        loaded(s, "REWARDED_VIDEO");
        EXPECT_TRUE(ask(a));
        a.showRewardedVideo();
        // Showing uses up the preloaded video, so the answer is false again even before the reward
        // is reported.
        EXPECT_FALSE(ask(a));
        reward(s, description);
        // After ACCEPTED the adapter preloads again, yet the answer is still false, because no
        // second load event has been played.
        EXPECT_EQ(ask(a), readyAfter);
    };
}

// Only the ACCEPTED row expects a second "preload(REWARDED_VIDEO)". The four other descriptions
// report a failure and must leave the SDK without a further call.
INSTANTIATE_TEST_SUITE_P(
    Applovin, ApplovinAdTest,
    testing::Values(
        LovinCase{"AcceptedRewardsAndPreloadsAgain", nullptr, watched("ACCEPTED", false),
                  {"showPreloaded(REWARDED_VIDEO)", "preload(REWARDED_VIDEO)"}, {"rewards.videoSuccess()"},
                  {"AppLovin adLoadEvent with adType:REWARDED_VIDEO", "AppLovin was succesful"}},
        LovinCase{"DeclinedFailsAndLoadsNoMore", nullptr, watched("DECLINED_TO_VIEW", false),
                  {"showPreloaded(REWARDED_VIDEO)"}, {"rewards.videoFail()"}, {"AppLovin Ad Failed, user declined"}},
        LovinCase{"OverQuotaFailsAndLoadsNoMore", nullptr, watched("QUOTA_EXCEEDED", false),
                  {"showPreloaded(REWARDED_VIDEO)"}, {"rewards.videoFail()"}, {"AppLovin Ad Failed, over quota"}},
        LovinCase{"RejectedFailsAndLoadsNoMore", nullptr, watched("REJECTED", false),
                  {"showPreloaded(REWARDED_VIDEO)"}, {"rewards.videoFail()"},
                  {"AppLovin Ad Failed, reward rejected by server"}},
        LovinCase{"AnotherDescriptionFailsWithItsCodeAndLoadsNoMore", nullptr, watched("NETWORK_TIMEOUT", false),
                  {"showPreloaded(REWARDED_VIDEO)"}, {"rewards.videoFail()"}, {"AppLovin Ad Failed, with error:-7"}},
        LovinCase{"AfterARefusalALoadTheNetworkReportsMakesAVideoAvailable", nullptr,
                  [](AdNetworkBase& a, scripted::Applovin& s) {
                      // Runs the whole refused flow, its expectations included, before the late
                      // load report arrives.
                      watched("DECLINED_TO_VIEW", false)(a, s);
                      // The adapter asked for no preload after the refusal, so availability has to
                      // follow the event itself, whoever caused the load.
                      loaded(s, "REWARDED_VIDEO");
                      EXPECT_TRUE(ask(a));
                  },
                  {"showPreloaded(REWARDED_VIDEO)"}, {"rewards.videoFail()"}},
        LovinCase{"ALoadedInterstitialMakesNoVideoAvailable", nullptr,
                  [](AdNetworkBase& a, scripted::Applovin& s) {
                      a.showAd("gameStart");
                      // A successful load of the other ad type. The adapter must compare adType,
                      // or an interstitial would be offered as a rewarded video.
                      loaded(s, "INTERSTITIAL");
                      EXPECT_FALSE(ask(a));
                  },
                  {"loadAndShow(INTERSTITIAL)"}, {}},
        LovinCase{"AFailedLoadPassesThePendingRequestToTheBackupOnce", nullptr,
                  [](AdNetworkBase& a, scripted::Applovin& s) {
                      a.showAd("gameStart");
                      loaded(s, "INTERSTITIAL");
                      // Two failed loads follow a single showAd(). Both are logged, the first as
                      // no fill and the second with 500, but the expected outcomes hold just one
                      // backup.
                      loaded(s, "REWARDED_VIDEO", false, 204);
                      loaded(s, "INTERSTITIAL", false, 500);
                  },
                  {"loadAndShow(INTERSTITIAL)"}, {"interstitials.showBackupAd()"},
                  {"AppLovin Ad Failed, no fill.", "AppLovin Ad Failed, for someting else:500"}}),
    caseName<scripted::Applovin>);

// The question is tracked as an event even when the answer is false, which it is here because no
// load has been reported.
TEST_F(RewardedAdapterTest, AppLovinRecordsEachQuestion) {
    scripted::Applovin::install<scripted::Applovin>();
    auto lovin = AdNetworkBase::create<ApplovinAd>();
    ask(*lovin);
    EXPECT_EQ(trackedEvents(), (Lines{"isRewardVideoAvailable-applovin"}));
    EXPECT_TRUE(debugHas("AppLovin isRewardedVideoAvailable?  Returning:false"));
}

// --- Vungle ---

using VungleCase = RewardedCase<scripted::Vungle>;
class VungleAdTest : public RewardedAdapterTest, public testing::WithParamInterface<VungleCase> {};
TEST_P(VungleAdTest, Script) { run<scripted::Vungle, VungleAd>(GetParam()); }

// Plays the SDK's report of a finished view: how much was watched out of the video's length. The
// log line gives both in seconds.
void viewed(scripted::Vungle& s, double watched, double length) {
    s.emit(sdk::VungleSdk::AD_VIEWED, Value(ValueObject{{"watched", watched}, {"length", length}}));
}
// Shows once and reports twice. The rows expect a single outcome, so the adapter must forget the
// rewarded show at the first report; the second is logged as "Was it rewarded:false".
std::function<void(AdNetworkBase&, scripted::Vungle&)> rewardedView(double watched, double length) {
    return [watched, length](AdNetworkBase& a, scripted::Vungle& s) {
        a.showRewardedVideo();
        viewed(s, watched, length);
        viewed(s, watched, length);  // a second report belongs to no rewarded show
    };
}
// Serves as a row's `script`. Without it isAdAvailable() answers false, which the rows for a
// missing ad rely on.
void available(scripted::Vungle& s) { s.answer("isAdAvailable", Value(true)); }

// The watched share must be above 0.9, not equal to it: 28 / 30 is about 0.933 and rewards, 27 /
// 30 is 0.9 and fails. A length of 0 must fail too, although 5.0 / 0.0 is infinity in floating
// point and would pass a bare comparison.
INSTANTIATE_TEST_SUITE_P(
    Vungle, VungleAdTest,
    testing::Values(
        VungleCase{"TwentyEightOfThirtyRewards", available, rewardedView(28, 30),
                   {"isAdAvailable()", "displayIncentivizedAd(,true)"}, {"rewards.videoSuccess()"},
                   {"Calling rewarded vungle video", "Vungle Ad Complete.  Was it rewarded:true",
                    "watched28 of 30 second video.", "reward success", "Vungle Ad Complete.  Was it rewarded:false"}},
        VungleCase{"TwentySevenOfThirtyIsExactlyTheRatioAndFails", available, rewardedView(27, 30),
                   {"isAdAvailable()", "displayIncentivizedAd(,true)"}, {"rewards.videoFail()"}, {"reward fail"}},
        VungleCase{"AReportWithoutALengthFails", available, rewardedView(5, 0),
                   {"isAdAvailable()", "displayIncentivizedAd(,true)"}, {"rewards.videoFail()"}, {"reward fail"}},
        VungleCase{"NoAdFailsTheRewardedShowAtOnce", nullptr, rewardedView(30, 30), {"isAdAvailable()"},
                   {"rewards.videoFail()"}, {"No rewarded videos are available."}},
        VungleCase{"AnInterstitialBetweenShowAndReportTakesTheReport", available,
                   [](AdNetworkBase& a, scripted::Vungle& s) {
                       a.showRewardedVideo();
                       // Takes away the mark of the rewarded show. The full 30 of 30 view reported
                       // next therefore brings neither success nor failure to the rewarded
                       // manager.
                       a.showAd("gameStart");
                       viewed(s, 30, 30);
                   },
                   {"isAdAvailable()", "displayIncentivizedAd(,true)", "isAdAvailable()", "displayAd()"}, {},
                   {"Displaying interstitial ad...", "Vungle Ad Complete.  Was it rewarded:false"}},
        VungleCase{"AnInterstitialWithoutAnAdGoesToTheBackup", nullptr,
                   [](AdNetworkBase& a, scripted::Vungle&) { a.showAd("gameStart"); }, {"isAdAvailable()"},
                   {"interstitials.showBackupAd()"}, {"No Ad available from Vungle.  Showing backup."}},
        VungleCase{"AvailabilityIsTheSdksAnswer", available,
                   [](AdNetworkBase& a, scripted::Vungle&) { EXPECT_TRUE(ask(a)); }, {"isAdAvailable()"}, {}},
        VungleCase{"AnUnsupportedSdkIsNotStarted", [](scripted::Vungle& s) { s.answer("isSupported", Value(false)); },
                   nullptr, {}, {}, {"Vungle is not supported on this device"}}),
    caseName<scripted::Vungle>);

// --- AdColony ---

using ColonyCase = RewardedCase<scripted::AdColony>;
// AdColony reports its outcomes through status codes, so most rows here emit one code and make no
// SDK call.
class AdColonyAdTest : public RewardedAdapterTest, public testing::WithParamInterface<ColonyCase> {};
TEST_P(AdColonyAdTest, Script) { run<scripted::AdColony, AdColonyAd>(GetParam()); }

// Emits one status code, whose fields are split by "|". The pointer is captured as it is, which
// suits the string literals passed in.
std::function<void(AdNetworkBase&, scripted::AdColony&)> status(const char* code) {
    return [code](AdNetworkBase&, scripted::AdColony& s) {
        s.emit(sdk::AdColonySdk::STATUS, Value(ValueObject{{"code", code}}));
    };
}

// A reward code succeeds only when its second field is "true". "V4VCReward" alone still counts as
// a reward code, but has no second field and fails; "AdColonyAdStarted|true" is no reward code, so
// its "true" means nothing.
INSTANTIATE_TEST_SUITE_P(
    AdColony, AdColonyAdTest,
    testing::Values(
        ColonyCase{"RewardTrueSucceeds", nullptr, status("AdColonyV4VCReward|true|coins|5"), {},
                   {"rewards.videoSuccess()"}, {"AdColony: StatusEvent:AdColonyV4VCReward|true|coins|5"}},
        ColonyCase{"RewardOtherwiseFails", nullptr, status("AdColonyV4VCReward|false"), {}, {"rewards.videoFail()"}},
        ColonyCase{"RewardWithoutASecondFieldFails", nullptr, status("V4VCReward"), {}, {"rewards.videoFail()"}},
        ColonyCase{"OtherCodesReportNothing", nullptr, status("AdColonyAdStarted|true"), {}, {}},
        ColonyCase{"AShownVideoUsesTheZone", [](scripted::AdColony& s) { s.answer("isVideoAvailable", Value(true)); },
                   [](AdNetworkBase& a, scripted::AdColony&) {
                       EXPECT_TRUE(ask(a));
                       // Asks the SDK again before showing, which is why
                       // isVideoAvailable(zone-adc-3) is expected twice: once from ask() and once
                       // from the show.
                       a.showRewardedVideo();
                   },
                   {"isVideoAvailable(zone-adc-3)", "isVideoAvailable(zone-adc-3)", "showV4VC(false,zone-adc-3)"}, {},
                   {"AdColony isRewardVideoAvailable:true"}},
        ColonyCase{"NoVideoAtShowTimeReportsNothing", nullptr,
                   [](AdNetworkBase& a, scripted::AdColony&) { a.showRewardedVideo(); },
                   {"isVideoAvailable(zone-adc-3)"}, {}, {"AdColony reward video not available"}}),
    caseName<scripted::AdColony>);

}  // namespace
