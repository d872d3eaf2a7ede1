/*
 * Declares the abstract interface to an interstitial network: an implementation supplies the
 * calls, and the constants name the events that report what happens afterwards.
 */
#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The GameHouse network. Its events carry the member "text".
class GameHouseSdk : public AdSdk {
public:
    static constexpr const char* RECEIVED = "received";
    static constexpr const char* FAILED = "failed";
    static constexpr const char* OPENED = "opened";
    static constexpr const char* CLOSED = "closed";
    static constexpr const char* LEAVE_APPLICATION = "leaveApplication";
    // Spelled exactly like one of the answers of presentInterstitial, capital letter included, so
    // it can be compared with that result.
    static constexpr const char* PRESENTED = "Presented";
    virtual bool isSupported() = 0;
    virtual void create(const std::string& appId) = 0;
    virtual void beginRequestingInterstitials() = 0;
    // "Presented", "NotPresented", "NotPresentedForbidsPosition" or "Failed".
    virtual std::string presentInterstitial(const std::string& position) = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
