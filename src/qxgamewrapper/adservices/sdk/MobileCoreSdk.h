#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The MobileCore network: its offer wall and its stickee unit. Status
// notices come as STATUS events with the members "type" and "level".
class MobileCoreSdk : public AdSdk {
public:
    static constexpr const char* STATUS = "status";
    static constexpr const char* OFFERWALL_SHOW_ERROR = "OFFERWALL_SHOW_ERROR";
    static constexpr const char* LOG_DEBUG = "DEBUG";
    static constexpr const char* ALL_UNITS = "ALL_UNITS";
    virtual void init(const std::string& developerHash, const std::string& logLevel, const std::string& adUnits) = 0;
    virtual void showOfferWall() = 0;
    virtual void showStickee() = 0;
    virtual bool isStickeeShowing() = 0;
    virtual void hideStickee() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
