/*
 * Starts a wrapper host from application-descriptor texts and checks what it does at once, what it
 * adds one second later and how it carries on when a part fails. A test sets its failures and
 * replaced factories first, because start() already builds the ad managers and adapters. It then
 * moves the clock with advanceMs and reads the shared journal, the debug lines and QXGameWrapper's
 * static members. The controller appears only after the full second, so tests that talk to its
 * services advance 1000 ms beforehand. Parameterised suites repeat one check over a table of
 * values.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "HostStartupFixture.h"
#include "platform/runtime/AppDescriptor.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/adservices/NullInterstitialAdManager.h"
#include "qxgamewrapper/adservices/NullRewardAdManager.h"
#include "qxgamewrapper/adservices/partner/PartnerCalls.h"
#include "ovk/airconnector/Lumora.h"
#include "qxgamewrapper/adservices/partner/InterstitialAdManagerLumora.h"
#include "qxgamewrapper/adservices/partner/RewardAdManagerLumora.h"
#include "support/RepeatedText.h"

using platform::runtime::Stage;
using qxgamewrapper::QXGameWrapper;

namespace {

class QXGameWrapperTest : public HostStartupFixture {};

// app.xml goes once the application has read it at its start.
class HostStartedFromTheReadDescriptor : public HostStartupFixture {
    // With the file gone, a host that opened app.xml a second time would find nothing, so settings
    // that still arrive must come from the application's own reading.
    void onApplication() override { std::filesystem::remove(appDir / "app.xml"); }
};

// Must equal the device id the fixture reports, since stat 36 and the shortened id in the device
// log are both compared against it.
const std::string kDevice = "3f2a9c0e11d44b7e";

}  // namespace

TEST_F(QXGameWrapperTest, StartsInOrderAtOnceAndTheRestAfterOneSecond) {
    // "dso" set to "skip" keeps the device store out, so its log line cannot fall between the
    // expected entries. The adapter keys are written cbi, adm, mco on purpose, in another order
    // than the one in which they start.
    start(text("dso", "skip") + text("rat", "5") + text("cbi", "x") + text("adm", "y") + text("mco", "z") +
          text("loc", "true") + text("lts", "1") + text("sem", "1") + text("goo", "1") + text("agc", "1") +
          text("not", "alpha;beta") + text("ctx", "desktop"));
    // The adapters come out as adm, cbi, mco: the host's own order counts, not the descriptor's.
    const std::vector<std::string> immediate{"tracking",    "retention",   "sharing",     "device immediateStartup()",
                                             "ad managers", "adapter adm", "adapter cbi", "adapter mco"};
    EXPECT_EQ(journal, immediate);
    ASSERT_TRUE(host->loadingText());
    EXPECT_EQ(host->loadingText()->text(), "Loading...");
    EXPECT_EQ(host->loadingText()->defaultTextFormat().font, "Cooper Black");

    // 999 ms and then 1 ms pin the delay to exactly 1000 ms; a single step of 1000 would also pass
    // with a shorter delay.
    advanceMs(999);
    EXPECT_EQ(journal, immediate);
    EXPECT_FALSE(QXGameWrapper::appController);
    advanceMs(1);
    // Cuts off the immediate entries, which the check at 999 ms found unchanged, so this list
    // holds just what the last millisecond added. "rat" of 5 shows up as the second number in
    // [0,5,0,1], and "alpha;beta" becomes two polls, both carrying the "ctx" word.
    const std::vector<std::string> delayed(journal.begin() + long(immediate.size()), journal.end());
    EXPECT_EQ(delayed, (std::vector<std::string>{
                           "device delayedStartup",
                           "rate prompt Rate This Game [0,5,0,1]",
                           "local notifications",
                           "notification 100 Come back! {\"coins\":50,\"name\":\"Robin\",\"type\":\"ONE_DAY\"}",
                           "referral desktop",
                           "keep awake",
                           "quick launch",
                           "sound enhancement",
                           "provider lts",
                           "provider sem",
                           "provider goo",
                           "provider agc",
                           "push",
                           "poll alpha desktop",
                           "poll beta desktop",
                           "device Fully Initialized.",
                       }));
    EXPECT_FALSE(host->loadingText());
    EXPECT_TRUE(host->useRateBox);
    // Stops the test here if there is no controller, because the last check goes through the
    // pointer.
    ASSERT_TRUE(QXGameWrapper::appController);
    EXPECT_TRUE(host->fullyInitialized());
    // Stat 36 with the device id, then stat 1, before any module loads.
    ASSERT_GE(stats.size(), 2u);
    EXPECT_EQ(stats[0], (std::pair<int, std::string>{36, kDevice}));
    EXPECT_EQ(stats[1], (std::pair<int, std::string>{1, ""}));
    // The controller's services reach the game-services manager.
    EXPECT_EQ(QXGameWrapper::appController->services().api().getGameServicesName(), "Game Service Manager");
}

TEST_F(HostStartedFromTheReadDescriptor, TheHostTakesItsSettingsFromTheApplicationsReadingOfAppXml) {
    start(text("dso", "skip") + text("ctx", "desktop") + text("dbg", "logcat"));
    EXPECT_TRUE(host->settingsError().empty()) << host->settingsError();
    // "dbg" is an arbitrary key for this purpose: finding its value shows that the settings were
    // filled although the file had been removed.
    EXPECT_EQ(qxgamewrapper::ALSettings::getSetting("dbg"), std::optional<std::string>("logcat"));
    ASSERT_NE(app->descriptor(), nullptr);
    EXPECT_EQ(app->descriptor()->id(), "tests.host");
}

// "dso" is left out here, so the device store starts and contributes the line with the short
// device id. Without "dbg" the debug list stays empty and no text field is created, yet these
// device lines are still written.
TEST_F(QXGameWrapperTest, WithoutDbgOnlyTheFourFixedLinesAreWritten) {
    start(text("ctx", "desktop"));
    advanceMs(1000);
    // only() keeps the journal entries that begin with one of the given words, in their order; the
    // space after "device" belongs to the prefix.
    EXPECT_EQ(only({"device "}), (std::vector<std::string>{"device immediateStartup()",
                                                            "device oudi:" + ovk::oudi::OUDI::shortForm(kDevice),
                                                            "device delayedStartup", "device Fully Initialized."}));
    EXPECT_TRUE(debug().empty());
    EXPECT_FALSE(host->tField());
}

TEST_F(QXGameWrapperTest, DbgLogcatWritesTheDeviceLogOnlyAndDbgTrueAlsoTheScreen) {
    start(text("dbg", "logcat") + text("dso", "skip"));
    advanceMs(1000);
    // More than four entries means that "dbg" lets through more than the fixed lines of a quiet
    // start.
    EXPECT_GT(only({"device "}).size(), 4u);
    // indexOf answers journal.size() for an entry that is not there, so "not equal to the size"
    // reads as "was written".
    EXPECT_NE(indexOf("device Single."), journal.size());
    EXPECT_TRUE(debug().empty());
    EXPECT_FALSE(host->tField());
    // A second host in the same test needs the fixture taken down and set up by hand, because the
    // framework does so only around the whole test. Without this the second half would still see
    // the first host's journal and static members.
    TearDown();
    SetUp();

    start(text("dbg", "true") + text("dso", "skip"));
    advanceMs(1000);
    EXPECT_NE(indexOf("device Single."), journal.size());
    EXPECT_TRUE(debugHas("Single."));
    ASSERT_TRUE(host->tField());
    EXPECT_TRUE(host->tField()->visible());
    // The search includes the line break because the field gathers many messages and puts one
    // after each.
    EXPECT_NE(host->tField()->text().find("Single.\n"), std::string::npos);
    // Topmost child of the host document, which stays above the module.
    EXPECT_EQ(host->getChildAt(host->numChildren() - 1), host->tField());
    // textDebugNew replaces the gathered text instead of adding to it, which the click tests below
    // use to start from a known content.
    host->textDebugNew("only this");
    EXPECT_EQ(host->tField()->text(), "only this");
}

namespace {

// One starting text for the debug field and what the first click must leave of it. Cases with a
// remainder keep it at 500 characters or fewer, because the test expects the second click to use
// it up.
struct DebugClickCase {
    const char* name;
    std::string text;
    std::string afterFirstClick;  // empty: the first click hides the field
};

using testsupport::repeated;

class DebugTextClicks : public HostStartupFixture, public ::testing::WithParamInterface<DebugClickCase> {};

}  // namespace

// Sends click events straight to the field, with no pointer or position involved. A click removes
// the first 500 characters; when nothing remains the field hides, so text and visibility are
// checked together after each click.
TEST_P(DebugTextClicks, DropFiveHundredCharactersThenHideTheField) {
    const DebugClickCase& c = GetParam();
    start(text("dbg", "true") + text("dso", "skip"));
    host->textDebugNew(c.text);
    auto field = host->tField();
    platform::runtime::Event click(platform::runtime::MouseEvent::kClick);
    field->dispatchEvent(click);
    EXPECT_EQ(field->text(), c.afterFirstClick);
    // Visibility follows from the expected text: an empty remainder means hidden, anything else
    // means still shown.
    EXPECT_EQ(field->visible(), !c.afterFirstClick.empty());
    // The field is already hidden in this case, so there is no second step to check.
    if (c.afterFirstClick.empty()) return;
    platform::runtime::Event again(platform::runtime::MouseEvent::kClick);
    field->dispatchEvent(again);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->visible());
}

// The count is in characters, not bytes. 600 two-byte characters are 1200 bytes, and 100
// characters must remain, where a cut at 500 bytes would leave 350. With "a" and 500 three-byte
// characters the cut falls after 1 + 499 * 3 = 1498 bytes and leaves one whole character. 501
// four-byte characters leave one as well, so each counts once and not as two UTF-16 units. Exactly
// 500 leave nothing and hide the field at the first click.
INSTANTIATE_TEST_SUITE_P(
    Texts, DebugTextClicks,
    ::testing::Values(DebugClickCase{"NineHundredLetters", std::string(900, 'x'), std::string(400, 'x')},
                      DebugClickCase{"TwoByteCharacters", repeated("\xC3\xA9", 600), repeated("\xC3\xA9", 100)},
                      DebugClickCase{"ExactlyFiveHundredCharacters", repeated("\xC3\xA9", 500), ""},
                      DebugClickCase{"ThreeByteCharacterAfterTheCut", "a" + repeated("\xE2\x82\xAC", 500),
                                     "\xE2\x82\xAC"},
                      DebugClickCase{"FourByteCharacters", repeated("\xF0\x9F\x8E\xB2", 501),
                                     "\xF0\x9F\x8E\xB2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OrientationCase {
    const char* name;
    int width, height;
    const char* orientation;
};

class StageOrientation : public HostStartupFixture, public ::testing::WithParamInterface<OrientationCase> {};

// The size is handed to start() itself, so it is the one the host sees first; the orientation word
// and the stored rectangle must both come from it.
TEST_P(StageOrientation, FollowsTheFirstStageSize) {
    start(text("dso", "skip"), GetParam().width, GetParam().height);
    EXPECT_EQ(QXGameWrapper::ORIENTATION, GetParam().orientation);
    EXPECT_EQ(QXGameWrapper::originalScreenRect.w, GetParam().width);
    EXPECT_EQ(QXGameWrapper::originalScreenRect.h, GetParam().height);
}

// The square case fixes the boundary: 700 by 700 is portrait, so landscape needs a width greater
// than the height.
INSTANTIATE_TEST_SUITE_P(Sizes, StageOrientation,
                         ::testing::Values(OrientationCase{"Tall", 600, 1024, "portrait"},
                                           OrientationCase{"Wide", 1024, 600, "landscape"},
                                           OrientationCase{"Square", 700, 700, "portrait"}),
                         [](const auto& i) { return caseName(i.param.name); });

TEST_F(QXGameWrapperTest, SkippedDeviceStoreIsNeverStartedAndNamesNoDevice) {
    start(text("dso", "skip") + text("dbg", "logcat"));
    advanceMs(1000);
    EXPECT_FALSE(host->deviceStore());
    // Looks through the whole journal instead of for one entry, so an id line in any form that
    // contains "oudi:" is caught. "dbg" is on to let the additional device lines through as well.
    for (const auto& e : journal) EXPECT_EQ(e.find("oudi:"), std::string::npos) << e;
    EXPECT_FALSE(QXGameWrapper::appController->services().api().dsoReady);
}

// Covers the order in which the device store is ready before anything can be told about it. The
// sync comes while the clock has not been advanced, so the host must remember it until the
// controller is created at 1000 ms.
TEST_F(QXGameWrapperTest, ASyncBeforeTheControllerExistsReachesItOnceItStarts) {
    start(text("dbg", "logcat"));
    ASSERT_TRUE(host->deviceStore());
    bool synced = false;
    host->deviceStore()->addEventListener(ovk::net::DeviceSharedObject::EVENT_SYNCED,
                                          platform::runtime::EventListener([&](platform::runtime::Event&) { synced = true; }));
    // runUntil waits for the store's real event rather than moving the start-up clock, and fails
    // the test if the event does not come.
    ASSERT_TRUE(runUntil([&] { return synced; }));
    // Proves the premise of the test: if the controller already existed, the later check of
    // dsoReady would say nothing about a remembered sync.
    EXPECT_FALSE(QXGameWrapper::appController);
    // The device id is never written whole.
    for (const auto& e : journal) EXPECT_EQ(e.find(kDevice), std::string::npos) << e;
    EXPECT_NE(indexOf("device oudi:" + ovk::oudi::OUDI::shortForm(kDevice)), journal.size());

    advanceMs(1000);
    ASSERT_TRUE(QXGameWrapper::appController);
    EXPECT_TRUE(QXGameWrapper::appController->services().api().dsoReady);
}

TEST_F(QXGameWrapperTest, FailedAdManagersLeaveWorkingManagersAndEachAdapterFailsAlone) {
    // Both switches must be set before start(), which creates the ad managers and adapters within
    // the call.
    managersFail = true;
    failing = {"adm"};
    start(text("dso", "skip") + text("dbg", "true") + text("adm", "1") + text("cbi", "1"));
    ASSERT_TRUE(QXGameWrapper::interstitialAdManager);
    ASSERT_TRUE(QXGameWrapper::rewardAdManager);
    // Passes if the call simply returns: game code may ask for an ad without first checking
    // whether the real managers could be built.
    QXGameWrapper::interstitialAdManager->showAd("gameStart");
    EXPECT_FALSE(QXGameWrapper::rewardAdManager->isRewardedVideoAvailable("coins", "", "", ""));
    EXPECT_TRUE(debugHas("Error initializing ad managers!!"));
    EXPECT_TRUE(debugHas("the ad-order request could not start"));
    EXPECT_TRUE(debugHas("Error setting up admob newtork"));
    EXPECT_FALSE(debugHas("Error setting up chartboost ad newtork"));
    // The entry for adm is present although adm fails, because it is written when the adapter is
    // attempted. The entry for cbi after it shows that the failure did not end the round.
    EXPECT_EQ(only({"adapter"}), (std::vector<std::string>{"adapter adm", "adapter cbi"}));
}

TEST_F(QXGameWrapperTest, EveryAdapterThatFailsWritesItsOwnLineInRosterOrder) {
    // Pairs of descriptor key and error line, in the order the host tries them. The lines are
    // compared letter for letter, so a changed wording or position in the host needs the same
    // change here.
    const std::vector<std::pair<std::string, std::string>> roster{
        {"pmp", "Error setting up MoPub Poststitial"},    {"adm", "Error setting up admob newtork"},
        {"mbr", "Error setting up mediaBrix newtork"},    {"adc", "Error setting up AdColony Network"},
        {"hyp", "Error setting up HyprMX Network"},       {"ssa", "Error setting up Supersonic Network"},
        {"aps", "Error setting up AppSponsor Network"},   {"apn", "Error setting up appnext ad"},
        {"loo", "Error setting up LoopMe newtork"},       {"trv", "Error setting up testRewardVideoManager"},
        {"hua", "Error setting up HualeAd newtork"},      {"xpl", "Error setting up Xplode newtork"},
        {"adb", "Error setting up adbuddiz newtork"},     {"fus", "Error setting up fuseboxAd"},
        {"gho", "Error setting up gamehouse newtork"},    {"vun", "Error setting up vungle newtork"},
        {"lov", "Error setting up applovin newtork"},     {"cbi", "Error setting up chartboost ad newtork"},
        {"zap", "Error setting up heyzapad newtork"},     {"mco", "Error setting up mobilecore newtork"}};
    std::string keys;
    std::vector<std::string> expected;
    // Written in reverse: the roster's order decides, not the descriptor's.
    for (auto it = roster.rbegin(); it != roster.rend(); ++it) {
        // An empty value is enough: the presence of the key switches an adapter on, not its
        // content.
        keys += text(it->first, "");
        failing.insert(it->first);
    }
    // Interleaves attempt and error, so an error must follow its own adapter directly and cannot
    // be gathered for the end.
    for (const auto& [key, line] : roster) {
        expected.push_back("adapter " + key);
        expected.push_back("device " + line);
    }
    // With "dbg" set to "logcat" the error lines reach the journal as "device" entries, where
    // their order against the adapter entries can be seen.
    start(text("dso", "skip") + text("dbg", "logcat") + keys);
    EXPECT_EQ(only({"adapter", "device Error setting up"}), expected);
}

TEST_F(QXGameWrapperTest, SessionMAndTheSoundEnhancementFailAloneWithTheirLines) {
    failing = {"sem"};
    // Replaces the factory for this test only in its own fixture, and before start(), so the
    // delayed step meets the exception. Its text must come back at the end of the debug line.
    components.createSoundEnhancement = [] { throw std::runtime_error("no audio session"); };
    start(text("dso", "skip") + text("dbg", "true") + text("lts", "1") + text("sem", "1") + text("goo", "1"));
    advanceMs(1000);
    EXPECT_TRUE(debugHas("Error creating SessionMService"));
    EXPECT_TRUE(debugHas("Error creating sound enhancement: no audio session"));
    // The providers after sem and the push step still run, in their usual order.
    EXPECT_EQ(only({"provider", "push"}), (std::vector<std::string>{"provider lts", "provider sem", "provider goo", "push"}));
    EXPECT_TRUE(host->fullyInitialized());
}

// The value is empty, so the key's presence alone selects the partner pair.
TEST_F(QXGameWrapperTest, ThePartnerKeyPicksThePartnerManagers) {
    start(text("dso", "skip") + text("ovk", ""));
    EXPECT_EQ(only({"ad managers"}), (std::vector<std::string>{"ad managers (partner)"}));
}

TEST_F(QXGameWrapperTest, AnAbsentPartnerLibraryLeavesWorkingManagersAndTheGameStatesGoOn) {
    start(text("dso", "skip") + text("dbg", "true") + text("ovk", "includeSuccess,true"));
    EXPECT_TRUE(debugHas("Error initializing ad managers!!"));
    EXPECT_TRUE(debugHas("The partner library is not on this device: no context for \"com.ovk.airconnector\""));
    // The cast gives null for any other class, so this checks that the managers in place are the
    // do-nothing kind and not merely that some manager exists.
    EXPECT_TRUE(std::dynamic_pointer_cast<qxgamewrapper::adservices::NullInterstitialAdManager>(
        QXGameWrapper::interstitialAdManager));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<qxgamewrapper::adservices::NullRewardAdManager>(QXGameWrapper::rewardAdManager));
    advanceMs(1000);
    ASSERT_TRUE(QXGameWrapper::appController);
    // Sends a state through the whole chain of receivers; the closing debug line is written only
    // if none of them broke it off.
    QXGameWrapper::appController->services().api().reportGameState("main_menu");
    EXPECT_TRUE(debugHas("End of receive game state."));
}

TEST_F(QXGameWrapperTest, ThePartnerLibraryGetsThePartnerPairAndEveryGameState) {
    // Must be there before start(), which looks for the partner's extension while it builds the
    // managers; without it the host falls back as in the test above.
    testsupport::ScriptedExtension partner(ovk::airconnector::Lumora::kExtensionId);
    scriptPartnerCalls(partner);
    start(text("dso", "skip") + text("ovk", "includeHelper,true"));
    auto interstitials = std::dynamic_pointer_cast<qxgamewrapper::adservices::partner::InterstitialAdManagerLumora>(
        QXGameWrapper::interstitialAdManager);
    ASSERT_TRUE(interstitials);
    ASSERT_TRUE(std::dynamic_pointer_cast<qxgamewrapper::adservices::partner::RewardAdManagerLumora>(
        QXGameWrapper::rewardAdManager));
    advanceMs(1000);
    ASSERT_TRUE(QXGameWrapper::appController);
    // Drops the calls made during start-up, so the list below holds just those caused by
    // "game_end".
    partner.clearCalls();
    QXGameWrapper::appController->services().api().reportGameState("game_end");
    EXPECT_EQ(partner.callNames(), (std::vector<std::string>{"enterGameScreen"}));
    interstitials->showAd("gameStart");
    EXPECT_EQ(partner.count("showInterstitialAd"), 1u);
}

// One "ctx" word and whether, with the partner key present, the host leaves overlays and polls to
// the partner.
struct PartnerCase {
    const char* name;
    const char* ctx;
    bool skipped;
};

class PartnerOnGooglePlay : public HostStartupFixture, public ::testing::WithParamInterface<PartnerCase> {};

// No partner extension is scripted here, so the choice rests on the descriptor's words and not on
// whether the partner's library could be loaded. Skipped and registered are checked as opposites,
// so a host that did both, or neither, fails.
TEST_P(PartnerOnGooglePlay, SkipsOverlaysAndPollsOnlyForTheRawWord) {
    start(text("dso", "skip") + text("dbg", "true") + text("ovk", "1") + text("ctx", GetParam().ctx) +
          text("ovr", "promo") + text("not", "chan"));
    advanceMs(1000);
    EXPECT_EQ(debugHas("Skipping overlays, using lumora"), GetParam().skipped);
    EXPECT_EQ(debugHas("registering overlay:promo"), !GetParam().skipped);
    EXPECT_EQ(debugHas("Using Lumora to notify channel:chan"), GetParam().skipped);
    // When the partner handles the channel, no poll may be attempted; otherwise the one channel
    // "chan" gives exactly one entry.
    EXPECT_EQ(only({"poll"}).size(), GetParam().skipped ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, PartnerOnGooglePlay,
                         ::testing::Values(PartnerCase{"GooglePlay", "googleplay", true},
                                           PartnerCase{"Appebee", "appebee", false},
                                           PartnerCase{"Amazon", "amazon", false}),
                         [](const auto& i) { return caseName(i.param.name); });

// A module's local notification reaches the device's component once the
// delayed start-up created it.
TEST_F(QXGameWrapperTest, AModulesLocalNotificationGoesToTheDevicesComponent) {
    start(text("dso", "skip") + text("dbg", "true"));
    advanceMs(1000);
    // The delayed start-up schedules a notification of its own, which would otherwise stand in the
    // list before the module's.
    journal.clear();
    QXGameWrapper::appController->services().api().scheduleLocalNotification(90.5, "Come back", "Your level waits");
    // Null stands where the start-up's own notification carries its JSON data: a module's call
    // passes none.
    EXPECT_EQ(only({"notification"}), (std::vector<std::string>{"notification 100 Come back null"}));
}

TEST_F(QXGameWrapperTest, ABadPollChannelFailsAloneWithItsMessage) {
    // Splits into "good", "bad name" and an empty string, and each is attempted in turn.
    start(text("dso", "skip") + text("dbg", "true") + text("not", "good;bad name;"));
    advanceMs(1000);
    // The trailing ";" is one more, empty channel; without "ctx" no context goes.
    EXPECT_EQ(only({"poll"}), (std::vector<std::string>{"poll good <none>", "poll bad name <none>", "poll  <none>"}));
    EXPECT_TRUE(debugHas("Creating poll service for:good"));
    EXPECT_TRUE(debugHas("Creating poll service for:bad name"));
    EXPECT_TRUE(debugHas("Creating poll service for:"));
    EXPECT_TRUE(debugHas("Error creating poll service:Channel must be alphanumeric, no spaces, periods, symbols, etc."));
    // The desktop has no poll extension: the good channels fail on that.
    EXPECT_TRUE(debugHas("Error creating poll service:the poll-notification extension is not on this device"));
    EXPECT_TRUE(host->fullyInitialized());
}

struct QualityCase {
    const char* name;
    const char* qua;
    const char* quality;
};

class StageQuality : public HostStartupFixture, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(StageQuality, IsOneOfFourWords) {
    // An empty "qua" in the table means that the key is left out altogether, not that it is
    // written with an empty value.
    start(text("dso", "skip") + (GetParam().qua[0] ? text("qua", GetParam().qua) : std::string()));
    advanceMs(1000);
    EXPECT_EQ(app->stage().quality(), GetParam().quality);
}

// Low is also the fallback: an unknown word such as "ultra" and an absent key both end there.
INSTANTIATE_TEST_SUITE_P(Values, StageQuality,
                         ::testing::Values(QualityCase{"Best", "best", "best"}, QualityCase{"High", "high", "high"},
                                           QualityCase{"Medium", "medium", "medium"},
                                           QualityCase{"UpperCaseLow", "LOW", "low"},
                                           QualityCase{"Ultra", "ultra", "low"}, QualityCase{"Absent", "", "low"}),
                         [](const auto& i) { return caseName(i.param.name); });

// One "stg" word with the scale mode, alignment and exact-scale flag it must produce; the three
// are checked together because one word sets them all.
struct ScalingCase {
    const char* name;
    const char* stg;
    Stage::ScaleMode mode;
    Stage::Align align;
    bool exact;
};

class StageScaling : public HostStartupFixture, public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(StageScaling, FollowsStg) {
    start(text("dso", "skip") + text("stg", GetParam().stg));
    advanceMs(1000);
    EXPECT_EQ(app->stage().scaleMode(), GetParam().mode);
    EXPECT_EQ(app->stage().align(), GetParam().align);
    EXPECT_EQ(host->useExactScale, GetParam().exact);
}

// "noScaleBottomAlign" gives NoBorder in spite of its name, and is the one case aligned to the
// bottom. "exact" and "exactFit" are two spellings of the same setting.
INSTANTIATE_TEST_SUITE_P(
    Values, StageScaling,
    ::testing::Values(ScalingCase{"NoScale", "noScale", Stage::ScaleMode::NoScale, Stage::Align::TopLeft, false},
                      ScalingCase{"BottomAlign", "noScaleBottomAlign", Stage::ScaleMode::NoBorder, Stage::Align::Bottom,
                                  false},
                      ScalingCase{"Exact", "exact", Stage::ScaleMode::ExactFit, Stage::Align::TopLeft, true},
                      ScalingCase{"ExactFit", "exactFit", Stage::ScaleMode::ExactFit, Stage::Align::TopLeft, true}),
    [](const auto& i) { return caseName(i.param.name); });

TEST_F(QXGameWrapperTest, DelayedSwitchesReachTheContextAndTheDocument) {
    // "spl" works the other way round from its neighbours: "false" there turns skipSplash on.
    // "var" holds a name and a value parted by a comma, and ends up in GameConfig under that name.
    start(text("dso", "skip") + text("gsa", "true") + text("gas", "true") + text("tap", "true") +
          text("spl", "false") + text("dev", "studio") + text("var", "showAdOnMainMenu,true"));
    advanceMs(1000);
    EXPECT_TRUE(host->showGameStartAd);
    EXPECT_TRUE(host->show3rdPartyWithInternal);
    EXPECT_TRUE(QXGameWrapper::ctx->wrapperTapToResume);
    EXPECT_TRUE(QXGameWrapper::ctx->skipSplash);
    EXPECT_EQ(QXGameWrapper::ctx->developer, std::optional<std::string>("studio"));
    EXPECT_EQ(qxgamewrapper::GameConfig::get("showAdOnMainMenu"), std::optional<std::string>("true"));
}

TEST_F(QXGameWrapperTest, TheInitialOrientationIsKeptWhereTheDeviceTurns) {
    // Set before start(), so that the host finds the device already turned when it notes its first
    // orientation.
    orientation = "rotatedLeft";
    start(text("dso", "skip"));
    advanceMs(1000);
    EXPECT_EQ(host->initialOrientation, "rotatedLeft");
}
