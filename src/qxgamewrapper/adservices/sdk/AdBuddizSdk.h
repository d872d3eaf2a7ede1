#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The AdBuddiz network. DID_FAIL_TO_SHOW_AD carries the member "error".
class AdBuddizSdk : public AdSdk {
public:
    static constexpr const char* DID_FAIL_TO_SHOW_AD = "didFailToShowAd";
    virtual void cacheAds() = 0;
    virtual void setPublisherKey(const std::string& key) = 0;
    virtual void showAd() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
