#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The Chartboost network. Both events carry the member "location".
class ChartboostSdk : public AdSdk {
public:
    static constexpr const char* INTERSTITIAL_SHOWN = "didShowInterstitial";
    static constexpr const char* INTERSTITIAL_FAILED_TO_LOAD = "didFailToLoadInterstitial";
    virtual void init(const std::string& appId, const std::string& appSignature) = 0;
    virtual void showInterstitial(const std::string& location) = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
