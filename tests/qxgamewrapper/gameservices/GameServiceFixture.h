/*
 * Supplies the scripted clients and the common fixture for the game service provider tests. A
 * provider under test calls a scripted client, which writes the call as text into a journal owned
 * by the fixture; in the other direction, a test fires the client's events to play the device's
 * part. The fixture also feeds host settings in as XML, captures debug lines and builds the host
 * object, whose module messages land in the same journal. Because these share one journal, a test
 * can compare the order of client calls and module messages.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../ServiceFakes.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Sprite.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/gameservices/GameServiceHost.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"
#include "qxgamewrapper/gameservices/IGameCircleClient.h"
#include "qxgamewrapper/gameservices/IGooglePlayGamesClient.h"
#include "qxgamewrapper/gameservices/ISessionMClient.h"
#include "qxgamewrapper/gameservices/StoreButton.h"
#include "support/services/ServiceFixture.h"
#include "support/services/ServiceLoop.h"

namespace gameservices_test {

using fakes::Journal;
using platform::runtime::Value;

inline std::string number(double d) { return Value(d).toText(); }

// A SessionM client scripted by the test: its answers are fields, its
// events are fired through `events`, its calls go to the journal.
class ScriptedSessionM : public qxgamewrapper::gameservices::ISessionMClient {
public:
    explicit ScriptedSessionM(Journal& journal) : journal_(journal) {}
    Events events;
    // Starts filled, so a test that needs a client without a user has to reset it.
    std::optional<User> userRecord = User{3, 120};
    std::optional<Achievement> waiting;
    bool badgeDue = true;

    // The events arrive from the service under test, so the service must have been created before
    // a test fires one.
    void setEvents(Events e) override { events = std::move(e); }
    void startSession(const std::string& id) override { journal_.push_back("sessionM.startSession(" + id + ")"); }
    std::string sdkVersion() override { return "2.1"; }
    std::optional<User> user() override { return userRecord; }
    std::optional<Achievement> unclaimedAchievement() override { return waiting; }
    bool shouldDisplayRewardsBadge() override { return badgeDue; }
    void logAction(const std::string& a) override { journal_.push_back("sessionM.logAction(" + a + ")"); }
    void presentActivity(const std::string& a) override { journal_.push_back("sessionM.presentActivity(" + a + ")"); }

private:
    Journal& journal_;
};

class ScriptedGooglePlay : public qxgamewrapper::gameservices::IGooglePlayGamesClient {
public:
    explicit ScriptedGooglePlay(Journal& journal) : journal_(journal) {}
    Events events;
    bool signedIn = false;

    // The device's answer to the last sign-in.
    void signInSucceeds() {
        // The flag changes before the event fires, so a handler that asks isSignedIn() already
        // gets the new answer.
        signedIn = true;
        events.signInSucceeded();
    }
    void signInFails() {
        signedIn = false;
        events.signInFailed();
    }

    void setEvents(Events e) override { events = std::move(e); }
    // Only records the request. The sign-in stays open until the test calls signInSucceeds() or
    // signInFails(), which lets it act in between.
    void signIn() override { journal_.push_back("google.signIn()"); }
    bool isSignedIn() override { return signedIn; }
    void showLeaderboard(const std::string& id) override { journal_.push_back("google.showLeaderboard(" + id + ")"); }
    void submitScore(const std::string& id, double score) override {
        journal_.push_back("google.submitScore(" + id + "," + number(score) + ")");
    }
    void showAchievements() override { journal_.push_back("google.showAchievements()"); }
    void unlockAchievement(const std::string& id) override { journal_.push_back("google.unlock(" + id + ")"); }

private:
    Journal& journal_;
};

class ScriptedGameCircle : public qxgamewrapper::gameservices::IGameCircleClient {
public:
    explicit ScriptedGameCircle(Journal& journal) : journal_(journal) {}
    Events events;

    void setEvents(Events e) override { events = std::move(e); }
    void showLeaderboards() override { journal_.push_back("gameCircle.showLeaderboards()"); }
    void showAchievements() override { journal_.push_back("gameCircle.showAchievements()"); }
    // The score is an integer here, so std::to_string adds no decimals and number() is not needed.
    void submitScore(const std::string& id, int64_t score) override {
        journal_.push_back("gameCircle.submitScore(" + id + "," + std::to_string(score) + ")");
    }
    void updateAchievement(const std::string& id, double percent) override {
        journal_.push_back("gameCircle.updateAchievement(" + id + "," + number(percent) + ")");
    }

private:
    Journal& journal_;
};

// A provider test: host settings from description texts, a stage stand-in,
// a manual-clock loop for timers, the debug lines and one journal of what
// reached the clients, the module and the interstitial manager.
class GameServiceFixture : public testsupport::ServiceFixture {
protected:
    testsupport::ServiceLoop loop;
    // Declared before interstitials, which takes a reference to it during member initialisation.
    // Clients in derived fixtures hold such a reference too, so the journal has to outlive their
    // last call.
    Journal journal;
    std::vector<std::string> debugLines;
    std::shared_ptr<platform::runtime::Sprite> stage = std::make_shared<platform::runtime::Sprite>();
    std::shared_ptr<fakes::Interstitials> interstitials = std::make_shared<fakes::Interstitials>(journal);
    qxgamewrapper::gameservices::GameServicesManager manager;

    void SetUp() override {
        ServiceFixture::SetUp();
        // The host's font, for the store buttons.
        platform::runtime::FileStorage::setApplicationDirectory(QX_APP_DIR);
        // The writer captures this fixture, so the previous one is kept and put back in
        // TearDown(); otherwise later debug lines would go to a destroyed object.
        previousWriter_ =
            qxgamewrapper::HostDebug::setWriter([this](const std::string& line) { debugLines.push_back(line); });
        // Loads an empty description, so each test begins without provider settings until it calls
        // settings() itself.
        settings(Texts{});
    }
    void TearDown() override {
        qxgamewrapper::HostDebug::setWriter(previousWriter_);
        qxgamewrapper::ALSettings::reset();
        ServiceFixture::TearDown();
    }

    using Texts = std::vector<std::pair<std::string, std::string>>;
    // Host settings: key and value pairs.
    void settings(const Texts& texts) {
        // Each pair becomes one text element, for example <text lang="agc">achievements</text>.
        // Keys and values are inserted as they are, so they must not contain XML markup
        // characters.
        std::string xml = "<application><id>tests.games</id><versionNumber>1.0.0</versionNumber><description>";
        for (const auto& [key, value] : texts) xml += "<text lang=\"" + key + "\">" + value + "</text>";
        ASSERT_TRUE(qxgamewrapper::ALSettings::loadXML(xml + "</description></application>"));
    }

    qxgamewrapper::gameservices::GameServiceHost host() {
        // The host object borrows the fixture: stage is a raw pointer and both callbacks capture
        // this. It must therefore not be used after the fixture is gone.
        qxgamewrapper::gameservices::GameServiceHost h;
        h.stage = stage.get();
        h.notifyGame = [this](const std::string& m) { journal.push_back("module(" + m + ")"); };
        h.interstitialAdManager = [this]() -> std::shared_ptr<qxgamewrapper::adservices::IInterstitialAdManager> {
            return interstitials;
        };
        return h;
    }

    static void click(qxgamewrapper::gameservices::StoreButton& button) {
        platform::runtime::MouseEvent click(platform::runtime::MouseEvent::kClick);
        // Dispatches the event on the button's view, so the click takes the listener path instead
        // of calling a handler directly.
        button.view()->dispatchEvent(click);
    }

    size_t count(const std::string& entry) const { return std::count(journal.begin(), journal.end(), entry); }
    // Matches a complete line, unlike neverLogged(), which looks for the text anywhere inside a
    // line. A partial text passed here would not be found.
    bool logged(const std::string& line) const {
        return std::find(debugLines.begin(), debugLines.end(), line) != debugLines.end();
    }
    // No debug line holds the text.
    bool neverLogged(const std::string& text) const {
        return std::none_of(debugLines.begin(), debugLines.end(),
                            [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // Returns the entries so far and leaves the journal empty, so the next check sees only what
    // follows. Swapping the contents keeps the journal object itself in place, which the clients
    // refer to.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

private:
    qxgamewrapper::HostDebug::Writer previousWriter_;
};

}  // namespace gameservices_test
