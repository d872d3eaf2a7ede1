/*
 * Turns the game's scoreboard and achievement calls into requests to the Google Play Games client,
 * translating ids through the "goo" setting. The constructor runs initialize, which makes the
 * client, installs its events and starts a sign-in, so create registers a provider whose start
 * attempt is already made. Leaderboard and score calls pass readyToServe and then passedOn, while
 * achievement calls test supported_ instead of the sign-in state. The outcome of a score comes
 * back through the client's events, which send the host a message.
 */
#include "qxgamewrapper/gameservices/GooglePlayGameService.h"

#include "platform/runtime/Value.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"

namespace qxgamewrapper::gameservices {

namespace {
void debug(const std::string& line) { HostDebug::textDebug(line); }
std::string numberText(double d) { return platform::runtime::Value(d).toText(); }
constexpr const char* kNotSupported = ", but GooglePlay service is not supported";
}  // namespace

std::shared_ptr<GooglePlayGameService> GooglePlayGameService::create(const GameServiceHost& host, const Device& device,
                                                                     GameServicesManager& manager) {
    auto service = std::make_shared<GooglePlayGameService>(host, device);
    manager.addProvider(service);
    return service;
}

GooglePlayGameService::GooglePlayGameService(GameServiceHost host, Device device)
    : host_(std::move(host)), device_(std::move(device)) {
    debug("Creating GooglePlay Game Service");
    initialize();
}

GooglePlayGameService::~GooglePlayGameService() {
    // The events capture this, and the client is shared and may outlive the service, so they are
    // replaced with empty ones before the object goes.
    if (client_) client_->setEvents({});
}

std::optional<std::string> GooglePlayGameService::googleId(const std::string& gameId) {
    return ALSettings::getSubSetting("goo", gameId);
}

void GooglePlayGameService::initialize() {
    // The flag is set before the device is asked, so there is one attempt per object: the
    // constructor makes it, and the call at "main_menu" returns here, even after an unsupported
    // device.
    if (initialized_) return;
    initialized_ = true;
    if (device_.supported && device_.supported()) {
        debug("Initializing Google Game Service");
        client_ = device_.createClient ? device_.createClient() : nullptr;
    }
    if (!client_) {
        debug("GooglePlay Service Not Supported");
        return;
    }
    debug("Done");
    // Set before signIn below: should the client report a failure from inside that call,
    // signInFailed clears the flag and nothing afterwards overwrites it. From here on supported_
    // being true also implies that client_ is set.
    supported_ = true;
    IGooglePlayGamesClient::Events events;
    events.signInSucceeded = [] { debug("player signed in – ready to use google games services!"); };
    // Nothing sets supported_ back to true, as signInSucceeded only writes a line. After one
    // failure achievement calls are refused, while a signed-out leaderboard or score request still
    // starts another sign-in.
    events.signInFailed = [this] {
        debug("something went wrong signing into GooglePlay Services.");
        supported_ = false;
    };
    events.scoreSubmitted = [this] {
        debug("GooglePlayGameServices::onScoreSuccess");
        if (host_.notifyGame) host_.notifyGame("qxScoreSubmitSuccess");
    };
    events.scoreSubmitFailed = [this] {
        debug("GooglePlayGameServices::onScoreFailed");
        if (host_.notifyGame) host_.notifyGame("qxScoreSubmitFailed");
    };
    client_->setEvents(std::move(events));
    client_->signIn();
}

bool GooglePlayGameService::signedIn() { return client_ && client_->isSignedIn(); }

std::string GooglePlayGameService::shown(const std::optional<std::string>& googleId) {
    return googleId && !googleId->empty() ? *googleId : "null";
}

bool GooglePlayGameService::passedOn(const std::optional<std::string>& googleId, const std::string& gameId,
                                     const std::string& what) {
    // A setting with an empty value counts as no pair, just as in shown. A true result guarantees
    // that the optional holds a value, so callers may dereference it.
    if (googleId && !googleId->empty()) return true;
    debug(what + " of:" + gameId + " has no Google id in the settings; not passed on.");
    return false;
}

bool GooglePlayGameService::readyToServe(const std::string& what, const std::string& signedOutLine) {
    if (!client_) {
        debug(what + kNotSupported);
        return false;
    }
    // Tested before supported_, so a signed-out player gets a new sign-in even after an earlier
    // failure. The current request is still refused, whatever signIn leads to.
    if (!signedIn()) {
        if (!signedOutLine.empty()) debug(signedOutLine);
        client_->signIn();
        return false;
    }
    if (!supported_) {
        debug(what + kNotSupported);
        return false;
    }
    return true;
}

void GooglePlayGameService::receiveGameState(const std::string& gameState) {
    if (gameState == "main_menu") initialize();
}

void GooglePlayGameService::displayScoreboard(const std::string& scoreboardId) {
    debug("Showing Leaderboard:" + scoreboardId);
    // Signed out, nothing is shown; the player asks again once signed in.
    if (!readyToServe("DisplayScoreboard", "")) return;
    const auto id = googleId(scoreboardId);
    debug("Showing leaderboardId of:" + scoreboardId + " which maps to:" + shown(id) + " on google.");
    if (passedOn(id, scoreboardId, "leaderboardId")) client_->showLeaderboard(*id);
}

void GooglePlayGameService::submitScore(const std::string& scoreboardId, double score, const std::string&) {
    const auto id = googleId(scoreboardId);
    // Written before the readiness test, so the log shows the score and its mapping even when the
    // score is then dropped.
    debug("Score of:" + numberText(score) + " leaderboardId of:" + scoreboardId + " which maps to:" + shown(id) +
          " on google.");
    // Signed out, the score is dropped; the sign-in serves the next one.
    if (!readyToServe("Submit Score", "Submit Score, but GooglePlay service not signed in")) return;
    if (!passedOn(id, scoreboardId, "leaderboardId")) return;
    client_->submitScore(*id, score);
    debug("GooglePlayGameServices:  Score submitted");
}

void GooglePlayGameService::displayAchievements() {
    // This test also covers a null client_, because supported_ becomes true only once a client
    // exists.
    if (!supported_) {
        debug(std::string("DisplayAchievements") + kNotSupported);
        return;
    }
    client_->showAchievements();
}

void GooglePlayGameService::grantAchievement(const std::string& achievementId) {
    if (!supported_) {
        debug(std::string("Grant Achievement") + kNotSupported);
        return;
    }
    const auto id = googleId(achievementId);
    debug("AchievementId of:" + achievementId + " which maps to:" + shown(id) + " on google.");
    if (passedOn(id, achievementId, "AchievementId")) client_->unlockAchievement(*id);
}

}  // namespace qxgamewrapper::gameservices
