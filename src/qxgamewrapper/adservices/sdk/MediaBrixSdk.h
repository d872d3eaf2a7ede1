#pragma once

#include <map>
#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The MediaBrix network, which shows its own opt-in and reward screens.
// "started" carries "status"; the other notices carry "zone".
class MediaBrixSdk : public AdSdk {
public:
    using Vars = std::map<std::string, std::string>;
    static constexpr const char* STARTED = "started";
    static constexpr const char* AD_READY = "adReady";
    static constexpr const char* AD_REWARD_CONFIRMATION = "adRewardConfirmation";
    static constexpr const char* AD_CLOSED = "adClosed";
    static constexpr const char* AD_UNAVAILABLE = "adUnavailable";
    // The notices go out as this SDK's events.
    virtual void initialize(const std::string& baseURL, const std::string& appId) = 0;
    virtual void load(const std::string& zone, const Vars& vars) = 0;
    virtual void show(const std::string& zone) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void destroy() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
