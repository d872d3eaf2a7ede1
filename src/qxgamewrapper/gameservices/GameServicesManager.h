#pragma once

#include <memory>
#include <vector>

#include "qxgamewrapper/gameservices/IGameServicesAPI.h"

namespace qxgamewrapper::gameservices {

// Every call to every registered provider, in registration order, so the
// host never needs to know which providers are present.
class GameServicesManager : public IGameServicesAPI {
public:
    void addProvider(std::shared_ptr<IGameServicesAPI> provider);
    const std::vector<std::shared_ptr<IGameServicesAPI>>& providers() const { return providers_; }

    std::string getName() const override { return "Game Service Manager"; }
    void displayScoreboard(const std::string& id) override;
    void hideScoreboard() override;
    void submitScore(const std::string& id, double score, const std::string& extra = "") override;
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    // True when any provider has it.
    bool hasAchievement(const std::string& id) override;
    void receiveGameState(const std::string& state) override;
    // Every provider is asked; true when any answers true.
    bool disableAds() override;

private:
    std::vector<std::shared_ptr<IGameServicesAPI>> providers_;
};

}  // namespace qxgamewrapper::gameservices
