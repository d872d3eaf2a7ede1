#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/AppNextSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The AppNext network ("apn": the app id): its popup.
class AppNextAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<sdk::AppNextSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
