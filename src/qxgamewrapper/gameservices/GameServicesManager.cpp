#include "qxgamewrapper/gameservices/GameServicesManager.h"

namespace qxgamewrapper::gameservices {

void GameServicesManager::addProvider(std::shared_ptr<IGameServicesAPI> provider) {
    if (provider) providers_.push_back(std::move(provider));
}

void GameServicesManager::displayScoreboard(const std::string& id) {
    for (auto& p : providers_) p->displayScoreboard(id);
}

void GameServicesManager::hideScoreboard() {
    for (auto& p : providers_) p->hideScoreboard();
}

void GameServicesManager::submitScore(const std::string& id, double score, const std::string& extra) {
    for (auto& p : providers_) p->submitScore(id, score, extra);
}

void GameServicesManager::displayAchievements() {
    for (auto& p : providers_) p->displayAchievements();
}

void GameServicesManager::grantAchievement(const std::string& id) {
    for (auto& p : providers_) p->grantAchievement(id);
}

bool GameServicesManager::hasAchievement(const std::string& id) {
    bool any = false;
    for (auto& p : providers_) any = p->hasAchievement(id) || any;
    return any;
}

bool GameServicesManager::disableAds() {
    bool any = false;
    for (auto& p : providers_) any = p->disableAds() || any;
    return any;
}

void GameServicesManager::receiveGameState(const std::string& state) {
    for (auto& p : providers_) p->receiveGameState(state);
}

}  // namespace qxgamewrapper::gameservices
