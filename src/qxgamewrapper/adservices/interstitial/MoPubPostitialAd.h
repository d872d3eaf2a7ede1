#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.h"
#include "qxgamewrapper/adservices/sdk/PostitialSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// Not an adapter: it starts the IQzone postitial service ("pmp") once for
// the run and tells it of every activation and deactivation of the
// application. start() keeps the one starter for the run.
class MoPubPostitialAd : public platform::runtime::EventDispatcher {
public:
    // Throws where the device has no postitial service.
    static void start();
    explicit MoPubPostitialAd(std::shared_ptr<sdk::PostitialSdk> service);

private:
    std::shared_ptr<sdk::PostitialSdk> service_;
    platform::runtime::EventListener activate_, deactivate_;
};

}  // namespace qxgamewrapper::adservices::interstitial
