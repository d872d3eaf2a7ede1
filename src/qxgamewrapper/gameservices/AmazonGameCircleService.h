#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxgamewrapper/gameservices/IGameCircleClient.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"

namespace qxgamewrapper::gameservices {

class GameServicesManager;

// Amazon GameCircle ("agc"): started with the features that the setting
// names; the game's ids pass through unchanged.
class AmazonGameCircleService : public IGameServicesAPI {
public:
    // Creates the client with its feature names; null where the device
    // has no GameCircle.
    using ClientFactory = std::function<std::shared_ptr<IGameCircleClient>(const std::vector<std::string>& features)>;

    static std::shared_ptr<AmazonGameCircleService> create(ClientFactory createClient, GameServicesManager& manager);
    explicit AmazonGameCircleService(ClientFactory createClient);
    ~AmazonGameCircleService() override;

    void initialize() override;
    std::string getName() const override { return "amazongamecircle"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string& scoreboardId) override;
    void hideScoreboard() override {}
    void submitScore(const std::string& scoreboardId, double score, const std::string& extra = "") override;
    void displayAchievements() override;
    void grantAchievement(const std::string& achievementId) override;
    bool hasAchievement(const std::string&) override { return false; }
    void receiveGameState(const std::string&) override {}
    bool disableAds() override { return false; }

    bool hasAchievements() const { return hasAchievements_; }
    bool hasLeaderboards() const { return hasLeaderboards_; }
    bool hasWhispersync() const { return hasWhispersync_; }
    // The feature names, in their fixed order, of the flags set.
    std::vector<std::string> features() const;

private:
    ClientFactory createClient_;
    std::shared_ptr<IGameCircleClient> client_;
    bool hasAchievements_ = false, hasLeaderboards_ = false, hasWhispersync_ = false;
};

}  // namespace qxgamewrapper::gameservices
