/*
 * Sends game API commands through the handler and checks two things: the host's own reaction and
 * the forwarding of the command to the controller, which comes last. Fakes write what they are
 * asked to do into one shared `journal`, so the order across services can be compared as a list.
 * The table covers commands that need no preparation; the separate tests set up callbacks,
 * settings, the clock or a failing reporter first. The last group follows the in-game advert box
 * through replacement, placement and the 45-second limit on full-screen adverts.
 */
#include "qxgamewrapper/GameApiEventHandler.h"

#include <stdexcept>

#include "platform/runtime/Trace.h"
#include "qxgamewrapper/HostServicesFixture.h"

using platform::runtime::Value;
using platform::runtime::ValueArray;

namespace {


// One row of the command table. `label` becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores.
struct CommandCase {
    std::string label;
    std::string command;
    ValueArray args;
    std::vector<std::string> passed;  // host reaction, then the controller
    std::string logLine;              // a developer log line the reaction writes, if any
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row;
// without it the struct would be shown as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.label; }

class CommandTableTest : public HostServicesFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTableTest, HostReactsThenTheControllerGetsTheCommand) {
    const auto& c = GetParam();
    command(c.command, c.args);
    // Compares the whole list, so an extra reaction fails as surely as a missing one. Log entries
    // are not part of it; they are looked up in the journal below.
    EXPECT_EQ(reached(), c.passed);
    // An empty `logLine` means that logging is not checked for the row, not that the command must
    // stay silent.
    if (!c.logLine.empty()) {
        EXPECT_NE(std::find(journal.begin(), journal.end(), "log(" + c.logLine + ")"), journal.end())
            << c.logLine;
    }
}

// Rows with the controller alone in `passed` are commands without a service reaction, including
// the unlisted one, which is still forwarded. Removing or advancing an advert without a box does
// nothing else either. In ShowAd the position 10.9, 20.2 reaches the box as 10, 20, because the
// fractions are dropped.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTableTest,
    ::testing::Values(
        CommandCase{"GameReady", "qxGameReady", {}, {"controller(qxGameReady)"}, ""},
        CommandCase{"Pause", "qxRequestPauseGame", {},
                    {"module(qxwGamePausing)", "rewards.pause()", "controller(qxRequestPauseGame)"}, ""},
        CommandCase{"Resume", "qxRequestResumeGame", {},
                    {"module(qxwGameResumed)", "rewards.resume()", "controller(qxRequestResumeGame)"}, ""},
        CommandCase{"ShowMoreGames", "qxRequestShowMoreGames", {}, {"controller(qxRequestShowMoreGames)"}, ""},
        CommandCase{"Quit", "qxRequestQuitGame", {}, {"controller(qxRequestQuitGame)"}, "Game Quit."},
        CommandCase{"Log", "qxLog", {"api ready"}, {"controller(qxLog)"}, "API log:api ready"},
        CommandCase{"ChangeProfile", "qxChangeProfile", {}, {"controller(qxChangeProfile)"},
                    "onChangeProfile function"},
        CommandCase{"SetFrameRate", "qxSetFrameRate", {30}, {"controller(qxSetFrameRate)"}, ""},
        CommandCase{"SetStageQuality", "qxSetStageQuality", {"low"}, {"controller(qxSetStageQuality)"}, ""},
        CommandCase{"ReceiveStat", "qxReceiveStat", {"score", 1200, true, "max"}, {"controller(qxReceiveStat)"},
                    "Stat Received, Name:score value:1200 statType:max"},
        CommandCase{"ShowLeaderBoard", "qxShowLeaderBoard", {"score"},
                    {"gameServices.displayScoreboard(score)", "controller(qxShowLeaderBoard)"},
                    "Show leaderboard command received for stat: score"},
        CommandCase{"ShowAd", "qxShowAd", {10.9, 20.2},
                    {"new box(googleplay,)", "box1.loadAndShowAd(10,20)", "controller(qxShowAd)"}, ""},
        CommandCase{"RemoveAdWithoutBox", "qxRemoveAd", {}, {"controller(qxRemoveAd)"}, ""},
        CommandCase{"ShowNextAdWithoutBox", "qxShowNextAd", {}, {"controller(qxShowNextAd)"}, ""},
        CommandCase{"OpenAppPurchasePageByDefaultLink", "openAppPurchasePage", {"org.example.x"},
                    {"urlHandler.handleURL(https://play.google.com/store/apps/details?id=org.example.x"
                     "&referrer=utm_source%3D)",
                     "controller(openAppPurchasePage)"},
                    "org.example.x"},
        CommandCase{"CustomShow3rdPartyAd", "customCommand", {"show3rdpartyad"},
                    {"interstitials.showAd(gameEndScreen,not forced)", "controller(customCommand)"},
                    "API log:Custom Command:show3rdpartyad"},
        CommandCase{"CustomOtherText", "customCommand", {"hello"}, {"controller(customCommand)"},
                    "API log:Custom Command:hello"},
        CommandCase{"UnlistedCommand", "qxSomethingNew", {1, 2}, {"controller(qxSomethingNew)"}, ""}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.label; });

TEST_F(HostServicesFixture, CustomCommandGoesToTheTraceAndTheDebugOutput) {
    platform::runtime::Trace::Capture trace;
    // The same text takes a different form per output: the trace holds it as it is, while the
    // debug output puts "Log From API:" in front.
    command("customCommand", {"hello"});
    EXPECT_EQ(trace.count("Custom Command:hello"), 1u);
    EXPECT_NE(std::find(debugLines.begin(), debugLines.end(), "Log From API:Custom Command:hello"), debugLines.end());
}

TEST_F(HostServicesFixture, IncrementRateBoxCountsOneRatingEventWhenThereIsAPrompt) {
    command("customCommand", {"incrementRateBox"});  // no prompt: only the logs
    EXPECT_EQ(reached(), (std::vector<std::string>{"controller(customCommand)"}));
    int events = 0;
    // Set after the first command, so the count of 1 also shows that the earlier event was not
    // kept and delivered late.
    api->rateBoxEvent = [&] { ++events; };
    command("customCommand", {"incrementRateBox"});
    EXPECT_EQ(events, 1);
}

TEST_F(HostServicesFixture, PauseStopsTheLootsieAwardTimerOnlyWithItsSetting) {
    std::vector<bool> timer;
    api->lootsieTimer = [&](bool on) { timer.push_back(on); };
    // The callback is already set but the `lts` text is not, so the timer must be left alone. Once
    // the text is loaded, pausing passes false and resuming true.
    command("qxRequestPauseGame");
    EXPECT_TRUE(timer.empty());
    qxgamewrapper::ALSettings::loadXML(
        R"(<application><id>a</id><description><text lang="lts">key</text></description></application>)");
    command("qxRequestPauseGame");
    command("qxRequestResumeGame");
    EXPECT_EQ(timer, (std::vector<bool>{false, true}));
}

TEST_F(HostServicesFixture, GameReadyAndQuitReportTheTitleInTheMultiMode) {
    apis::QXGameDataAPI::init("picker", "device-1", "googleplay", true);
    apis::QXGameDataAPI::setClock(&clock);
    command("qxGameReady", {}, "title-7");
    // The time since the game became ready is reported in whole seconds with the fraction dropped,
    // so 12.6 becomes the 12 after the title in the quit report.
    clock.advance(12.6);
    command("qxRequestQuitGame");
    EXPECT_EQ(stats, (std::vector<std::pair<int, std::string>>{{31, "title-7"}, {32, "title-7,12"}}));
    // The API holds a pointer to the fixture's clock in static state, so it is cleared before the
    // clock is destroyed.
    apis::QXGameDataAPI::setClock(nullptr);
}

TEST_F(HostServicesFixture, FailingHostReactionStillReachesTheController) {
    // The exception must be caught around the host reaction: it leaves one log entry naming the
    // command, and the controller's entry is still the last in the journal.
    apis::QXGameDataAPI::setSender([](const apis::QXGameDataAPI::StatReport&) {
        throw std::runtime_error("the reporter failed");  // the store-page stat throws
    });
    context->directLinks = {{"com.example.one", "https://store.example/one"}};
    command("openAppPurchasePage", {"com.example.one"});
    EXPECT_EQ(journal.back(), "controller(openAppPurchasePage)");
    EXPECT_EQ(entries("log(host reaction to openAppPurchasePage failed").size(), 1u);
}

// --- the in-game advert box ---

TEST_F(HostServicesFixture, AdBoxIsReplacedByTheNextRequestAndPlacedOnTheStage) {
    qxgamewrapper::ALSettings::loadXML("<application><id>app.one</id></application>");
    // The requested position loses its fractions, the origin is added and the sum is rounded, with
    // halves going up. So 100.7 becomes 100, plus 12.5 is 112.5, giving 113; 40 minus 5.5 is 34.5,
    // giving 35. For the second box 12.5 gives 13 and -5.5 gives -5.
    moduleOrigin = {12.5, -5.5};
    command("qxShowAd", {100.7, 40.0});
    command("qxShowNextAd");
    // A second request while box1 is showing has to shut it down before box2 loads, so two boxes
    // are never active together.
    command("qxShowAd", {0, 0});
    command("qxRemoveAd");
    // No box is left after the removal, so this adds no entry to the journal.
    command("qxShowNextAd");
    // entries() matches the beginning of a line, so the "new box" lines are left out here and
    // counted separately below.
    EXPECT_EQ(entries("box"), (std::vector<std::string>{
                                  "box1.loadAndShowAd(113,35)",
                                  "box1.showNextAd()",
                                  "box1.shutdownAd()",
                                  "box2.loadAndShowAd(13,-5)",
                                  "box2.shutdownAd()",
                              }));
    EXPECT_EQ(entries("new box"), (std::vector<std::string>(2, "new box(googleplay,app.one)")));
    EXPECT_EQ(api->inGameAd().inGameAd(), nullptr);
}

TEST_F(HostServicesFixture, FullScreenAdvertWithTheBoxAtMostOncePer45Seconds) {
    hostDocument->show3rdPartyWithInternal = true;
    auto fullScreenAds = [this] { return entries("interstitials.showAd(synced with internall 300x250").size(); };
    clock.advanceMs(1000);
    command("qxShowAd", {0, 0});
    EXPECT_EQ(fullScreenAds(), 1u) << "the first request of a run brings one at once";
    // The first advert was shown at 1000 ms. This request comes at 45999 and the next at 46000,
    // exactly 45000 ms later, and both are refused because the gap must be greater than 45000.
    clock.advanceMs(44999);
    command("qxShowAd", {0, 0});
    clock.advanceMs(1);  // exactly 45000 ms after
    command("qxShowAd", {0, 0});
    EXPECT_EQ(fullScreenAds(), 1u);
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), "Ad already shown within the last 45 seconds."), 2);
    // At 46001 the gap is 45001 ms and the advert is allowed. The refused requests must not have
    // moved the stored time, or the wait would have started again.
    clock.advanceMs(1);
    command("qxShowAd", {0, 0});
    EXPECT_EQ(fullScreenAds(), 2u);
    EXPECT_EQ(api->inGameAd().lastAdShown(), 46001);
}

TEST_F(HostServicesFixture, FullScreenAdvertWithTheBoxNeedsTheSetting) {
    // `show3rdPartyWithInternal` is left as the fixture sets it, so asking for the box must not
    // touch the interstitials.
    command("qxShowAd", {0, 0});
    EXPECT_TRUE(entries("interstitials.").empty());
}

}  // namespace
