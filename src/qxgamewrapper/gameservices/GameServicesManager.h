#pragma once

#include <memory>
#include <vector>

#include "qxgamewrapper/gameservices/IGameServicesAPI.h"

namespace qxgamewrapper::gameservices {

// Every call to every registered provider, in registration order, so the
// host and the advert mediation never need to know which providers are
// present. Providers register themselves as the last step of their start.
class GameServicesManager : public IGameServicesAPI {
public:
    void addProvider(std::shared_ptr<IGameServicesAPI> gameService);
    const std::vector<std::shared_ptr<IGameServicesAPI>>& activeServices() const { return activeServices_; }

    // Each provider starts itself when it is made.
    void initialize() override {}
    std::string getName() const override { return "Game Service Manager"; }
    void openOverlay() override;
    void displayScoreboard(const std::string& scoreboardId) override;
    void hideScoreboard() override;
    void submitScore(const std::string& scoreboardId, double score, const std::string& extra = "") override;
    void displayAchievements() override;
    void grantAchievement(const std::string& achievementId) override;
    // True when any provider has it; every provider is asked.
    bool hasAchievement(const std::string& achievementId) override;
    void receiveGameState(const std::string& gameState) override;
    // True when any provider vetoes; every provider is asked on every
    // request, since a provider may count the requests it sees.
    bool disableAds() override;

private:
    std::vector<std::shared_ptr<IGameServicesAPI>> activeServices_;
};

}  // namespace qxgamewrapper::gameservices
