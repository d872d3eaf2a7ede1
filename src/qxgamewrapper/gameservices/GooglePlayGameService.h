#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qxgamewrapper/gameservices/GameServiceHost.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"
#include "qxgamewrapper/gameservices/IGooglePlayGamesClient.h"

namespace qxgamewrapper::gameservices {

class GameServicesManager;

// Google Play Games ("goo"): the player is signed in at start; the game's
// leaderboard and achievement ids map to Google's through the setting;
// the module hears whether a submitted score arrived.
//
// A failed sign-in makes the provider unsupported for the run. While the
// player is signed out a leaderboard request or a score starts a sign-in
// and is dropped.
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
    // Google's id as the debug lines show it: "null" without a pair.
    static std::string shown(const std::optional<std::string>& googleId);
    // False, with one debug line naming what was asked, for a game id
    // without a Google id: the client is not asked with an empty one.
    static bool passedOn(const std::optional<std::string>& googleId, const std::string& gameId,
                         const std::string& what);
    bool signedIn();
    // A leaderboard request can go to the client now: otherwise its
    // not-supported line is written, or (signed out) the line, if any, and
    // a sign-in.
    bool readyToServe(const std::string& what, const std::string& signedOutLine);

    GameServiceHost host_;
    Device device_;
    std::shared_ptr<IGooglePlayGamesClient> client_;
    bool initialized_ = false;
    bool supported_ = false;
};

}  // namespace qxgamewrapper::gameservices
