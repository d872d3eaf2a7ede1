#pragma once

#include <memory>
#include <string>

#include "ovk/lootsieswc/LootsieExtension.h"
#include "platform/runtime/EventDispatcher.h"
#include "qxgamewrapper/gameservices/GameServiceHost.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"

namespace platform::runtime {
class Timer;
}

namespace qxgamewrapper::gameservices {

class GameServicesManager;
class StoreButton;

// The Lootsie reward service ("lts"): an award on a repeating timer, one at
// every level end and one for each granted achievement, and a store button
// at the main menu that opens Lootsie's reward web view.
class LootsieService : public IGameServicesAPI {
public:
    static constexpr const char* DEFAULT_POSITION = "default";
    static constexpr const char* TOP_LEFT_POSITION = "topLeft";
    static constexpr const char* TOP_RIGHT_POSITION = "topRight";
    static constexpr const char* BOTTOM_LEFT_POSITION = "bottomLeft";
    static constexpr const char* BOTTOM_RIGHT_POSITION = "bottomRight";
    static constexpr const char* CENTER_LEFT_POSITION = "centerLeft";
    static constexpr const char* CENTER_RIGHT_POSITION = "centerRight";
    static constexpr double TIMER_DELAY = 120000;

    // Starts the provider from the setting "lts" and registers it.
    static std::shared_ptr<LootsieService> create(const GameServiceHost& host, GameServicesManager& manager);
    explicit LootsieService(GameServiceHost host);
    ~LootsieService() override;

    void initialize() override;
    std::string getName() const override { return "lootsie"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string&) override {}
    void hideScoreboard() override {}
    void submitScore(const std::string&, double, const std::string& = "") override {}
    void displayAchievements() override;
    void grantAchievement(const std::string& achievementId) override;
    bool hasAchievement(const std::string&) override { return false; }
    void receiveGameState(const std::string& gameState) override;
    bool disableAds() override { return false; }

    // Stops or restarts the award timer; a restart waits a full period.
    void toggleTimer(bool val);

    double timerPeriod() const { return period_; }
    bool timerRunning() const;
    const std::string& lootsieDisplayLocation() const { return lootsieDisplayLocation_; }
    StoreButton& storeButton() { return *button_; }

    // The digits a "timer" value begins with, as a number; 0 without any.
    static double leadingWholeNumber(const std::string& value);

private:
    void onTimer();
    void openWebView();

    GameServiceHost host_;
    ovk::lootsieswc::LootsieExtension extension_;
    std::unique_ptr<platform::runtime::Timer> awardTimer_;
    platform::runtime::EventListener timerListener_;
    std::unique_ptr<StoreButton> button_;
    std::string lootsieDisplayLocation_ = DEFAULT_POSITION;
    double period_ = TIMER_DELAY;
};

}  // namespace qxgamewrapper::gameservices
