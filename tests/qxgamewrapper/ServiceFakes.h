/*
 * Provides fakes that write the calls they receive into a journal and answer from plain public
 * fields, so a test sets an answer, runs the code and compares the entries. Some implement a
 * service interface directly. Others derive from a manager class and override its protected hooks,
 * so their entries show what the manager's own code passed on. All share the small recording base,
 * which holds the journal by reference: the test owns the journal and must keep it alive longer
 * than the fakes.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apis/QXCoinsAPI.h"
#include "qxgamewrapper/adservices/IInterstitialAdManager.h"
#include "qxgamewrapper/adservices/IRewardAdManager.h"
#include "qxgamewrapper/adservices/InGameAd.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/quicklaunch/QuickLaunchManager.h"
#include "qxgamewrapper/retention/RetentionManager.h"
#include "qxgamewrapper/sharing/SharingManager.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"

// Recording fakes of the player, advertising and overlay services: each
// call appends "who.what(arguments)" to one journal the test shares, so a
// test sees what passed and in which order.
namespace fakes {

using Journal = std::vector<std::string>;
using platform::runtime::Value;

class Recorder {
public:
    // Keeps a reference and copies nothing, so several fakes given the same journal write into one
    // sequence and their order against each other can be compared.
    explicit Recorder(Journal& journal) : journal_(journal) {}

protected:
    // Can be const because the reference member is fixed but the vector behind it is not, which
    // lets const overrides record too.
    void record(const std::string& entry) const { journal_.push_back(entry); }

private:
    Journal& journal_;
};

// Records the calls that ask for something to happen; initialize, getName and disableAds leave no
// entry, so they can be called freely without upsetting an expected list.
class GameServices : public qxgamewrapper::gameservices::IGameServicesAPI, Recorder {
public:
    using Recorder::Recorder;
    // The answer hasAchievement gives for every id; set it before the code under test asks.
    bool achievementAnswer = false;
    void initialize() override {}
    std::string getName() const override { return "Game Service Manager"; }
    void openOverlay() override { record("gameServices.openOverlay()"); }
    void displayScoreboard(const std::string& id) override { record("gameServices.displayScoreboard(" + id + ")"); }
    void hideScoreboard() override { record("gameServices.hideScoreboard()"); }
    void submitScore(const std::string& id, double score, const std::string& extra) override {
        // The score goes through Value so that it is written in the runtime's number form and not
        // with the fixed six decimals of std::to_string.
        record("gameServices.submitScore(" + id + "," + Value(score).toText() + "," + extra + ")");
    }
    void displayAchievements() override { record("gameServices.displayAchievements()"); }
    void grantAchievement(const std::string& id) override { record("gameServices.grantAchievement(" + id + ")"); }
    bool hasAchievement(const std::string& id) override {
        // The question itself is an entry, so a test also sees how often and at which point it was
        // asked.
        record("gameServices.hasAchievement(" + id + ")");
        return achievementAnswer;
    }
    void receiveGameState(const std::string& state) override {
        record("gameServices.receiveGameState(" + state + ")");
    }
    bool disableAds() override { return false; }
};

class Interstitials : public qxgamewrapper::adservices::IInterstitialAdManager, Recorder {
public:
    using Recorder::Recorder;
    void showAd(const std::string& location, bool forced) override {
        // The flag is spelled out: showAd("gameStart", false) becomes
        // "interstitials.showAd(gameStart,not forced)".
        record("interstitials.showAd(" + location + "," + (forced ? "forced" : "not forced") + ")");
    }
    void gameEnd() override { record("interstitials.gameEnd()"); }
    void receiveGameState(const std::string& state) override {
        record("interstitials.receiveGameState(" + state + ")");
    }
    // The provider is neither kept nor named; the entry tells only that one was handed over.
    void includeAdProvider(std::shared_ptr<qxgamewrapper::adservices::AdNetworkBase>) override {
        record("interstitials.includeAdProvider()");
    }
    void showBackupAd() override { record("interstitials.showBackupAd()"); }
};

class Rewards : public qxgamewrapper::adservices::IRewardAdManager, Recorder {
public:
    using Recorder::Recorder;
    // Answers both forms of the availability question, with and without a filter; true unless the
    // test changes it.
    bool available = true;
    // Functions have no text worth comparing, so only their presence is written, and null becomes
    // "none". Null is tested first, and other values use their own text. It is public and static
    // because the coins fake uses it for its callbacks.
    static std::string text(const Value& v) { return v.isNull() ? "none" : v.isFunction() ? "function" : v.toText(); }
    bool isRewardedVideoAvailable(const std::string& t, const std::string& title, const std::string& offer,
                                  const std::string& confirmation) override {
        // Empty arguments keep their commas: type "coins" with three empty texts gives
        // "rewards.isRewardedVideoAvailable(coins,,,)".
        record("rewards.isRewardedVideoAvailable(" + t + "," + title + "," + offer + "," + confirmation + ")");
        return available;
    }
    bool isRewardedVideoAvailableFiltered(const std::string& t, const Value& filter) override {
        record("rewards.isRewardedVideoAvailableFiltered(" + t + "," + text(filter) + ")");
        return available;
    }
    void requestRewardedVideo() override { record("rewards.requestRewardedVideo()"); }
    void requestRewardedVideoFiltered(const std::string& t, const Value& filter) override {
        record("rewards.requestRewardedVideoFiltered(" + t + "," + text(filter) + ")");
    }
    void supplyRewardUI(const Value& f) override { record("rewards.supplyRewardUI(" + text(f) + ")"); }
    // Starts from a std::string because two character literals cannot be joined with +.
    void customOptIn(bool answer) override { record(std::string("rewards.customOptIn(") + (answer ? "true" : "false") + ")"); }
    void customOptInFiltered(bool answer, const Value& filter) override {
        record(std::string("rewards.customOptInFiltered(") + (answer ? "true" : "false") + "," + text(filter) + ")");
    }
    void listenForCurrencyEvent(const Value& f) override { record("rewards.listenForCurrencyEvent(" + text(f) + ")"); }
    void showCurrencyOffer() override { record("rewards.showCurrencyOffer()"); }
    void changeMediabrixZone(const std::string& placement, const std::string& title, const std::string& body,
                             bool customUI, const std::string& zone) override {
        record("rewards.changeMediabrixZone(" + placement + "," + title + "," + body + "," +
               (customUI ? "true" : "false") + "," + zone + ")");
    }
    void pause() override { record("rewards.pause()"); }
    void resume() override { record("rewards.resume()"); }
    // Carries the prefix "partnerRewards" unlike the other entries of this class, so a filter on
    // "rewards." does not find it.
    void reportGameState(const std::string& state) override { record("partnerRewards.reportGameState(" + state + ")"); }
    void includeAdProvider(std::shared_ptr<qxgamewrapper::adservices::AdNetworkBase>) override {
        record("rewards.includeAdProvider()");
    }
    void videoSuccess() override { record("rewards.videoSuccess()"); }
    void videoFail() override { record("rewards.videoFail()"); }
    void notifyModule(const std::string& message) override { record("rewards.notifyModule(" + message + ")"); }
};

// The hook is protected, so an entry appears when OverlayManager itself decides to check a
// location, not when a test calls the fake directly.
class Overlays : public qxgamewrapper::overlays::OverlayManager, Recorder {
public:
    using Recorder::Recorder;

protected:
    void checkLocation(const std::string& location) override { record("overlays.check(" + location + ")"); }
};

class Retention : public qxgamewrapper::retention::RetentionManager, Recorder {
public:
    using Recorder::Recorder;

protected:
    // The entry is named receiveGameState although the hook is gameState; expected lists must use
    // the journal's word.
    void gameState(const std::string& state) override { record("retention.receiveGameState(" + state + ")"); }
};

class QuickLaunch : public qxgamewrapper::quicklaunch::QuickLaunchManager, Recorder {
public:
    using Recorder::Recorder;

protected:
    // Written as "check", so a state that reaches quick launch can be told from the retention
    // entry for the same state.
    void gameState(const std::string& state) override { record("quickLaunch.check(" + state + ")"); }
};

class Sharing : public qxgamewrapper::sharing::SharingManager, Recorder {
public:
    using Recorder::Recorder;

protected:
    void image(const Value& picture, const std::string& title, const std::string& message) override {
        record("sharing.shareImage(" + picture.toText("none") + "," + title + "," + message + ")");
    }
    void text(const std::string& title, const std::string& message) override {
        record("sharing.shareText(" + title + "," + message + ")");
    }
};

class Tracking : public qxgamewrapper::tracking::TrackingManager, Recorder {
public:
    using Recorder::Recorder;

protected:
    void event(const std::string& name, const Value& parameters) override {
        // Parameters are written as JSON, so their names and values can be compared and not just
        // the fact that some were passed.
        record("tracking.event(" + name + "," + parameters.toJsonText() + ")");
    }
};

// Records requests to the coin service without carrying them out: no balance is kept and neither
// result callback is run. The log-in state is a plain field, so recording a log-in does not change
// it.
class Coins : public apis::QXCoinsAPI, Recorder {
public:
    using Recorder::Recorder;
    bool loggedInAnswer = false;
    // The service's after-login callback, as a log-in would call it.
    void authenticate() {
        // Does nothing while no callback is set. It leaves loggedInAnswer alone, so a test that
        // needs the logged-in state must set that as well.
        if (onAuth) onAuth();
    }

protected:
    void schemas() override { record("coins.getCurrencySchemas()"); }
    void login(const std::string& deviceId, int64_t gameId) override {
        record("coins.loginFromDevice(" + deviceId + "," + std::to_string(gameId) + ")");
    }
    void appInstall(const std::string& appId) override { record("coins.grantAppInstall(" + appId + ")"); }
    // One hook serves both directions, and the flag picks the entry's name. A grant of 50 "gold"
    // for "win" at "level" without callbacks gives
    // "coins.grantCurrency(gold,50,win,level,none,none)".
    void transfer(bool grant, const std::string& currency, int64_t amount, const std::string& reason,
                  const std::string& trigger, const Value& onSuccess, const Value& onFailed) override {
        record(std::string("coins.") + (grant ? "grantCurrency(" : "spendCurrency(") + currency + "," +
               std::to_string(amount) + "," + reason + "," + trigger + "," + Rewards::text(onSuccess) + "," +
               Rewards::text(onFailed) + ")");
    }
    bool isLoggedIn() const override { return loggedInAnswer; }
    std::string name() const override { return "ada"; }
};

class AdBox : public qxgamewrapper::adservices::InGameAd, Recorder {
public:
    // Has its own constructor because the number goes into every entry: box 2 writes
    // "box2.showAd()", which keeps several boxes apart in one journal.
    AdBox(Journal& journal, int number) : Recorder(journal), number_(std::to_string(number)) {}
    void loadAndShowAd(double x, double y) override {
        record("box" + number_ + ".loadAndShowAd(" + Value(x).toText() + "," + Value(y).toText() + ")");
    }
    void showNextAd() override { record("box" + number_ + ".showNextAd()"); }
    void shutdownAd() override { record("box" + number_ + ".shutdownAd()"); }
    void hideAd() override { record("box" + number_ + ".hideAd()"); }
    void showAd() override { record("box" + number_ + ".showAd()"); }

private:
    std::string number_;
};

class URLHandler : public qxgamewrapper::urlHandlers::IURLHandler, Recorder {
public:
    using Recorder::Recorder;
    void handleURL(const qxgamewrapper::urlHandlers::SimpleURL& url) override {
        // Writes the address in its text form, so a test compares the parsed result and needs no
        // access to the object.
        record("urlHandler.handleURL(" + url.toString() + ")");
    }
};

}  // namespace fakes
