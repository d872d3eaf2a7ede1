/*
 * Checks the calls that WrapperTools and AndroidOS pass on to their native extensions, with a
 * scripted extension in the place of the native side. Most tests make a call, then compare the
 * name and arguments the extension recorded, the console lines and the device-log lines. They also
 * fix what happens without an extension and when the native call fails: some calls swallow the
 * failure, some return a default and some let it reach the caller. Events sent back by the
 * extension are checked after a run of the service loop.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "android/AndroidOS.h"
#include "brellan/wrappertools/WrapperTools.h"
#include "support/services/ScriptedExtension.h"
#include "support/services/ServiceFixture.h"
#include "support/services/ServiceLoop.h"

using brellan::wrappertools::PackageInfo;
using brellan::wrappertools::WrapperTools;
using platform::runtime::Value;
using testsupport::ScriptedExtension;

namespace {

using Args = std::vector<Value>;

// Answers every call of the sides with null and logs it.
void answerAll(ScriptedExtension& ext, const std::vector<std::string>& names) {
    for (const auto& n : names) ext.answer(n, Value());
}

// One row of the table: the call to make, the native name and arguments it must arrive with, and
// whether it also writes a "[WrapperTools] Call" line to the console.
struct CallCase {
    const char* name;
    std::function<void()> call;
    std::string native;
    Args args;
    bool console;
};

class WrapperToolsCalls : public testsupport::ServiceFixture, public ::testing::WithParamInterface<CallCase> {};

// Every name gets an answer in each test that uses this list, so a call that also writes to the
// device log finds logDebug answered. The names without a row in the table below have tests of
// their own.
const std::vector<std::string> kWrapperCalls = {
    "logDebug", "logError", "makeToast", "launchNabiStore", "initGameCircle", "submitGameCircleScore",
    "showGameCircleScoreboard", "setGameCircleAchievementProgress", "showGameCircleAchievements",
    "initPocketChange", "initPocketChangeInTestMode", "showPocketChangeRewards", "showPocketChangeShop",
    "initChartBoost", "chartBoostShowMoreApps", "initMouseEvents", "chartBoostShowInterstitial"};

}  // namespace

TEST_P(WrapperToolsCalls, PassTheirArgumentsAndSayWhatTheTableSays) {
    const auto& c = GetParam();
    {
        // The inner block ends this absent extension before the working one is created under the
        // same id.
        ScriptedExtension absent(WrapperTools::kExtensionId);
        absent.absent();
        c.call();
        EXPECT_EQ(console.count("[WrapperTools]"), 0u) << "nothing without a context";
    }
    ScriptedExtension ext(WrapperTools::kExtensionId, WrapperTools::kContextType);
    answerAll(ext, kWrapperCalls);
    c.call();
    // Exactly one native call, so none of these rows may write to the device log on the side. The
    // check has to stop the test, because the next lines read the first entry.
    ASSERT_EQ(ext.calls().size(), 1u);
    EXPECT_EQ(ext.calls()[0].name, c.native);
    EXPECT_EQ(ext.calls()[0].args, c.args);
    // The earlier call without a context printed nothing, so one line here comes from the second
    // call alone.
    EXPECT_EQ(console.count("[WrapperTools] Call " + c.native), c.console ? 1u : 0u);
    // A failing call stays in the side.
    ext.fail(c.native);
    // The failure replaces the null answer given before, and the caller must not notice it.
    EXPECT_NO_THROW(c.call());
}

// Numbers pass through with their values, such as the score 12 and the progress 0.5, and calls
// without parameters must arrive with an empty argument list.
INSTANTIATE_TEST_SUITE_P(
    Table, WrapperToolsCalls,
    ::testing::Values(
        CallCase{"LogDebug", [] { WrapperTools::logDebug("T", "m"); }, "logDebug", {"T", "m"}, false},
        CallCase{"LogError", [] { WrapperTools::logError("T", "m"); }, "logError", {"T", "m"}, false},
        CallCase{"MakeToast", [] { WrapperTools::makeToast("hi"); }, "makeToast", {"hi"}, false},
        CallCase{"LaunchNabiStore", [] { WrapperTools::launchNabiStore("com.x"); }, "launchNabiStore", {"com.x"}, false},
        CallCase{"SubmitGameCircleScore", [] { WrapperTools::submitGameCircleScore("b", 12, "u"); },
                 "submitGameCircleScore", {"b", 12, "u"}, false},
        CallCase{"ShowGameCircleScoreboard", [] { WrapperTools::showGameCircleScoreboard("b"); },
                 "showGameCircleScoreboard", {"b"}, true},
        CallCase{"SetGameCircleAchievementProgress", [] { WrapperTools::setGameCircleAchievementProgress("a", 0.5); },
                 "setGameCircleAchievementProgress", {"a", 0.5}, true},
        CallCase{"ShowGameCircleAchievements", [] { WrapperTools::showGameCircleAchievements(); },
                 "showGameCircleAchievements", {}, true},
        CallCase{"InitPocketChange", [] { WrapperTools::initPocketChange("p"); }, "initPocketChange", {"p"}, true},
        CallCase{"InitPocketChangeInTestMode", [] { WrapperTools::initPocketChangeInTestMode("p"); },
                 "initPocketChangeInTestMode", {"p"}, true},
        CallCase{"ShowPocketChangeRewards", [] { WrapperTools::showPocketChangeRewards(); }, "showPocketChangeRewards",
                 {}, true},
        CallCase{"ShowPocketChangeShop", [] { WrapperTools::showPocketChangeShop(); }, "showPocketChangeShop", {}, true},
        CallCase{"ChartBoostShowMoreApps", [] { WrapperTools::chartBoostShowMoreApps(); }, "chartBoostShowMoreApps", {},
                 true},
        CallCase{"InitMouseEvents", [] { WrapperTools::initMouseEvents(); }, "initMouseEvents", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
using DeviceToolsTest = testsupport::ServiceFixture;

// The device-log lines the side wrote through its own extension.
std::vector<std::string> deviceLog(const ScriptedExtension& ext) {
    // Joins tag and message with a bar, so one string comparison covers both. Other native calls
    // are skipped and the order is kept.
    std::vector<std::string> lines;
    for (const auto& c : ext.calls())
        if (c.name == "logDebug") lines.push_back(c.args.at(0).toText() + "|" + c.args.at(1).toText());
    return lines;
}
}  // namespace

TEST_F(DeviceToolsTest, ChartBoostInterstitialLogsAroundItsCallAndSendsNoEmptyName) {
    ScriptedExtension ext(WrapperTools::kExtensionId, WrapperTools::kContextType);
    answerAll(ext, kWrapperCalls);
    WrapperTools::chartBoostShowInterstitial();
    WrapperTools::chartBoostShowInterstitial("level_end");
    // Each call is preceded by a device-log entry, so the recorded order is log, show, log, show.
    // That puts the two show calls at index 1 and index 3.
    ASSERT_EQ(ext.count("chartBoostShowInterstitial"), 2u);
    EXPECT_TRUE(ext.calls()[1].args.empty()) << "no argument at all for no name";
    EXPECT_EQ(ext.calls()[3].args, (Args{"level_end"}));
    EXPECT_EQ(console.count("[WrapperTools] Call chartBoostShowInterstitial"), 2u);
    ext.clearCalls();
    ext.fail("chartBoostShowInterstitial");
    WrapperTools::chartBoostShowInterstitial();
    // A failure adds a second line after the one written before the call. Nothing is thrown, or
    // the test would end at the call above.
    EXPECT_EQ(deviceLog(ext), (std::vector<std::string>{"WrapperTools|chartBoostShowInterstitial",
                                                        "WrapperTools|chartBoostShowInterstitial Error"}));
}

TEST_F(DeviceToolsTest, MousePositionIsMinusOneWithoutAnAnswer) {
    // No extension exists yet, so this is the default for a missing context. The failing getMouseY
    // below must give the same value.
    EXPECT_EQ(WrapperTools::getMouseX(), -1);
    ScriptedExtension ext(WrapperTools::kExtensionId, WrapperTools::kContextType);
    ext.answer("getMouseX", Value(120.5)).fail("getMouseY");
    EXPECT_EQ(WrapperTools::getMouseX(), 120.5);
    EXPECT_EQ(WrapperTools::getMouseY(), -1);
}

TEST_F(DeviceToolsTest, InstalledPackageRowsAreParsedAndShortOnesDropped) {
    EXPECT_FALSE(WrapperTools::getInstalledPackages()) << "no value without the extension";
    ScriptedExtension ext(WrapperTools::kExtensionId, WrapperTools::kContextType);
    // 10 characters kept, 9 dropped, no tab, a third field, an empty label, a final line end.
    ext.answer("getInstalledPackages",
               Value("com.a\tAbcd\ncom.b\tAbc\ncom.nolabel\ncom.c.game\tGame\textra\ncom.d.game\t\n"));
    const auto packages = WrapperTools::getInstalledPackages();
    ASSERT_TRUE(packages);
    // Five rows go in and four come out. "com.b", tab, "Abc" has nine characters and is dropped,
    // while "com.a", tab, "Abcd" has ten and stays. The final line end adds no row.
    ASSERT_EQ(packages->size(), 4u);
    EXPECT_EQ((*packages)[0].packageId, "com.a");
    EXPECT_EQ((*packages)[0].label, "Abcd");
    EXPECT_EQ((*packages)[1].packageId, "com.nolabel");
    // A row without a tab is all package id, and its label is missing rather than empty.
    EXPECT_FALSE((*packages)[1].label);
    EXPECT_EQ((*packages)[2].label, "Game");
    EXPECT_EQ(WrapperTools::getInstalledPackageIDs(),
              (std::vector<std::string>{"com.a", "com.nolabel", "com.c.game", "com.d.game"}));
    // Three labels for four packages: the missing label of com.nolabel stays as an empty optional,
    // but the empty label of com.d.game is left out. Positions in this list therefore do not match
    // those in the id list.
    EXPECT_EQ(WrapperTools::getInstalledPackageLabels(),
              (std::vector<std::optional<std::string>>{"Abcd", std::nullopt, "Game"}));
    ext.fail("getInstalledPackages", "no package manager");
    // Unlike the mouse calls, which turn a failure into -1, the package calls pass it on.
    EXPECT_THROW(WrapperTools::getInstalledPackageIDs(), std::runtime_error) << "the caller hears the failure";
}

TEST_F(DeviceToolsTest, LocaleCountryIsEmptyWithoutTheExtensionAndFailuresReachTheCaller) {
    // The missing extension gives an empty text, while a failing one throws below, so a caller can
    // tell the two apart.
    EXPECT_EQ(WrapperTools::getLocaleCountry(), "");
    ScriptedExtension ext(WrapperTools::kExtensionId, WrapperTools::kContextType);
    ext.answer("getLocaleCountry", Value("GB"));
    EXPECT_EQ(WrapperTools::getLocaleCountry(), "GB");
    ext.fail("getLocaleCountry");
    EXPECT_THROW(WrapperTools::getLocaleCountry(), std::runtime_error);
}

TEST_F(DeviceToolsTest, GameCircleEventsWriteOneLineEachHoweverOftenItStarts) {
    testsupport::ServiceLoop loop;
    ScriptedExtension ext(WrapperTools::kExtensionId, WrapperTools::kContextType);
    answerAll(ext, kWrapperCalls);
    // Started twice on purpose: both calls must reach the native side, but the events must still
    // be handled once.
    WrapperTools::initGameCircle();
    WrapperTools::initGameCircle();
    EXPECT_EQ(ext.count("initGameCircle"), 2u);
    // Removes the two init calls from the record, so what is left afterwards was caused by the
    // events.
    ext.clearCalls();
    for (const char* type : {"qxGameCircleInitError", "qxGameCircleReady", "qxScoreSubmitError", "qxScoreSubmit"})
        ext.sendEvent(type, Value("x"));
    // The events are sent first and the loop runs before the record is read, so handling that
    // waits for the loop is seen as well.
    loop.run();
    const auto calls = ext.calls();
    // Four events and four lines. A second set of listeners from the second start would make
    // eight.
    ASSERT_EQ(calls.size(), 4u);
    const char* prefixes[] = {"GameCircle Init Error Event: ", "GameCircle Ready Event: ",
                              "GameCircle Score Submit Error Event: ", "GameCircle Score Submit Event: "};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].args.at(0).toText(), "WrapperToolsLib");
        // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
        // rest of the line open.
        EXPECT_EQ(calls[i].args.at(1).toText().rfind(prefixes[i], 0), 0u) << calls[i].args.at(1).toText();
    }
}

TEST_F(DeviceToolsTest, ChartBoostStatusReportsGoToTheDeviceLog) {
    testsupport::ServiceLoop loop;
    ScriptedExtension ext(WrapperTools::kExtensionId, WrapperTools::kContextType);
    answerAll(ext, kWrapperCalls);
    WrapperTools::initChartBoost("id", "sig");
    // The repeated start must not add a second status listener, or the report below would be
    // logged twice.
    WrapperTools::initChartBoost("id", "sig");
    EXPECT_EQ(ext.calls()[0].args, (Args{"id", "sig"}));
    ext.clearCalls();
    ext.sendStatus("didCacheInterstitial");
    loop.run();
    // The status code itself is the message and EVENT is the tag, unlike the GameCircle lines,
    // which use WrapperToolsLib.
    EXPECT_EQ(deviceLog(ext), (std::vector<std::string>{"EVENT|didCacheInterstitial"}));
}

// Only the first two fields count. A tab with nothing behind it gives an empty label, and no tab
// at all gives no label. Row length plays no part here: "a", tab is accepted, so the minimum
// belongs to the list reader.
TEST(PackageInfoTest, SplitsAtTabs) {
    EXPECT_EQ(PackageInfo::parseFromTabbedRow("a\tb\tc").label, "b");
    EXPECT_EQ(PackageInfo::parseFromTabbedRow("a\tb\tc").packageId, "a");
    EXPECT_EQ(PackageInfo::parseFromTabbedRow("a\t").label, "");
    EXPECT_FALSE(PackageInfo::parseFromTabbedRow("abc").label);
}

TEST_F(DeviceToolsTest, AndroidOSPassesItsTextAndKeepsFailures) {
    struct Case {
        std::function<void(const std::string&)> call;
        std::string native;
    };
    const Case cases[] = {{android::AndroidOS::launchViewIntent, "launchViewIntent"},
                          {android::AndroidOS::logDebug, "logDebug"},
                          {android::AndroidOS::logError, "logError"},
                          {android::AndroidOS::makeToast, "makeToast"}};
    // No extension exists yet, and the calls must pass quietly.
    for (const auto& c : cases) EXPECT_NO_THROW(c.call("without")) << c.native;
    ScriptedExtension ext(android::AndroidOS::kExtensionId, android::AndroidOS::kContextType);
    for (const auto& c : cases) {
        ext.answer(c.native, Value());
        c.call("appplace://app/1");
        ext.fail(c.native);
        EXPECT_NO_THROW(c.call("again")) << c.native;
    }
    // Stops the test on a wrong count, because the loop below reads up to index 7.
    ASSERT_EQ(ext.calls().size(), 8u);  // each answered once, then failed once
    for (size_t i = 0; i < 4; ++i) {
        // Calls come in pairs, the answered one first: the call of case i is at 2 * i and its
        // failing repeat at 2 * i + 1. For makeToast, case 3, that is index 6.
        EXPECT_EQ(ext.calls()[2 * i].name, cases[i].native);
        EXPECT_EQ(ext.calls()[2 * i].args, (Args{"appplace://app/1"}));
    }
}
