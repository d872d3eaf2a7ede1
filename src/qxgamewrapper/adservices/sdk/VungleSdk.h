/*
 * Declares the abstract interface to a video network, with plain and incentivized adverts and the
 * names of the events they send.
 */
#pragma once

#include <string>
#include <vector>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The Vungle network. "AD_VIEWED" carries "watched" and "length" (seconds);
// "AD_FINISHED" carries "productSheet" (boolean).
class VungleSdk : public AdSdk {
public:
    static constexpr const char* AD_FINISHED = "AD_FINISHED";
    static constexpr const char* AD_STARTED = "AD_STARTED";
    // The two numbers give the share seen: watched 15 with length 30 is half the advert.
    static constexpr const char* AD_VIEWED = "AD_VIEWED";
    virtual bool isSupported() = 0;
    virtual void init(const std::vector<std::string>& appIds) = 0;
    virtual void setIncentivizedBackButtonEnabled(bool on) = 0;
    virtual bool isAdAvailable() = 0;
    virtual void displayAd() = 0;
    virtual void displayIncentivizedAd(const std::string& name, bool showClose) = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
