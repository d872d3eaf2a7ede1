#pragma once

#include <string>

namespace qxgamewrapper::gameservices {

// The game-service provider contract: leaderboards, scores and
// achievements of one provider, or of every provider at once (the manager).
class IGameServicesAPI {
public:
    virtual ~IGameServicesAPI() = default;
    virtual std::string getName() const = 0;
    virtual void displayScoreboard(const std::string& id) = 0;
    virtual void hideScoreboard() = 0;
    virtual void submitScore(const std::string& id, double score, const std::string& extra = "") = 0;
    virtual void displayAchievements() = 0;
    virtual void grantAchievement(const std::string& id) = 0;
    virtual bool hasAchievement(const std::string& id) = 0;
    virtual void receiveGameState(const std::string& state) = 0;
    // True asks the interstitial mediation to skip the advert now requested.
    virtual bool disableAds() { return false; }
};

}  // namespace qxgamewrapper::gameservices
