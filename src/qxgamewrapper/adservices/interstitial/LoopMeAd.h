#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/LoopMeSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The LoopMe network ("loo": the app key), registered under the name of
// the AppNext network. It loads once; a request finds an advert ready or
// goes to a backup.
class LoopMeAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<sdk::LoopMeSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
