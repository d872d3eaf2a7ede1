#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The AdMob network. FAILED_TO_RECEIVE_AD carries the member "reason";
// ADVERTISING_ID carries "id": the identifier, none, or "limited".
class AdMobSdk : public AdSdk {
public:
    static constexpr const char* FAILED_TO_RECEIVE_AD = "FAILED_TO_RECEIVE_AD";
    static constexpr const char* RECEIVED_AD = "RECEIVED_AD";
    static constexpr const char* SCREEN_PRESENTED = "SCREEN_PRESENTED";
    static constexpr const char* SCREEN_DISMISSED = "SCREEN_DISMISSED";
    static constexpr const char* LEAVE_APPLICATION = "LEAVE_APPLICATION";
    static constexpr const char* ADVERTISING_ID = "ADVERTISING_ID";
    virtual bool isSupported() = 0;
    virtual void setUp(const std::string& adUnitId) = 0;
    // `showWhenLoaded`: present the interstitial as soon as it has loaded.
    virtual void loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) = 0;
    // The device's advertising identifier, answered with ADVERTISING_ID.
    virtual void requestAdvertisingId() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
