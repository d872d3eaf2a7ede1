/*
 * Splits an AppSponsor interstitial into creation for a zone, loading, a readiness query and
 * presentation, with names for the notices that come back. Whether the unit is rewarded is chosen
 * at creation, not at presentation.
 */
#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The AppSponsor network's interstitial unit.
class AppSponsorSdk : public AdSdk {
public:
    static constexpr const char* CACHED = "cached";
    static constexpr const char* WILL_APPEAR = "willAppear";
    static constexpr const char* WILL_DISAPPEAR = "willDisappear";
    static constexpr const char* LOAD_FAILED = "loadFailed";
    static constexpr const char* REWARD_END = "rewardEnd";
    virtual void createInterstitial(const std::string& zoneId, bool rewarded) = 0;
    virtual void load() = 0;
    virtual bool isReady() = 0;
    virtual void presentAd() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
