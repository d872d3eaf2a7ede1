#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The Heyzap network; started without flags it fetches on its own.
class HeyzapSdk : public AdSdk {
public:
    static constexpr const char* FAILED = "failed";
    static constexpr const char* FETCH_FAILED = "fetch_failed";
    virtual void start(const std::string& publisherKey, int flags) = 0;
    // An empty tag: none.
    virtual void showInterstitial(const std::string& tag) = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
