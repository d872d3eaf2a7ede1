/*
 * Runs TrackingManager against a scripted device that plays both analytics clients, and checks
 * which calls reach it and which debug lines are written. A test loads the application settings,
 * hands over the clients and then gets the manager, whose start-up depends on both. Reports and
 * the end of a session go through static calls, after which the device's journal is compared,
 * entry by entry and in order, with the expected one. One test hands over no clients, to see what
 * the manager does with its own.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostFixture.h"
#include "qxgamewrapper/tracking/DesktopAnalytics.h"
#include "qxgamewrapper/tracking/IFlurryAnalytics.h"
#include "qxgamewrapper/tracking/IGoogleAnalytics.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "support/CaseName.h"

using platform::runtime::Value;
using qxgamewrapper::tracking::TrackingManager;

namespace {

const char* kTrackingId = "UA-4417-2";
const char* kApiKey = "FLK9Q2ZP";

// Both analytics clients of a device, scripted: whether each works, and one
// journal of every call in order.
class ScriptedAnalytics : public qxgamewrapper::tracking::IGoogleAnalytics,
                          public qxgamewrapper::tracking::IFlurryAnalytics {
public:
    bool supported = true;
    bool startFails = false;
    std::vector<std::string> calls;

    bool isSupported() override { return supported; }
    void sendScreenView(const std::string& id, const std::string& screen) override {
        calls.push_back("view " + id + " " + screen);
    }
    void startSession(const std::string& key) override {
        // Thrown before the journal entry, so a failed start leaves no trace in `calls` and a case
        // can expect an empty list.
        if (startFails) throw std::runtime_error("no session");
        calls.push_back("start " + key);
    }
    void logEvent(const std::string& name) override { calls.push_back("event " + name); }
    // The text after the name tells this overload from the one above: level 3 gives `event
    // levelDone {"level":3}`, where the other would leave the bare name.
    void logEvent(const std::string& name, const Value& params) override {
        calls.push_back("event " + name + " " + params.toJsonText());
    }
    void endSession() override { calls.push_back("end"); }
};

class TrackingTest : public HostFixture {
protected:
    // One object is handed over in both roles, so calls to either client land in the same vector
    // and their relative order can be compared.
    std::shared_ptr<ScriptedAnalytics> device = std::make_shared<ScriptedAnalytics>();

    void settings(bool google, bool flurry) {
        std::string texts;
        if (google) texts += std::string(R"(<text lang="ana">)") + kTrackingId + "</text>";
        if (flurry) texts += std::string(R"(<text lang="flr">)") + kApiKey + "</text>";
        qxgamewrapper::ALSettings::loadXML("<application><id>app.one</id><description>" + texts +
                                           "</description></application>");
    }
    // Settings and clients have to be in place before getInstance, because the choice of clients
    // is made when the manager is made and then kept.
    std::shared_ptr<TrackingManager> start(bool google, bool flurry) {
        settings(google, flurry);
        TrackingManager::setDeviceClients({device, device});
        return TrackingManager::getInstance();
    }
    size_t debugCount(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : debugLines) n += l.find(text) != std::string::npos;
        return n;
    }
    // The tracking id shows once, in the line that says it was found; the
    // Flurry key never.
    void expectOnlyTheTrackingIdInDebug(bool google) const {
        // The two counts work together: if one line holds the id and one line holds the found
        // message with the id, they are the same line, so no other line carries it.
        EXPECT_EQ(debugCount(kTrackingId), google ? 1u : 0u);
        EXPECT_EQ(debugCount(std::string("Google-Analytics tracking code was found:") + kTrackingId), google ? 1u : 0u);
        EXPECT_EQ(debugCount(kApiKey), 0u);
    }
};

// The first four flags are what the test sets up, the rest what it expects. `calls` is the whole
// journal after start-up; isSupported writes no entry, so an unsupported device still gives an
// empty list.
struct StartCase {
    bool google, flurry, supported, startFails;
    bool useGoogle, useFlurry;
    std::vector<std::string> calls;
    const char* line;  // one debug line the start-up writes
};

class TrackingStartTest : public TrackingTest, public testing::WithParamInterface<StartCase> {};

}  // namespace

TEST_P(TrackingStartTest, SettingsAndDeviceDecideWhichClientsRun) {
    const auto& c = GetParam();
    device->supported = c.supported;
    device->startFails = c.startFails;
    auto manager = start(c.google, c.flurry);
    EXPECT_EQ(manager->useGoogle(), c.useGoogle);
    EXPECT_EQ(manager->useFlurry(), c.useFlurry);
    EXPECT_EQ(device->calls, c.calls);
    EXPECT_EQ(debugCount(c.line), 1u);
    EXPECT_EQ(debugCount("Checking if we should create Flurry Tracking"), 1u);
    expectOnlyTheTrackingIdInDebug(c.google);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, TrackingStartTest,
    testing::Values(
        StartCase{false, false, true, false, false, false, {}, "Checking if we should create Google Analytic Tracking"},
        StartCase{true, false, true, false, true, false, {std::string("view ") + kTrackingId + " GameLaunch"},
                  "Google-Analytics is supported.  Creating instance and logging GameLaunch."},
        StartCase{true, false, false, false, false, false, {}, "No supported.  Most likely extension is not enabled."},
        StartCase{false, true, true, false, false, true, {std::string("start ") + kApiKey}, "Flurry init complete."},
        StartCase{false, true, true, true, false, false, {}, "Problem setting up flurry."},
        StartCase{true, true, true, false, true, true,
                  {std::string("view ") + kTrackingId + " GameLaunch", std::string("start ") + kApiKey},
                  "Checking if its supported."}),
    [](const testing::TestParamInfo<StartCase>& i) {
        // Built from the inputs alone, which differ from row to row, so the names stay unique; the
        // fifth row becomes `no_ana_flr_supported_start_fails`.
        const auto& c = i.param;
        return caseName(c.google ? "ana" : "no_ana", c.flurry ? "flr" : "no_flr", c.supported ? "supported" : "unsupported",
                        c.startFails ? "start_fails" : "starts");
    });

TEST_F(TrackingTest, EachReportGoesToFlurryFirstThenAsAScreenView) {
    start(true, true);
    // Drops the GameLaunch view and the session start, leaving just the reports to compare.
    device->calls.clear();
    TrackingManager::trackCustomEvent("AdCalled-admob");
    TrackingManager::trackCustomEventWithParams("levelDone", Value(platform::runtime::ValueObject{{"level", 3}}));
    // A null Value must reach Flurry through the overload without parameters, as the expected
    // entry has nothing after the name.
    TrackingManager::trackCustomEventWithParams("noParams", Value());
    TrackingManager::trackCustomEvent("rewardStats-mediabrix-fail-unsupported-type: flex");
    const std::string view = std::string("view ") + kTrackingId + " ";
    EXPECT_EQ(device->calls, (std::vector<std::string>{
                                 "event AdCalled-admob", view + "AdCalled-admob",
                                 R"(event levelDone {"level":3})", view + "levelDone",
                                 "event noParams", view + "noParams",
                                 "event rewardStats-mediabrix-fail-unsupported-type: flex",
                                 view + "rewardStats-mediabrix-fail-unsupported-type: flex",
                             }));
    EXPECT_EQ(debugCount("TrackingManager: AdCalled-admob"), 1u);
    EXPECT_EQ(debugCount("TrackingManager:: trackCustomEventWithParams - levelDone"), 1u);
}

TEST_F(TrackingTest, WithBothClientsOffAReportOnlyWritesItsLine) {
    start(false, false);
    TrackingManager::trackCustomEvent("GameDeactivate");
    TrackingManager::endSession();
    EXPECT_TRUE(device->calls.empty());
    EXPECT_EQ(debugCount("TrackingManager: GameDeactivate"), 1u);
}

TEST_F(TrackingTest, UnsupportedScreenViewsStayOffForTheRun) {
    device->supported = false;
    start(true, false);
    device->supported = true;  // a later answer changes nothing
    TrackingManager::trackCustomEvent("GameQuit");
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(TrackingTest, EndSessionEndsOnlyAStartedSession) {
    start(true, true);
    device->calls.clear();
    TrackingManager::endSession();
    // Just one entry: the end goes to Flurry alone, with no screen view although Google is running
    // too.
    EXPECT_EQ(device->calls, std::vector<std::string>{"end"});
}

TEST_F(TrackingTest, ReportBeforeStartUpMakesTheManagerOnce) {
    // No getInstance here, so the first report has to make the manager. A single start entry ahead
    // of both events shows that the second report reused it, and no views appear because the
    // settings hold no tracking id.
    settings(false, true);
    TrackingManager::setDeviceClients({device, device});
    TrackingManager::trackCustomEvent("GameDeactivate");
    TrackingManager::trackCustomEvent("GameQuit");
    EXPECT_EQ(device->calls,
              (std::vector<std::string>{std::string("start ") + kApiKey, "event GameDeactivate", "event GameQuit"}));
    EXPECT_EQ(TrackingManager::getInstance(), TrackingManager::getInstance());
}

TEST_F(TrackingTest, ThisDesktopRecordsNothingAndLogsNoKey) {
    // setDeviceClients is not called, so the manager uses its own clients: one reports no support
    // and the other fails to start.
    settings(true, true);
    auto manager = TrackingManager::getInstance();
    EXPECT_FALSE(manager->useGoogle());
    EXPECT_FALSE(manager->useFlurry());
    EXPECT_EQ(debugCount("No supported.  Most likely extension is not enabled."), 1u);
    EXPECT_EQ(debugCount("Problem setting up flurry."), 1u);
    TrackingManager::trackCustomEvent("GameLaunch");
    TrackingManager::endSession();
    expectOnlyTheTrackingIdInDebug(true);
}
