/*
 * Declares the abstract interface to a rewarded-video network, with its calls and the names of the
 * events that answer them.
 */
#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The Supersonic network. INIT_SUCCESS carries "adUnits"; INIT_FAIL and
// CREDITED carry "message".
class SupersonicSdk : public AdSdk {
public:
    static constexpr const char* INIT_SUCCESS = "rewardedVideoInitSuccess";
    static constexpr const char* INIT_FAIL = "rewardedVideoInitFail";
    static constexpr const char* NO_MORE_OFFERS = "noMoreOffers";
    static constexpr const char* CREDITED = "adCredited";
    static constexpr const char* VIDEO_CLOSED = "videoClosed";
    virtual void initialize() = 0;
    // Starting takes two calls, and only this one receives the application key and the user.
    virtual void initRewardedVideo(const std::string& applicationKey, const std::string& userId) = 0;
    virtual void showRewardedVideo() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
