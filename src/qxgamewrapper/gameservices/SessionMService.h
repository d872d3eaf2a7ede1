#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qxgamewrapper/gameservices/GameServiceHost.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"
#include "qxgamewrapper/gameservices/ISessionMClient.h"

namespace qxgamewrapper::gameservices {

class GameServicesManager;
class StoreButton;

// The SessionM reward service ("sem"): granted achievements become
// actions, the achievement screen when one waits to be claimed, a store
// button with the unclaimed count at the main menu, and a veto on adverts
// while SessionM wants its rewards badge seen.
class SessionMService : public IGameServicesAPI {
public:
    // What the device offers: whether the client runs here, and its
    // creation, which throws on a device without the native side.
    struct Device {
        std::function<bool()> supported;
        std::function<std::shared_ptr<ISessionMClient>()> createClient;
    };

    // Starts the provider with the application id of "sem" and registers
    // it; null, unregistered, where the device does not support SessionM.
    // Throws when the client cannot be created.
    static std::shared_ptr<SessionMService> create(const GameServiceHost& host, const Device& device,
                                                   GameServicesManager& manager);
    SessionMService(GameServiceHost host, const Device& device);
    ~SessionMService() override;

    bool supported() const { return client_ != nullptr; }

    void initialize() override {}
    std::string getName() const override { return "sessionM"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string&) override {}
    void hideScoreboard() override {}
    void submitScore(const std::string&, double, const std::string& = "") override {}
    void displayAchievements() override {}
    void grantAchievement(const std::string& achievementId) override;
    bool hasAchievement(const std::string&) override { return false; }
    void receiveGameState(const std::string& gameState) override;
    bool disableAds() override;

    double rewardsClosed() const { return rewardsClosed_; }
    StoreButton* storeButton() { return button_.get(); }

private:
    void listen();
    void onUserAction(const std::string& action);
    void openPortal();
    std::string unclaimedCount();

    GameServiceHost host_;
    std::shared_ptr<ISessionMClient> client_;
    std::unique_ptr<StoreButton> button_;
    double rewardsClosed_ = 0;
};

}  // namespace qxgamewrapper::gameservices
