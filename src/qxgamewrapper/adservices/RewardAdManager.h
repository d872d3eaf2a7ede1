#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxgamewrapper/adservices/IRewardAdManager.h"

namespace platform::runtime {
class DisplayObject;
class DisplayObjectContainer;
class Stage;
class TextField;
class Timer;
class URLLoader;
}  // namespace platform::runtime
namespace ui {
class StageButtonAdapter;
}

namespace qxgamewrapper::adservices {

// The host's standard rewarded-video mediation. An availability question
// walks the publisher's priority order of network names (the game-data
// service's "api/getRewardedAdOrder", asked once per run) and keeps the
// first registered adapter with a video ready; a request then shows the
// network's own opt-in, the module's, or the host's three-screen opt-in
// overlay, and the outcome reaches the module as a container message,
// followed (without a module opt-in) by a success or failure overlay that
// closes itself.
class RewardAdManager : public IRewardAdManager {
public:
    // What the manager reaches of the host.
    struct Host {
        std::function<platform::runtime::Stage*()> stage;
        // "landscape" or anything else (portrait).
        std::function<std::string()> orientation;
        // Whether the running module takes touches.
        std::function<void(bool touchable)> moduleInput;
        std::function<void(const std::string& message)> notifyGame;
        // Reads an overlay's asset module on a later turn of the main loop.
        std::function<void(const std::string& module, std::function<void(std::shared_ptr<platform::runtime::DisplayObject>)>,
                           std::function<void(const std::string& problem)>)>
            loadOverlay;
    };
    static Host applicationHost();

    static constexpr const char* REWARD_VIDEO_COMPLETE = "rewardVideoComplete";
    static constexpr const char* REWARD_VIDEO_FAIL = "rewardVideoFail";
    static constexpr double CLOSE_DELAY_MS = 10000;
    static constexpr double REQUEST_TIMEOUT_MS = 20000;
    // A started video whose network reports nothing in this time has failed,
    // so the opt-in never stays up with the module's input off.
    static constexpr double OUTCOME_TIMEOUT_MS = 180000;

    static const std::vector<std::string>& startingOrder();
    static const std::vector<std::string>& fallbackOrder();

    // Starts the overlay loads and the order request; nothing waits.
    explicit RewardAdManager(Host host = applicationHost());
    ~RewardAdManager() override;
    RewardAdManager(const RewardAdManager&) = delete;
    RewardAdManager& operator=(const RewardAdManager&) = delete;

    bool isRewardedVideoAvailable(const std::string& type, const std::string& title, const std::string& offer,
                                  const std::string& confirmation) override;
    bool isRewardedVideoAvailableFiltered(const std::string&, const Value&) override { return false; }
    void pause() override;
    void resume() override;
    void requestRewardedVideo() override;
    void requestRewardedVideoFiltered(const std::string&, const Value&) override {}
    void supplyRewardUI(const Value& function) override;
    void listenForCurrencyEvent(const Value&) override {}
    void customOptIn(bool answer) override;
    void customOptInFiltered(bool, const Value&) override {}
    void includeAdProvider(std::shared_ptr<AdNetworkBase> provider) override;
    void videoSuccess() override;
    void videoFail() override;
    void notifyModule(const std::string& message) override;
    void showCurrencyOffer() override {}
    void changeMediabrixZone(const std::string&, const std::string&, const std::string&, bool,
                             const std::string&) override {}

    // The opt-in buttons and the result overlays' closes.
    void userOptIn();
    void userCancel();
    void closeConfirmation();
    void closeFailure();

    // Reads an order reply (the request's own reply goes here too).
    void readReply(const std::string& text);
    static std::string orderAddress();

    const std::vector<std::string>& priorityList() const { return rewardedAdPriorityList; }
    const std::shared_ptr<AdNetworkBase>& currentNetwork() const { return rewardedVideoProvider; }
    const std::vector<std::shared_ptr<AdNetworkBase>>& getAdProviders() const { return adProviders; }
    const std::shared_ptr<platform::runtime::DisplayObject>& optInOverlay() const { return optIn_.view; }
    const std::shared_ptr<platform::runtime::DisplayObject>& successOverlay() const { return success_.view; }
    const std::shared_ptr<platform::runtime::DisplayObject>& failureOverlay() const { return failure_.view; }

private:
    struct Overlay {
        std::shared_ptr<platform::runtime::DisplayObject> view;
        bool onStage() const;
    };

    void requestOrder();
    void loadOverlays();
    void loadOverlay(Overlay& overlay, const std::string& base, const std::string& doneLine);
    void scale(const Overlay& overlay);
    void parseChildren(platform::runtime::DisplayObjectContainer& box);
    void bind(const std::shared_ptr<platform::runtime::DisplayObject>& button, const char* label,
              void (RewardAdManager::*action)());
    void updateText();
    std::shared_ptr<AdNetworkBase> getRewardedVideoProvider();
    void showRewardVideo();
    void outcome(bool success);
    bool lateOutcome();
    void showResult(Overlay& overlay);
    void close(Overlay& overlay);
    void startCloseTimer();
    void restart(std::unique_ptr<platform::runtime::Timer>& timer, double delayMs, std::function<void()> fire);
    void removeOptIn();
    void stopInput();
    void resumeInput();
    void track(const std::string& event) const;
    std::string currentName() const;
    platform::runtime::Stage* stage() const;

    Host host_;
    std::vector<std::shared_ptr<AdNetworkBase>> adProviders;
    std::vector<std::string> rewardedAdPriorityList;
    std::shared_ptr<AdNetworkBase> rewardedVideoProvider;
    std::string videoType;
    std::string videoTitle = "initial", bonusOffer = "initial", bonusConfirmation = "initial";
    Value showOptInFunction;
    Overlay optIn_, success_, failure_;
    std::shared_ptr<platform::runtime::TextField> titleField_, offerField_, confirmationField_;
    std::vector<std::unique_ptr<ui::StageButtonAdapter>> buttons_;
    // One per showing of a result overlay; none is ever stopped.
    std::vector<std::unique_ptr<platform::runtime::Timer>> closeTimers_;
    // Runs while a started video has reported no outcome.
    std::unique_ptr<platform::runtime::Timer> outcomeTimer_;
    std::weak_ptr<AdNetworkBase> playing_;
    // Set when the time limit ended a flow: the network's own late answer
    // must not tell the module a second outcome.
    bool timedOut_ = false;
    std::unique_ptr<platform::runtime::URLLoader> order_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper::adservices
