// Each interstitial network's adapter against its scripted SDK: what the
// script makes the network do (fill, no fill, errors, notices), and the SDK
// calls, debug lines, analytics and backups that follow.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdServicesFixture.h"
#include "qxgamewrapper/adservices/interstitial/AdBudizAd.h"
#include "qxgamewrapper/adservices/interstitial/AdMobAd.h"
#include "qxgamewrapper/adservices/interstitial/AppNextAd.h"
#include "qxgamewrapper/adservices/interstitial/AppSponsorAd.h"
#include "qxgamewrapper/adservices/interstitial/ChartBoostAd.h"
#include "qxgamewrapper/adservices/interstitial/FuseBoxAd.h"
#include "qxgamewrapper/adservices/interstitial/GameHouseAd.h"
#include "qxgamewrapper/adservices/interstitial/HeyzapAd.h"
#include "qxgamewrapper/adservices/interstitial/HualeAd.h"
#include "qxgamewrapper/adservices/interstitial/LoopMeAd.h"
#include "qxgamewrapper/adservices/interstitial/MobileCoreAd.h"
#include "qxgamewrapper/adservices/interstitial/XplodeAd.h"

namespace {

using namespace qxgamewrapper::adservices;
using namespace qxgamewrapper::adservices::interstitial;
using Value = platform::runtime::Value;
using Lines = std::vector<std::string>;

// One script for one adapter: the SDK's answers before creation, what
// happens after it, and what must follow.
template <class Sdk>
struct AdapterCase {
    // GoogleTest takes this as the test's suffix through caseName, so it must be made of letters,
    // digits or underscores and be unique within its suite.
    const char* name;
    // Runs before the adapter exists, so an answer the adapter asks for during creation, such as
    // isSupported, is already in place. Null leaves the scripted SDK with its default answers.
    std::function<void(Sdk&)> script;
    // Runs after creation and after the registration check. It drives both sides: requests or game
    // states go to the adapter, answers and notices come from the SDK. Null means that creation
    // alone is tested.
    std::function<void(AdNetworkBase&, Sdk&)> act;
    // Compared for equality, so a missing, extra or reordered call fails the case. Calls made
    // during creation belong in the list too, even when act never asks for an advert.
    Lines calls;       // the SDK's whole call log
    // An exact count, so a second backup for one request fails just as a missing one does.
    size_t backups;    // showBackupAd calls
    // Need not be the full debug output: several cases list just the lines that matter to them,
    // for example the single error line of AnErrorCodeWithAvailableIsNoFill.
    Lines lines;       // debug lines, in this order
    // Compared for equality as well. A case that leaves it out therefore asserts that no analytics
    // event was tracked.
    Lines events = {}; // analytics events
    // False expects that creation adds no provider to the interstitials, instead of exactly one.
    // It comes after events, so a case that sets it must also spell out events.
    bool registers = true;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AdapterCase. Without it a failing case would be printed as the raw bytes of the struct.
template <class Sdk>
void PrintTo(const AdapterCase<Sdk>& c, std::ostream* os) { *os << c.name; }

// Replaces GoogleTest's default numeric suffixes, giving names such as
// Fuse/FuseBoxAdTest.Script/AnAvailableAdvertIsShown that can be picked with a filter.
template <class Sdk>
std::string caseName(const testing::TestParamInfo<AdapterCase<Sdk>>& info) { return info.param.name; }

// Settings of every network here, with values that must never be logged.
const std::vector<std::string> kSecrets = {"k-fuse", "k-zap", "unit-adm", "app-cb", "sig-cb", "h-xpl", "s-xpl",
                                           "key-loo", "zone-aps", "Q7MW2TDL9XK4PR8BNV3HJ6CF5ZA1E", "app-gho", "app-apn"};

// Holds the settings and the run sequence for the per-network fixtures below. Each of those adds
// WithParamInterface with its own case type, which is why the parameter is not part of this class.
class AdapterTest : public AdServicesFixture {
protected:
    // Overriding SetUp replaces the base version, so the base has to be called explicitly before
    // the settings are given.
    void SetUp() override {
        AdServicesFixture::SetUp();
        // The values here and in kSecrets must change together; otherwise the log check would
        // search for a value that is no longer in use. The adb and hua entries carry no value. The
        // xpl entry packs two pairs into one string, and its cases expect them unpacked as
        // initialize(h-xpl,s-xpl).
        settings(text("fus", "k-fuse") + text("zap", "k-zap") + text("adm", "unit-adm") + text("adb") + text("hua") +
                 text("cbi", "app-cb") + text("cbs", "sig-cb") + text("xpl", "appHandle,h-xpl;appSecret,s-xpl") +
                 text("loo", "key-loo") + text("aps", "zone-aps") + text("mco", "Q7MW2TDL9XK4PR8BNV3HJ6CF5ZA1E") +
                 text("gho", "app-gho") + text("apn", "app-apn"));
    }

    // Plays one case in a fixed order: install the SDK, script it, create the adapter, act, then
    // compare. The checks are EXPECT ones, so one mismatch does not hide the results of the
    // others.
    template <class Scripted, class Adapter>
    void run(const AdapterCase<Scripted>& c) {
        // The SDK has to be installed before the adapter is created, because creation already
        // makes SDK calls that the log must catch. The word template is required since Scripted is
        // a dependent type.
        auto sdk = Scripted::template install<Scripted>();
        // Calling an empty std::function throws std::bad_function_call, hence the test here and
        // the one before act.
        if (c.script) c.script(*sdk);
        // The local variable keeps the adapter alive until the end of the run, so notices emitted
        // during act still have an adapter to reach.
        auto adapter = AdNetworkBase::create<Adapter>();
        // Checked before act, so the count shows what creation did and cannot be made up by a
        // later request.
        EXPECT_EQ(journalCount("interstitials.includeAdProvider()"), c.registers ? 1u : 0u);
        if (c.act) c.act(*adapter, *sdk);
        EXPECT_EQ(sdk->log(), c.calls);
        EXPECT_EQ(backups(), c.backups);
        EXPECT_TRUE(debugInOrder(c.lines));
        EXPECT_EQ(trackedEvents(), c.events);
        // Looks for the settings of every network, not just the one under test. This is why debug
        // lines that mention an id show (set) in its place.
        EXPECT_TRUE(nothingLogged(kSecrets));
    }
};

// The default location is the gameStart seen in the expected debug lines. Cases that must prove
// where the location goes pass another one.
void request(AdNetworkBase& a, const std::string& location = "gameStart") { a.showAd(location); }

// --- Fuse ---

using FuseCase = AdapterCase<scripted::Fuse>;
// WithParamInterface fixes the type that GetParam returns, so each network needs a fixture class
// of its own although the body is empty.
class FuseBoxAdTest : public AdapterTest, public testing::WithParamInterface<FuseCase> {};
// The one test body of the suite; GoogleTest runs it once for each case in the instantiation
// below.
TEST_P(FuseBoxAdTest, Script) { run<scripted::Fuse, FuseBoxAd>(GetParam()); }

// Makes the adapter ready for requests. A request made before this notice goes to a backup without
// asking the SDK, as the first case shows.
void sessionStarts(scripted::Fuse& s) { s.emit("status", Value(platform::runtime::ValueObject{{"code", "SessionStartReceived"}})); }
void notice(scripted::Fuse& s, const std::string& code) {
    // The level travels with the code because the adapter writes it for a LOGGING notice: level
    // info gives the line "Fusebox log:info".
    s.emit("status", Value(platform::runtime::ValueObject{{"code", code}, {"level", "info"}}));
}

// A Fuse request takes several steps: the session must have started, then checkAdAvailable() is
// asked, and showAd() follows only an answer of available with error 0. Both a negative answer and
// a status notice can lead to a backup, so most cases here guard the count of backups per request.
INSTANTIATE_TEST_SUITE_P(
    Fuse, FuseBoxAdTest,
    testing::Values(
        FuseCase{"RequestBeforeTheSessionGoesStraightToABackup", nullptr,
                 [](AdNetworkBase& a, scripted::Fuse&) { request(a); }, {"startSession(k-fuse)"}, 1,
                 {"Created Ad Provider:fusebox", "Fusebox, hasn't been initialized yet. Showing backup ad."}},
        FuseCase{"AnAvailableAdvertIsShown", nullptr,
                 [](AdNetworkBase& a, scripted::Fuse& s) {
                     // Must come before the request, otherwise the adapter would back up at once
                     // and checkAdAvailable() would never be called.
                     sessionStarts(s);
                     request(a);
                     // Available with error 0 is the combination that leads to showAd(), so this
                     // answer has to be given before showAd can be answered.
                     s.respond("checkAdAvailable", {true, 0});
                     // Answering showAd ends the sequence and gives the line "Fusebox completed."
                     s.respond("showAd");
                 },
                 {"startSession(k-fuse)", "checkAdAvailable()", "showAd()"}, 0,
                 {"Fuxebox session start. Setting isReady to true.", "Fuse, showAd(), checking if one is available.",
                  "Fusebox is availble, showing it.", "Showing ad in location:fuseCallBack using provider:fusebox",
                  "Fusebox completed."}},
        FuseCase{"NotAvailableByAnswerAndByNoticeIsOneBackup", nullptr,
                 [](AdNetworkBase& a, scripted::Fuse& s) {
                     sessionStarts(s);
                     request(a);
                     // This answer makes the one backup and settles the request, with its second
                     // value written as "Error:3".
                     s.respond("checkAdAvailable", {false, 3});
                     // The same outcome reported a second time. With no request open any more, it
                     // writes its lines but leaves the backup count at 1.
                     notice(s, "AdAvailabilityRequestAdNotAvialable");
                 },
                 {"startSession(k-fuse)", "checkAdAvailable()"}, 1,
                 {"Fusebox is not available. Error:3", "Fusebox, calling backup ad.", "Fusebox not available",
                  "Fusebox, An ad was not requested so we don't to a backup"}},
        FuseCase{"AnErrorCodeWithAvailableIsNoFill", nullptr,
                 [](AdNetworkBase& a, scripted::Fuse& s) {
                     sessionStarts(s);
                     request(a);
                     // The error code outweighs the flag: true with 5 is treated as no fill, so
                     // showAd() is missing from the calls and one backup is made.
                     s.respond("checkAdAvailable", {true, 5});
                 },
                 {"startSession(k-fuse)", "checkAdAvailable()"}, 1, {"Fusebox is not available. Error:5"}},
        FuseCase{"ANoticeWithoutARequestMakesNoBackup", nullptr,
                 [](AdNetworkBase&, scripted::Fuse& s) {
                     sessionStarts(s);
                     // No request has been made, so there is nothing to back up and the count
                     // stays 0. Only the two debug lines follow.
                     notice(s, "AdAvailabilityRequestAdNotAvialable");
                     notice(s, "LOGGING");
                 },
                 {"startSession(k-fuse)"}, 0,
                 {"Fusebox not available", "Fusebox, An ad was not requested so we don't to a backup",
                  "Fusebox log:info"}},
        FuseCase{"AfterAShownAdvertALateNoticeStillBacksUpOnce", nullptr,
                 [](AdNetworkBase& a, scripted::Fuse& s) {
                     sessionStarts(s);
                     request(a);
                     // Leads to showAd(), which this case leaves unanswered, so the request is
                     // still open when the notices arrive.
                     s.respond("checkAdAvailable", {true, 0});
                     notice(s, "AdAvailabilityRequestAdNotAvialable");
                     // Repeated on purpose: two notices for one request must still give a count of
                     // 1, because the first backup closes the request.
                     notice(s, "AdAvailabilityRequestAdNotAvialable");
                 },
                 {"startSession(k-fuse)", "checkAdAvailable()", "showAd()"}, 1, {"Fusebox, calling backup ad."}}),
    caseName<scripted::Fuse>);

// --- Heyzap ---

using HeyzapCase = AdapterCase<scripted::Heyzap>;
class HeyzapAdTest : public AdapterTest, public testing::WithParamInterface<HeyzapCase> {};
TEST_P(HeyzapAdTest, Script) { run<scripted::Heyzap, HeyzapAd>(GetParam()); }
// The SDK is started during creation with the key and 0, and a request adds showInterstitial()
// with no argument. The location therefore appears in the debug line but never in the call log.
INSTANTIATE_TEST_SUITE_P(
    Heyzap, HeyzapAdTest,
    testing::Values(
        HeyzapCase{"ARequestShowsTheInterstitialWithoutTag", nullptr,
                   [](AdNetworkBase& a, scripted::Heyzap&) { request(a); }, {"start(k-zap,0)", "showInterstitial()"}, 0,
                   {"Heyzap Instance created succesfully", "Setting up Heyzap Events", "Created Ad Provider:heyzap",
                    "Heyzap showAd()", "Heyzap showAd() completed",
                    "Showing ad in location:gameStart using provider:heyzap"}},
        HeyzapCase{"FailedToShowBacksUp", nullptr,
                   [](AdNetworkBase& a, scripted::Heyzap& s) {
                       request(a);
                       // Emitted after a request, this gives exactly one backup. A fetch_failed
                       // notice, tried in the next case without a request, gives none.
                       s.emit("failed");
                   },
                   {"start(k-zap,0)", "showInterstitial()"}, 1, {"Heyzap Ad Failed"}},
        HeyzapCase{"AFetchFailureOnlyWritesItsLine", nullptr,
                   [](AdNetworkBase&, scripted::Heyzap& s) { s.emit("fetch_failed"); }, {"start(k-zap,0)"}, 0,
                   {"Heyzap Fetch Failed"}}),
    caseName<scripted::Heyzap>);

// --- AdMob ---

using AdMobCase = AdapterCase<scripted::AdMob>;
class AdMobAdTest : public AdapterTest, public testing::WithParamInterface<AdMobCase> {};
TEST_P(AdMobAdTest, Script) { run<scripted::AdMob, AdMobAd>(GetParam()); }
// Creation asks isSupported() first and calls setUp only on a positive answer. When the answer is
// false the adapter still registers, and a request goes to a backup without loadInterstitial being
// called.
INSTANTIATE_TEST_SUITE_P(
    AdMob, AdMobAdTest,
    testing::Values(
        AdMobCase{"ARequestLoadsAndPresentsAtOnce", nullptr, [](AdNetworkBase& a, scripted::AdMob&) { request(a); },
                  {"isSupported()", "setUp(unit-adm)", "loadInterstitial(unit-adm,true)"}, 0,
                  {"admob v4.3.0 Initialized!", "with id:(set)", "Created Ad Provider:admob",
                   "Calling admob intersitial."}},
        AdMobCase{"AFailureWithAReasonIsTwoEventsAndOneBackup", nullptr,
                  [](AdNetworkBase& a, scripted::AdMob& s) {
                      request(a);
                      // The reason is used twice: inside the debug line and as the suffix of a
                      // second event. "No fill" gives adFailed-admob followed by adFailed-admob-No
                      // fill, while the backup is made once.
                      s.emit("FAILED_TO_RECEIVE_AD", Value(platform::runtime::ValueObject{{"reason", "No fill"}}));
                  },
                  {"isSupported()", "setUp(unit-adm)", "loadInterstitial(unit-adm,true)"}, 1,
                  {"ERROR receiving ad, reason: 'No fill'"}, {"adFailed-admob", "adFailed-admob-No fill"}},
        AdMobCase{"OtherNoticesOnlyWriteTheirLines", nullptr,
                  [](AdNetworkBase&, scripted::AdMob& s) {
                      // The order of the codes matters because the four expected lines are checked
                      // in the same order. None of these notices may track an event or make a
                      // backup.
                      for (const char* e : {"RECEIVED_AD", "SCREEN_PRESENTED", "SCREEN_DISMISSED", "LEAVE_APPLICATION"})
                          s.emit(e);
                  },
                  {"isSupported()", "setUp(unit-adm)"}, 0,
                  {"Received ad.", "Screen Presented.", "Screen Dismissed.", "Leave Application."}},
        AdMobCase{"AnUnsupportedSdkStillRegistersAndBacksUpEachRequest",
                  [](scripted::AdMob& s) { s.answer("isSupported", false); },
                  [](AdNetworkBase& a, scripted::AdMob&) { request(a); }, {"isSupported()"}, 1,
                  {"admob is not supported.", "Created Ad Provider:admob", "Calling admob intersitial."}}),
    caseName<scripted::AdMob>);

// --- AdBuddiz ---

using AdBuddizCase = AdapterCase<scripted::AdBuddiz>;
class AdBudizAdTest : public AdapterTest, public testing::WithParamInterface<AdBuddizCase> {};
TEST_P(AdBudizAdTest, Script) { run<scripted::AdBuddiz, AdBudizAd>(GetParam()); }
// The adb setting carries no value, so the key in the calls, air.tests.ads, comes from elsewhere
// than the settings.
INSTANTIATE_TEST_SUITE_P(
    AdBuddiz, AdBudizAdTest,
    testing::Values(
        AdBuddizCase{"CachesWithThePackageNameAndShows", nullptr,
                     [](AdNetworkBase& a, scripted::AdBuddiz&) { request(a); },
                     {"cacheAds()", "setPublisherKey(air.tests.ads)", "showAd()"}, 0,
                     {"Created Ad Provider:adbudiz", "Showing ad in location:gameStart using provider:adbudiz",
                      "Showing Adbuddiz Ad"}},
        AdBuddizCase{"FailedToShowBacksUpWithTheError", nullptr,
                     [](AdNetworkBase& a, scripted::AdBuddiz& s) {
                         request(a);
                         // The error text is appended to the debug line, giving "Adbuddiz
                         // Failed:NO_MORE_AVAILABLE_ADS", and the request gets one backup.
                         s.emit("didFailToShowAd", Value(platform::runtime::ValueObject{{"error", "NO_MORE_AVAILABLE_ADS"}}));
                     },
                     {"cacheAds()", "setPublisherKey(air.tests.ads)", "showAd()"}, 1,
                     {"Adbuddiz Failed:NO_MORE_AVAILABLE_ADS"}}),
    caseName<scripted::AdBuddiz>);

// --- Huale, Chartboost, Xplode, AppNext: one or two scripts each ---

using HualeCase = AdapterCase<scripted::Huale>;
class HualeAdTest : public AdapterTest, public testing::WithParamInterface<HualeCase> {};
TEST_P(HualeAdTest, Script) { run<scripted::Huale, HualeAd>(GetParam()); }
// Creation makes no SDK call here, so the log holds just the one made by the request. The location
// reaches the debug line but is not among the arguments of showAd.
INSTANTIATE_TEST_SUITE_P(
    Huale, HualeAdTest,
    testing::Values(HualeCase{"ARequestShowsTheLevelPassedInterstitial", nullptr,
                              [](AdNetworkBase& a, scripted::Huale&) { request(a, "gameEndScreen"); },
                              {"showAd(2,102)"}, 0,
                              {"Huale Ad System Created", "Created Ad Provider:huale", "Showing HualeAd.",
                               "Showing ad in location:gameEndScreen using provider:huale"}}),
    caseName<scripted::Huale>);

using ChartboostCase = AdapterCase<scripted::Chartboost>;
class ChartBoostAdTest : public AdapterTest, public testing::WithParamInterface<ChartboostCase> {};
TEST_P(ChartBoostAdTest, Script) { run<scripted::Chartboost, ChartBoostAd>(GetParam()); }
// The adapter is given two settings, cbi and cbs, which arrive together as init(app-cb,sig-cb).
// Unlike most networks here, the request's location is handed on to the SDK.
INSTANTIATE_TEST_SUITE_P(
    Chartboost, ChartBoostAdTest,
    testing::Values(
        ChartboostCase{"TheLocationGoesToTheNetworkUnchanged", nullptr,
                       [](AdNetworkBase& a, scripted::Chartboost& s) {
                           // A location other than the default shows that the adapter passes on
                           // what it was given and not a fixed gameStart.
                           request(a, "gameEndScreen");
                           s.emit("didShowInterstitial", Value(platform::runtime::ValueObject{{"location", "gameEndScreen"}}));
                       },
                       {"init(app-cb,sig-cb)", "showInterstitial(gameEndScreen)"}, 0,
                       {"Starting to create chartboost manager.", "ChartBoost Init Complete", "Showing ChartBoost Ad",
                        "Showing ad in location:gameEndScreen using provider:chartboost",
                        "Chartboost: on Interstitial showed: gameEndScreen"}},
        ChartboostCase{"FailedToLoadBacksUp", nullptr,
                       [](AdNetworkBase& a, scripted::Chartboost& s) {
                           request(a);
                           // The location in the notice is the one written to the debug line; the
                           // backup follows from the notice itself, after the interstitial was
                           // already asked for.
                           s.emit("didFailToLoadInterstitial", Value(platform::runtime::ValueObject{{"location", "gameStart"}}));
                       },
                       {"init(app-cb,sig-cb)", "showInterstitial(gameStart)"}, 1,
                       {"Chartboost: on Interstitial failed to load: gameStart"}}),
    caseName<scripted::Chartboost>);

using XplodeCase = AdapterCase<scripted::Xplode>;
class XplodeAdTest : public AdapterTest, public testing::WithParamInterface<XplodeCase> {};
TEST_P(XplodeAdTest, Script) { run<scripted::Xplode, XplodeAd>(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Xplode, XplodeAdTest,
    testing::Values(
        XplodeCase{"ARequestPresentsTheInterstitialBreakpoint", nullptr,
                   [](AdNetworkBase& a, scripted::Xplode& s) {
                       // Completes the initialisation before the request, which yields the line
                       // "Xplode is init complete." ahead of the one for showAd.
                       s.respond("initialize");
                       request(a);
                   },
                   {"initialize(h-xpl,s-xpl)", "presentPromotion(intersitial)"}, 0,
                   {"Created Ad Provider:", "Starting Xplode instance with appHandle:(set)", "Xplode is init complete.",
                    "Xplode showAd location:gameStart"}},
        XplodeCase{"ItIsTheOneMoreGamesProvider", nullptr,
                   [](AdNetworkBase& a, scripted::Xplode&) {
                       EXPECT_TRUE(a.isSupportsMoreGames());
                       // The initialisation is left unanswered here, yet
                       // presentPromotion(moregames) is still expected. It is the same SDK call as
                       // for an interstitial, told apart by its argument.
                       a.showMoreGames();
                   },
                   {"initialize(h-xpl,s-xpl)", "presentPromotion(moregames)"}, 0,
                   {"Xplode supports more games.", "Xplode presents more games."}}),
    caseName<scripted::Xplode>);

using AppNextCase = AdapterCase<scripted::AppNext>;
class AppNextAdTest : public AdapterTest, public testing::WithParamInterface<AppNextCase> {};
TEST_P(AppNextAdTest, Script) { run<scripted::AppNext, AppNextAd>(GetParam()); }
// The email field has to be switched off before the popup is shown, and the exact comparison of
// the log holds that order.
INSTANTIATE_TEST_SUITE_P(
    AppNext, AppNextAdTest,
    testing::Values(AppNextCase{"ARequestShowsThePopupWithoutTheEmailField", nullptr,
                                [](AdNetworkBase& a, scripted::AppNext&) { request(a); },
                                {"setUp(app-apn)", "setShowEmailField(false)", "showPopup()"}, 0,
                                {"Created Ad Provider:", "Starting AppNext Instance",
                                 "Showing ad in location:gameStart using provider:appnext", "Showing AppNext Ad"}}),
    caseName<scripted::AppNext>);

// --- LoopMe, AppSponsor: one load, readiness at each request ---

using LoopMeCase = AdapterCase<scripted::LoopMe>;
class LoopMeAdTest : public AdapterTest, public testing::WithParamInterface<LoopMeCase> {};
TEST_P(LoopMeAdTest, Script) { run<scripted::LoopMe, LoopMeAd>(GetParam()); }
// load() is called once, during creation, and isReady() is asked anew at each request. The SDK's
// unscripted answer is not ready, so the first case needs no script to end in a backup.
INSTANTIATE_TEST_SUITE_P(
    LoopMe, LoopMeAdTest,
    testing::Values(
        LoopMeCase{"NotReadyIsOneBackupAndNoShow", nullptr, [](AdNetworkBase& a, scripted::LoopMe&) { request(a); },
                   {"createInterstitial(key-loo)", "load()", "isReady()"}, 1,
                   {"Created Ad Provider:", "LoopMe - ad is not ready.  Showing backup."}},
        LoopMeCase{"ReadyShowsUnderTheAppNextName", [](scripted::LoopMe& s) { s.answer("isReady", true); },
                   [](AdNetworkBase& a, scripted::LoopMe&) { request(a); },
                   {"createInterstitial(key-loo)", "load()", "isReady()", "show()"}, 0,
                   {"LoopMe - ad is ready.  Showing it.", "Showing ad in location:gameStart using provider:appnext"}},
        LoopMeCase{"ASecondRequestOnlyShowsWhatIsReadyAgain",
                   [](scripted::LoopMe& s) { s.answerNext("isReady", {true, false}); },
                   [](AdNetworkBase& a, scripted::LoopMe& s) {
                       // The scripted answers are used up in order: true lets this request show,
                       // false sends the second one to a backup. That gives one show() and one
                       // backup.
                       request(a);
                       // Hiding the advert is only logged. The call log has no second load(), so a
                       // shown advert is not fetched again by the adapter.
                       s.emit("hide");
                       request(a);
                   },
                   {"createInterstitial(key-loo)", "load()", "isReady()", "show()", "isReady()"}, 1,
                   {"LoopMe - hide ad", "LoopMe - ad is not ready.  Showing backup."}},
        LoopMeCase{"AFailedLoadIsOnlyLogged", nullptr, [](AdNetworkBase&, scripted::LoopMe& s) { s.emit("loadFail"); },
                   {"createInterstitial(key-loo)", "load()"}, 0, {"LoopMe - load fail "}}),
    caseName<scripted::LoopMe>);

using AppSponsorCase = AdapterCase<scripted::AppSponsor>;
class AppSponsorAdTest : public AdapterTest, public testing::WithParamInterface<AppSponsorCase> {};
TEST_P(AppSponsorAdTest, Script) { run<scripted::AppSponsor, AppSponsorAd>(GetParam()); }
// Follows the same pattern as LoopMe: one load() at creation, then isReady() decides between
// presentAd() and a backup at the request. A loadFailed notice without a request only writes its
// status and makes no backup.
INSTANTIATE_TEST_SUITE_P(
    AppSponsor, AppSponsorAdTest,
    testing::Values(
        AppSponsorCase{"NotReadyIsOneBackup", nullptr, [](AdNetworkBase& a, scripted::AppSponsor&) { request(a); },
                       {"createInterstitial(zone-aps,false)", "load()", "isReady()"}, 1,
                       {"AppSponsor : Intersitial Unit Created", "AppSponsor Preload Started", "AppSponsor Events setup",
                        "AppSponsor trying to show an ad", "AppSponsor: Its not ready.  Showing a backup."}},
        AppSponsorCase{"ReadyPresents", [](scripted::AppSponsor& s) { s.answer("isReady", true); },
                       [](AdNetworkBase& a, scripted::AppSponsor&) { request(a); },
                       {"createInterstitial(zone-aps,false)", "load()", "isReady()", "presentAd()"}, 0,
                       {"AppSponsor Ad.showAd isReady", "Showing ad in location:gameStart using provider:appsponsor"}},
        AppSponsorCase{"ALoadFailureOnlyWritesItsStatus", nullptr,
                       [](AdNetworkBase&, scripted::AppSponsor& s) { s.emit("loadFailed"); },
                       {"createInterstitial(zone-aps,false)", "load()"}, 0, {"AppSponsor Ad status:loadFailed"}}),
    caseName<scripted::AppSponsor>);

// --- MobileCore: offer wall, status notices, stickee ---

void status(scripted::MobileCore& s, const std::string& level) {
    // The adapter writes type and level as two separate lines, and the level decides whether a
    // backup follows.
    s.emit("status", Value(platform::runtime::ValueObject{{"type", "offerwall"}, {"level", level}}));
}

using MobileCoreCase = AdapterCase<scripted::MobileCore>;
class MobileCoreAdTest : public AdapterTest, public testing::WithParamInterface<MobileCoreCase> {};
TEST_P(MobileCoreAdTest, Script) { run<scripted::MobileCore, MobileCoreAd>(GetParam()); }
// Covers two separate paths: requests, which open the offer wall, and game states, which drive the
// stickee without any request. Neither game state case makes a backup.
INSTANTIATE_TEST_SUITE_P(
    MobileCore, MobileCoreAdTest,
    testing::Values(
        MobileCoreCase{"ARequestShowsTheOfferWall", nullptr,
                       [](AdNetworkBase& a, scripted::MobileCore&) { request(a); },
                       {"init(Q7MW2TDL9XK4PR8BNV3HJ6CF5ZA1E,DEBUG,ALL_UNITS)", "showOfferWall()"}, 0,
                       {"Created Ad Provider:mobilecore", "Showing ad in location:gameStart using provider:mobilecore"}},
        MobileCoreCase{"AnOfferWallErrorBacksUp", nullptr,
                       [](AdNetworkBase& a, scripted::MobileCore& s) {
                           request(a);
                           // This level is the one that makes a backup; OFFERWALL_READY in the
                           // next case leaves the count at 0.
                           status(s, "OFFERWALL_SHOW_ERROR");
                       },
                       {"init(Q7MW2TDL9XK4PR8BNV3HJ6CF5ZA1E,DEBUG,ALL_UNITS)", "showOfferWall()"}, 1,
                       {"Mobilecore Status:offerwall", "Mobilecore Status:OFFERWALL_SHOW_ERROR",
                        "Mobilecore failed.  Showing backup."}},
        MobileCoreCase{"AnyOtherLevelOnlyWritesTwoLines", nullptr,
                       [](AdNetworkBase&, scripted::MobileCore& s) { status(s, "OFFERWALL_READY"); },
                       {"init(Q7MW2TDL9XK4PR8BNV3HJ6CF5ZA1E,DEBUG,ALL_UNITS)"}, 0,
                       {"Mobilecore Status:offerwall", "Mobilecore Status:OFFERWALL_READY"}},
        MobileCoreCase{"TheStickeeShowsAtGameEndAndHidesAtTheNextState",
                       [](scripted::MobileCore& s) { s.answer("isStickeeShowing", true); },
                       [](AdNetworkBase& a, scripted::MobileCore&) {
                           // Shows the stickee straight away: the log has no isStickeeShowing()
                           // ahead of showStickee().
                           a.receiveGameState("game_end");
                           // A state other than game_end asks isStickeeShowing() and hides only on
                           // true. The script answers true here; the last case keeps the default
                           // answer, so its log stops after the question.
                           a.receiveGameState("main_menu");
                       },
                       {"init(Q7MW2TDL9XK4PR8BNV3HJ6CF5ZA1E,DEBUG,ALL_UNITS)", "showStickee()", "isStickeeShowing()",
                        "hideStickee()"},
                       0, {"Showing stickee", "Checking for visible stickeze", "Hiding the Stickeez"}},
        MobileCoreCase{"NoStickeeUpIsNothingToHide", nullptr,
                       [](AdNetworkBase& a, scripted::MobileCore&) { a.receiveGameState("playing"); },
                       {"init(Q7MW2TDL9XK4PR8BNV3HJ6CF5ZA1E,DEBUG,ALL_UNITS)", "isStickeeShowing()"}, 0,
                       {"Checking for visible stickeze"}}),
    caseName<scripted::MobileCore>);

// --- GameHouse: presentation results, unsupported SDK ---

using GameHouseCase = AdapterCase<scripted::GameHouse>;
class GameHouseAdTest : public AdapterTest, public testing::WithParamInterface<GameHouseCase> {};
TEST_P(GameHouseAdTest, Script) { run<scripted::GameHouse, GameHouseAd>(GetParam()); }
// The calls that creation makes when the SDK is supported. They open the log of each case except
// the unsupported one, which stops after isSupported().
const Lines kGameHouseSetUp = {"isSupported()", "create(app-gho)", "beginRequestingInterstitials()"};
// Appends to a copy, so the shared set-up list stays unchanged for the other cases. One extra call
// gives a list of four: the three of the set-up and then the new one.
Lines gameHouse(const Lines& more) {
    Lines all = kGameHouseSetUp;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}
// The outcome is the direct return value of presentInterstitial, not a later notice: Presented,
// the default answer, counts as displayed, while NotPresentedForbidsPosition makes a backup. With
// an unsupported SDK nothing is created or registered, unlike AdMob, so that case has no act and
// expects no provider.
INSTANTIATE_TEST_SUITE_P(
    GameHouse, GameHouseAdTest,
    testing::Values(
        GameHouseCase{"PresentedIsDisplayed", nullptr, [](AdNetworkBase& a, scripted::GameHouse&) { request(a); },
                      gameHouse({"presentInterstitial(interstitial)"}), 0,
                      {"Created Ad Provider:gamehouse", "Show AdResult from gamehouse Adapter:Presented", "Ad displayed!"}},
        GameHouseCase{"ForbiddenPositionBacksUp",
                      [](scripted::GameHouse& s) { s.answer("presentInterstitial", "NotPresentedForbidsPosition"); },
                      [](AdNetworkBase& a, scripted::GameHouse&) { request(a); },
                      gameHouse({"presentInterstitial(interstitial)"}), 1,
                      {"Show AdResult from gamehouse Adapter:NotPresentedForbidsPosition", "Ad failed for:gamehouse"}},
        GameHouseCase{"AFailedEventOnlyWritesItsLine", nullptr,
                      [](AdNetworkBase&, scripted::GameHouse& s) {
                          // The text is written behind "gamehouse onAdEvent:" and nothing else
                          // happens: no backup is made and no event is tracked.
                          s.emit("failed", Value(platform::runtime::ValueObject{{"text", "no inventory"}}));
                      },
                      kGameHouseSetUp, 0, {"gamehouse onAdEvent:no inventory"}},
        GameHouseCase{"AnUnsupportedSdkNeverRegisters", [](scripted::GameHouse& s) { s.answer("isSupported", false); },
                      nullptr, {"isSupported()"}, 0, {"Created Ad Provider:gamehouse"}, {}, false}),
    caseName<scripted::GameHouse>);

}  // namespace
