/*
 * Declares the adapter that lets the host request Heyzap interstitials through the common network
 * interface.
 */
#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/HeyzapSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The Heyzap network ("zap": the publisher key).
class HeyzapAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    // Assigned in setUp(), which must run before showAd().
    std::shared_ptr<sdk::HeyzapSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
