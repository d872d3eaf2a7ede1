/*
 * Passes each game-service call on to the registered providers in the order they were added, all
 * through one shared list. The two yes-or-no queries join the answers with a logical or, so with
 * no provider registered both give false.
 */
#include "qxgamewrapper/gameservices/GameServicesManager.h"

namespace qxgamewrapper::gameservices {

void GameServicesManager::addProvider(std::shared_ptr<IGameServicesAPI> gameService) {
    // A null is dropped here because the loops below dereference every entry unchecked. Duplicates
    // are kept: a provider added twice is called twice.
    if (gameService) activeServices_.push_back(std::move(gameService));
}

void GameServicesManager::openOverlay() {
    for (auto& p : activeServices_) p->openOverlay();
}

void GameServicesManager::displayScoreboard(const std::string& scoreboardId) {
    for (auto& p : activeServices_) p->displayScoreboard(scoreboardId);
}

void GameServicesManager::hideScoreboard() {
    for (auto& p : activeServices_) p->hideScoreboard();
}

void GameServicesManager::submitScore(const std::string& scoreboardId, double score, const std::string& extra) {
    for (auto& p : activeServices_) p->submitScore(scoreboardId, score, extra);
}

void GameServicesManager::displayAchievements() {
    for (auto& p : activeServices_) p->displayAchievements();
}

void GameServicesManager::grantAchievement(const std::string& achievementId) {
    for (auto& p : activeServices_) p->grantAchievement(achievementId);
}

bool GameServicesManager::hasAchievement(const std::string& achievementId) {
    bool any = false;
    // The call stands left of the ||, since on the right a first true would short-circuit and
    // leave later providers unasked.
    for (auto& p : activeServices_) any = p->hasAchievement(achievementId) || any;
    return any;
}

void GameServicesManager::receiveGameState(const std::string& gameState) {
    // A provider may register while a state is handed out; only those
    // present at the start of the fan-out receive it.
    const size_t count = activeServices_.size();
    // Indexed because a push_back during the call may reallocate the vector, which would
    // invalidate a range-for's iterators.
    for (size_t i = 0; i < count; ++i) activeServices_[i]->receiveGameState(gameState);
}

bool GameServicesManager::disableAds() {
    bool any = false;
    for (auto& p : activeServices_) any = p->disableAds() || any;
    return any;
}

}  // namespace qxgamewrapper::gameservices
