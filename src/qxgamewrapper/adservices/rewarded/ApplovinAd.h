#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/ApplovinSdk.h"

namespace qxgamewrapper::adservices::rewarded {

// The AppLovin network ("lov"; its SDK key is the setting "lsk"), for both
// roles: it keeps one rewarded video preloaded and loads interstitials on
// request, handing an unfilled one to the interstitial backup.
class ApplovinAd : public AdNetworkBase {
public:
    static constexpr const char* NAME = "applovin";
    static constexpr const char* KEY_SETTING = "lsk";

    void showAd(const std::string& location) override;
    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override;
    void showRewardedVideo() override;

    bool rewardVideoReady() const { return rewardVideoAvailable; }
    bool interstitialRequested() const { return adRequested; }

protected:
    void setUp() override;

private:
    void preloadRewardedVideo();
    void adLoadEvent(const Value& data);
    void appLovinRewardEvent(const Value& data);

    std::shared_ptr<sdk::ApplovinSdk> sdk_;
    bool rewardVideoAvailable = false;
    bool adRequested = false;
};

}  // namespace qxgamewrapper::adservices::rewarded
