#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/VungleSdk.h"

namespace qxgamewrapper::adservices::rewarded {

// The Vungle network ("vun": the app id), for both roles. A view report
// rewards only a video started as a rewarded one and watched past 90 %.
class VungleAd : public AdNetworkBase {
public:
    static constexpr const char* NAME = "vungle";
    static constexpr double REWARD_RATIO = 0.9;

    void showAd(const std::string& location) override;
    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override;
    void showRewardedVideo() override;

    bool showingRewarded() const { return showingRewardedVideo; }

protected:
    void setUp() override;

private:
    void onAdViewed(const Value& data);

    std::shared_ptr<sdk::VungleSdk> sdk_;
    bool showingRewardedVideo = false;
};

}  // namespace qxgamewrapper::adservices::rewarded
