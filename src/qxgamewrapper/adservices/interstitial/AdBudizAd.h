#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/AdBuddizSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The AdBuddiz network ("adb"; its publisher key is the package name).
class AdBudizAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<sdk::AdBuddizSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
