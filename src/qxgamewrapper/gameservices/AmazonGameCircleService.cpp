/*
 * Passes score and achievement calls on to a GameCircle client made by a factory. The "agc"
 * setting decides which features are requested when the constructor asks the factory for the
 * client. Without a client the service still exists and its calls do nothing. The calls test only
 * for the client, not for the feature flags.
 */
#include "qxgamewrapper/gameservices/AmazonGameCircleService.h"

#include <cmath>
#include <limits>

#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"

namespace qxgamewrapper::gameservices {

namespace {

void debug(const std::string& line) { HostDebug::textDebug(line); }

// A score as a whole number, cut towards zero; what is no number counts 0.
int64_t wholeScore(double score) {
    // Must come first: every comparison with NaN is false, so it would pass both limits and reach
    // the cast.
    if (std::isnan(score)) return 0;
    // Casting a double outside the int64_t range is undefined, so the limits sit a little inside
    // it. 12.9 gives 12, -3.7 gives -3, and 1e19 gives the largest value.
    if (score >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (score <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(score));
}

}  // namespace

std::shared_ptr<AmazonGameCircleService> AmazonGameCircleService::create(ClientFactory createClient,
                                                                         GameServicesManager& manager) {
    auto service = std::make_shared<AmazonGameCircleService>(std::move(createClient));
    manager.addProvider(service);
    return service;
}

AmazonGameCircleService::AmazonGameCircleService(ClientFactory createClient) : createClient_(std::move(createClient)) {
    // The words are searched for anywhere in the text and in any letter case, so separators do not
    // matter: "Achievements;WhisperSync" turns on two features. A missing setting turns on none.
    const std::string words = TextTools::toLower(ALSettings::getSetting("agc").value_or(""));
    hasAchievements_ = words.find("achievements") != std::string::npos;
    hasLeaderboards_ = words.find("leaderboards") != std::string::npos;
    hasWhispersync_ = words.find("whispersync") != std::string::npos;
    initialize();
}

AmazonGameCircleService::~AmazonGameCircleService() {
    // The client may be held elsewhere too, so its handlers are replaced by empty ones before the
    // service goes.
    if (client_) client_->setEvents({});
}

std::vector<std::string> AmazonGameCircleService::features() const {
    std::vector<std::string> list;
    if (hasAchievements_) list.push_back("Achievements");
    if (hasLeaderboards_) list.push_back("Leaderboards");
    if (hasWhispersync_) list.push_back("Whispersync");
    return list;
}

void AmazonGameCircleService::initialize() {
    const auto list = features();
    std::string joined;
    // The comma goes before each name but the first, giving "Achievements,Whispersync" for those
    // two.
    for (const auto& f : list) joined += (joined.empty() ? "" : ",") + f;
    debug("Creating game circle with features:" + joined);
    client_ = createClient_ ? createClient_(list) : nullptr;
    if (!client_) {
        debug("Gamecircle is not on this device.");
        return;
    }
    IGameCircleClient::Events events;
    events.serviceReady = [](const std::string& text) {
        debug("Gamecircle is ready to be used.");
        debug(text);
    };
    events.serviceNotReady = [](const std::string& text) {
        debug("Gamecircle NOT READY");
        debug(text);
    };
    client_->setEvents(std::move(events));
}

void AmazonGameCircleService::displayScoreboard(const std::string& scoreboardId) {
    debug("Showing Leaderboard:" + scoreboardId);
    // The client call takes no id, so the scoreboard asked for appears only in the debug line.
    if (client_) client_->showLeaderboards();
}

void AmazonGameCircleService::submitScore(const std::string& scoreboardId, double score, const std::string&) {
    // The third argument is ignored, and the fraction of the score is dropped before sending.
    if (client_) client_->submitScore(scoreboardId, wholeScore(score));
}

void AmazonGameCircleService::displayAchievements() {
    if (client_) client_->showAchievements();
}

void AmazonGameCircleService::grantAchievement(const std::string& achievementId) {
    if (client_) client_->updateAchievement(achievementId, 100);
}

}  // namespace qxgamewrapper::gameservices
