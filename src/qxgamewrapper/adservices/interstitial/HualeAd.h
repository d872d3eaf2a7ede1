#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/HualeSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The Huale network ("hua"). While one of the network's own screens is
// up, the device back key is the network's: its exit handling runs and
// nobody else sees the key.
class HualeAd : public AdNetworkBase {
public:
    ~HualeAd() override;
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    platform::runtime::EventListener backKey_;
    std::shared_ptr<sdk::HualeSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
