#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The AdColony network. Each "status" event of its context carries "code".
class AdColonySdk : public AdSdk {
public:
    static constexpr const char* STATUS = "status";
    virtual bool isSupported() = 0;
    virtual void configure(const std::string& version, const std::string& appId, const std::string& zone) = 0;
    virtual bool isVideoAvailable(const std::string& zone) = 0;
    virtual void showV4VC(bool popup, const std::string& zone) = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
