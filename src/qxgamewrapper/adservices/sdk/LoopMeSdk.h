/*
 * Declares the abstract interface to an interstitial that is created, loaded and shown in separate
 * calls, with the outcomes named by the event constants.
 */
#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The LoopMe network's interstitial.
class LoopMeSdk : public AdSdk {
public:
    static constexpr const char* LOAD_SUCCESS = "loadSuccess";
    static constexpr const char* LOAD_FAIL = "loadFail";
    static constexpr const char* SHOW = "show";
    static constexpr const char* HIDE = "hide";
    static constexpr const char* LEAVE_APP = "leaveApp";
    static constexpr const char* CLICKED = "clicked";
    static constexpr const char* EXIT_YES = "exitYes";
    static constexpr const char* EXIT_NO = "exitNo";
    static constexpr const char* EXPIRED = "expired";
    virtual void createInterstitial(const std::string& appKey) = 0;
    virtual void load() = 0;
    // Asks for the state directly, so a caller need not have kept track of the load events.
    virtual bool isReady() = 0;
    virtual void show() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
