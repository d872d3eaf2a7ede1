#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The AppLovin network: one instance for the run. The load event carries
// "success" (boolean), "adType" and "errorCode"; the reward event carries
// "description", "currency", "amount" and "errorCode".
class ApplovinSdk : public AdSdk {
public:
    static constexpr const char* AD_LOAD = "adLoad";
    static constexpr const char* AD_REWARD = "adReward";
    static constexpr const char* REWARDED_VIDEO = "REWARDED_VIDEO";
    static constexpr const char* INTERSTITIAL = "INTERSTITIAL";
    static constexpr int NO_FILL = 204;
    virtual void setSdkKey(const std::string& key) = 0;
    virtual void setVerboseLogging(bool on) = 0;
    virtual void initialize() = 0;
    virtual void preload(const std::string& adType) = 0;
    virtual void showPreloaded(const std::string& adType) = 0;
    virtual void loadAndShow(const std::string& adType) = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
