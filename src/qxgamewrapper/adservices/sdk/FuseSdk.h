#pragma once

#include <functional>
#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The Fuse network. Raw status notices come as STATUS events with the
// members "code" and "level".
class FuseSdk : public AdSdk {
public:
    static constexpr const char* STATUS = "status";
    virtual void startSession(const std::string& key) = 0;
    // The answer comes later: available, and an error code (0: none).
    virtual void checkAdAvailable(std::function<void(bool available, int error)> result) = 0;
    virtual void showAd(std::function<void()> completed) = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
