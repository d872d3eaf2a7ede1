#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/AdColonySdk.h"

namespace qxgamewrapper::adservices::rewarded {

// The AdColony network, rewarded videos only ("adc": "appID,...;rewardZone,...").
// A status code holding "V4VCReward" reports the outcome in its second
// "|"-separated field.
class AdColonyAd : public AdNetworkBase {
public:
    static constexpr const char* NAME = "adcolony";

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override;
    void showRewardedVideo() override;

protected:
    void setUp() override;

private:
    void handleAdColonyEvent(const std::string& code);

    std::shared_ptr<sdk::AdColonySdk> sdk_;
    std::string appId_, zone_;
};

}  // namespace qxgamewrapper::adservices::rewarded
