#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/MediaBrixSdk.h"

namespace platform::runtime {
class Timer;
}

namespace qxgamewrapper::adservices::rewarded {

// The MediaBrix network ("mbr": the app id, or "appID,...;mode,...;..."):
// two zones, Rewards and Rescue, each with its own texts. The network shows
// its own opt-in and reward screens and tells the module the outcome
// itself. An unavailable Rewards zone is tried again every 120,000 ms, a
// bounded number of times in a row. Each view the player closes unrewarded
// counts as a decline, and while declines are counted an offer is withheld
// with the chance count / (count + 1).
class MediaBrixAd : public AdNetworkBase {
public:
    static constexpr const char* NAME = "mediabrix";
    static constexpr const char* REWARDS_ZONE = "Android_Rewards";
    static constexpr const char* RESCUE_ZONE = "Android_Rescue";
    static constexpr const char* BASE_URL = "https://mobile.mediabrix.com/manifest/";
    static constexpr double RETRY_MS = 120000;

    MediaBrixAd();
    ~MediaBrixAd() override;

    bool includesRewardUI() override { return true; }
    bool isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                  const std::string& bonusOffer, const std::string& bonusConfirmation) override;
    void showRewardedVideo() override;

    // The application's life cycle.
    void onDeactivate();
    void onActivate();
    void onExit();

    const std::string& mode() const { return supportMode; }
    const std::string& current() const { return currentMode; }
    const sdk::MediaBrixSdk::Vars& rewardsVars() const { return mbVars; }
    const sdk::MediaBrixSdk::Vars& rescueVars() const { return mbRescueVars; }
    bool retrying() const;
    int declines() const { return declineCount; }
    // The uniform draw in [0, 1) that decides a withheld offer (tests).
    void setDraw(std::function<double()> draw) { draw_ = std::move(draw); }

protected:
    void setUp() override;

private:
    void init();
    void setVars();
    void loadRewards();
    void loadRescue();
    void onStarted();
    void onAdReady(const std::string& zone);
    void onAdRewardConfirmation(const std::string& zone);
    void onAdClosed(const std::string& zone);
    void onAdUnavailable(const std::string& zone);
    bool skipForDeclines();
    void startRetry();
    void onRetry();
    static void log(const std::string& line);

    std::shared_ptr<sdk::MediaBrixSdk> sdk_;
    std::unique_ptr<platform::runtime::Timer> retryTimer;
    std::string appID;
    bool isReadyRewards = false, isReadyViews = false;
    bool rewardRewards = false, rewardViews = false;
    std::string achievementText = "Level Complete!", rewardText = "Unlock Next Level For Free!";
    std::string rescueTitle = "Title", rescueText = "Unlock to keep playing!";
    std::string supportMode = "rewards";
    std::string currentMode;
    sdk::MediaBrixSdk::Vars mbVars, mbRescueVars;
    int declineCount = 0;
    std::function<double()> draw_;
};

}  // namespace qxgamewrapper::adservices::rewarded
