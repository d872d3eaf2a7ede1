#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qxgamewrapper/gameservices/GameServiceHost.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"
#include "qxgamewrapper/gameservices/IGooglePlayGamesClient.h"

namespace qxgamewrapper::gameservices {

class GameServicesManager;

// Google Play Games ("goo"): the player is signed in at start; the game's
// leaderboard and achievement ids map to Google's through the setting;
// the module hears whether a submitted score arrived.
//
// A failed sign-in leaves the provider usable: the next leaderboard,
// score or achievements request signs in again. What is submitted or
// granted while the player is signed out is kept (the best score per
// leaderboard, each achievement once) and sent after the next sign-in.
class GooglePlayGameService : public IGameServicesAPI {
public:
    struct Device {
        std::function<bool()> supported;
        std::function<std::shared_ptr<IGooglePlayGamesClient>()> createClient;
    };

    static std::shared_ptr<GooglePlayGameService> create(const GameServiceHost& host, const Device& device,
                                                         GameServicesManager& manager);
    GooglePlayGameService(GameServiceHost host, Device device);
    ~GooglePlayGameService() override;

    void initialize() override;
    std::string getName() const override { return "GooglePlayGameServices"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string& scoreboardId) override;
    void hideScoreboard() override {}
    void submitScore(const std::string& scoreboardId, double score, const std::string& extra = "") override;
    void displayAchievements() override;
    void grantAchievement(const std::string& achievementId) override;
    bool hasAchievement(const std::string&) override { return false; }
    void receiveGameState(const std::string& gameState) override;
    bool disableAds() override { return false; }

    bool initialized() const { return initialized_; }
    bool supported() const { return supported_; }
    // Google's id for a game's id from "goo"; none without a pair.
    static std::optional<std::string> googleId(const std::string& gameId);

private:
    void onSignedIn();
    // Google's id, or none with one debug line naming what was asked.
    std::optional<std::string> mapped(const std::string& gameId, const std::string& what);
    bool signedIn();
    // True when a request of the player's can be served now; otherwise
    // the not-supported line is written, or a sign-in starts.
    bool readyForPlayer(const std::string& what);

    GameServiceHost host_;
    Device device_;
    std::shared_ptr<IGooglePlayGamesClient> client_;
    bool initialized_ = false;
    bool supported_ = false;
    // Kept while signed out: by Google's leaderboard id, the best score.
    std::map<std::string, double> pendingScores_;
    std::vector<std::string> pendingAchievements_;
};

}  // namespace qxgamewrapper::gameservices
