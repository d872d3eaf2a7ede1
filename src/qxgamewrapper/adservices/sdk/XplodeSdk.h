#pragma once

#include <functional>
#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The Xplode network: promotions presented at named breakpoints.
class XplodeSdk : public AdSdk {
public:
    virtual void initialize(const std::string& appHandle, const std::string& appSecret,
                            std::function<void()> completed) = 0;
    virtual void presentPromotion(const std::string& breakpoint) = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
