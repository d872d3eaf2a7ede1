#pragma once

#include "qxgamewrapper/adservices/IRewardAdManager.h"

namespace qxgamewrapper::adservices {

// A rewarded-video manager with no network: no video is ever available,
// and a request is answered at once with "rewardVideoFail", so a module
// never waits for a video that cannot come.
class NullRewardAdManager : public IRewardAdManager {
public:
    static constexpr const char* REWARD_VIDEO_FAIL = "rewardVideoFail";

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return false;
    }
    bool isRewardedVideoAvailableFiltered(const std::string&, const Value&) override { return false; }
    void requestRewardedVideo() override;
    void requestRewardedVideoFiltered(const std::string&, const Value&) override;
    void supplyRewardUI(const Value&) override {}
    void customOptIn(bool) override {}
    void customOptInFiltered(bool, const Value&) override {}
    void listenForCurrencyEvent(const Value&) override {}
    void showCurrencyOffer() override {}
    void changeMediabrixZone(const std::string&, const std::string&, const std::string&, bool,
                             const std::string&) override {}
    void pause() override {}
    void resume() override {}
    void notifyModule(const std::string& message) override;
};

}  // namespace qxgamewrapper::adservices
