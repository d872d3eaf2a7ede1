#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/AdMobSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The AdMob network ("adm": the ad unit id); each request loads an
// interstitial that shows as soon as it has loaded.
class AdMobAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    bool supported_ = false;
    std::shared_ptr<sdk::AdMobSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
