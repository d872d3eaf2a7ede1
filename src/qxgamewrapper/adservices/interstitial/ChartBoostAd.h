#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/ChartboostSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The Chartboost network ("cbi": the app id, "cbs": the app signature);
// the location goes to the network unchanged.
class ChartBoostAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<sdk::ChartboostSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
