#include "qxgamewrapper/gameservices/GooglePlayGameService.h"

#include <algorithm>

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
    if (client_) client_->setEvents({});
}

std::optional<std::string> GooglePlayGameService::googleId(const std::string& gameId) {
    return ALSettings::getSubSetting("goo", gameId);
}

void GooglePlayGameService::initialize() {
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
    supported_ = true;
    IGooglePlayGamesClient::Events events;
    events.signInSucceeded = [this] { onSignedIn(); };
    // The player may sign in at the next request; the provider stays usable.
    events.signInFailed = [] { debug("something went wrong signing into GooglePlay Services."); };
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

bool GooglePlayGameService::readyForPlayer(const std::string& what) {
    if (!supported_) {
        debug(what + kNotSupported);
        return false;
    }
    if (!signedIn()) {
        // Nothing is shown; the player asks again once signed in.
        client_->signIn();
        return false;
    }
    return true;
}

std::optional<std::string> GooglePlayGameService::mapped(const std::string& gameId, const std::string& what) {
    auto id = googleId(gameId);
    if (!id || id->empty()) {
        debug(what + " of:" + gameId + " has no Google id in the settings; not passed on.");
        return std::nullopt;
    }
    return id;
}

void GooglePlayGameService::onSignedIn() {
    debug("player signed in – ready to use google games services!");
    std::map<std::string, double> scores;
    scores.swap(pendingScores_);
    std::vector<std::string> achievements;
    achievements.swap(pendingAchievements_);
    for (const auto& [board, score] : scores) {
        debug("GooglePlayGameServices:  Submitting the kept score of:" + numberText(score));
        client_->submitScore(board, score);
    }
    for (const auto& achievement : achievements) {
        debug("GooglePlayGameServices:  Granting a kept achievement");
        client_->unlockAchievement(achievement);
    }
}

void GooglePlayGameService::receiveGameState(const std::string& gameState) {
    if (gameState == "main_menu") initialize();
}

void GooglePlayGameService::displayScoreboard(const std::string& scoreboardId) {
    debug("Showing Leaderboard:" + scoreboardId);
    if (!readyForPlayer("DisplayScoreboard")) return;
    auto id = mapped(scoreboardId, "leaderboardId");
    if (!id) return;
    debug("Showing leaderboardId of:" + scoreboardId + " on google.");
    client_->showLeaderboard(*id);
}

void GooglePlayGameService::submitScore(const std::string& scoreboardId, double score, const std::string&) {
    auto id = mapped(scoreboardId, "leaderboardId");
    if (!id) return;
    debug("Score of:" + numberText(score) + " leaderboardId of:" + scoreboardId + " on google.");
    if (!supported_) {
        debug(std::string("Submit Score") + kNotSupported);
        return;
    }
    if (!signedIn()) {
        debug("Submit Score, but GooglePlay service not signed in; kept until the player signs in");
        auto [it, added] = pendingScores_.emplace(*id, score);
        if (!added && !(it->second >= score)) it->second = score;
        client_->signIn();
        return;
    }
    client_->submitScore(*id, score);
    debug("GooglePlayGameServices:  Score submitted");
}

void GooglePlayGameService::displayAchievements() {
    if (readyForPlayer("DisplayAchievements")) client_->showAchievements();
}

void GooglePlayGameService::grantAchievement(const std::string& achievementId) {
    if (!supported_) {
        debug(std::string("Grant Achievement") + kNotSupported);
        return;
    }
    auto id = mapped(achievementId, "AchievementId");
    if (!id) return;
    debug("AchievementId of:" + achievementId + " on google.");
    if (!signedIn()) {
        // A grant is no request of the player's: it waits for a sign-in
        // without asking for one.
        debug("Grant Achievement, but GooglePlay service not signed in; kept until the player signs in");
        if (std::find(pendingAchievements_.begin(), pendingAchievements_.end(), *id) == pendingAchievements_.end())
            pendingAchievements_.push_back(*id);
        return;
    }
    client_->unlockAchievement(*id);
}

}  // namespace qxgamewrapper::gameservices
