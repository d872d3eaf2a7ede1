#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::adservices {

class AdNetworkBase;

// The host's rewarded-video manager. Function arguments are the module's
// own callbacks, handed on unchanged; filters may be none (null).
class IRewardAdManager {
public:
    using Value = platform::runtime::Value;
    virtual ~IRewardAdManager() = default;
    virtual bool isRewardedVideoAvailable(const std::string& type, const std::string& title,
                                          const std::string& offer, const std::string& confirmation) = 0;
    virtual bool isRewardedVideoAvailableFiltered(const std::string& type, const Value& filter) = 0;
    virtual void requestRewardedVideo() = 0;
    virtual void requestRewardedVideoFiltered(const std::string& type, const Value& filter) = 0;
    virtual void supplyRewardUI(const Value& function) = 0;
    virtual void customOptIn(bool answer) = 0;
    virtual void customOptInFiltered(bool answer, const Value& filter) = 0;
    virtual void listenForCurrencyEvent(const Value& function) = 0;
    virtual void showCurrencyOffer() = 0;
    virtual void changeMediabrixZone(const std::string& placement, const std::string& rewardTitle,
                                     const std::string& rewardText, bool useCustomUI, const std::string& zone) = 0;
    // A module's pause and resume requests, for every rewarded adapter.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // A game state for the partner connector; only the partner manager has one.
    virtual void reportGameState(const std::string&) {}
    // A rewarded adapter registers once, while it is created.
    virtual void includeAdProvider(std::shared_ptr<AdNetworkBase>) {}
    // The outcome of the video now on show, from its adapter or a test overlay.
    virtual void videoSuccess() {}
    virtual void videoFail() {}
    // A network with its own reward screens tells the module the outcome.
    virtual void notifyModule(const std::string&) {}
};

}  // namespace qxgamewrapper::adservices
