#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qxgamewrapper/adservices/IRewardAdManager.h"

namespace platform::runtime {
class Event;
class EventDispatcher;
}  // namespace platform::runtime
namespace ovk::airconnector {
class Lumora;
}

namespace qxgamewrapper::adservices::partner {

class InterstitialAdManagerLumora;

// The partner mode's rewarded-video manager: translates the host's video
// types to the partner library's three kinds (success, helper, neutral
// with two slots), configures them from the setting "ovk" and tells the
// module how each video ended. The partner decides what shows.
class RewardAdManagerLumora : public IRewardAdManager {
public:
    static constexpr const char* REWARD_VIDEO_ACHIEVEMENT = "achievement";
    static constexpr const char* REWARD_VIDEO_HELP = "help";
    static constexpr const char* REWARD_VIDEO_STANDARD = "standard";
    static constexpr const char* FIRST_NEUTRAL = "firstNeutral";
    static constexpr const char* SECOND_NEUTRAL = "secondNeutral";
    using Text = std::optional<std::string>;
    using TellModule = std::function<void(const std::string&)>;

    // Reads the "ovk" sub-settings once, configures the partner's kinds and
    // subscribes the interstitial manager's handlers with its own.
    RewardAdManagerLumora(std::shared_ptr<InterstitialAdManagerLumora> interstitials, TellModule tellModule);
    ~RewardAdManagerLumora() override;
    RewardAdManagerLumora(const RewardAdManagerLumora&) = delete;
    RewardAdManagerLumora& operator=(const RewardAdManagerLumora&) = delete;

    bool isRewardedVideoAvailable(const std::string& type, const std::string& title, const std::string& offer,
                                  const std::string& confirmation) override;
    bool isRewardedVideoAvailableFiltered(const std::string& type, const Value& filter) override;
    void pause() override {}
    void resume() override {}
    void requestRewardedVideo() override;
    void requestRewardedVideoFiltered(const std::string& type, const Value& filter) override;
    void supplyRewardUI(const Value& function) override;
    void listenForCurrencyEvent(const Value& function) override;
    void customOptIn(bool optIn) override;
    void customOptInFiltered(bool optIn, const Value& filter) override;
    void showCurrencyOffer() override;
    void changeMediabrixZone(const std::string& placement, const std::string& rewardTitle,
                             const std::string& rewardText, bool useCustomUI, const std::string& zone) override;
    void reportGameState(const std::string& state) override;
    // The partner's push notifications; the host never asks for them.
    void registerForNotifications();

    // The exact variables text for a MediaBrix zone (a JSON value, unquoted).
    static std::string zoneVars(const std::string& zone);

private:
    enum class Kind { Success, Helper, Neutral };
    struct KindCalls;
    static const KindCalls& calls(Kind kind);
    static std::optional<Kind> kindOf(const std::string& type);

    std::shared_ptr<ovk::airconnector::Lumora> lumora_;
    std::shared_ptr<platform::runtime::EventDispatcher> eventDispatcher_;
    TellModule tellModule_;
    bool readyReward_ = false, readyHelp_ = false, readyStandard_ = false, readyStandard2_ = false;
    Value customUIFunction_, currencyFunction_;
    std::string currentVideoType_, currentVideoTitle_;
    Text currentProvider_ = std::string();
    bool rewardGranted_ = false;

    void configureKinds();
    void subscribe(const std::shared_ptr<InterstitialAdManagerLumora>& interstitials);
    bool& readiness(Kind kind, const Text& slot);
    void request(const std::string& type, bool filtered, const Text& filter);
    void show(Kind kind, const Text& filter);
    void onReadiness(Kind kind, bool ready, platform::runtime::Event& event);
    void onGranted(Kind kind);
    void onDismissed(Kind kind);
    void onFailed(Kind kind);
    void onCurrency(platform::runtime::Event& event);
    void tell(const std::string& message) const;
};

}  // namespace qxgamewrapper::adservices::partner
