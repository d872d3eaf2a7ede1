#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/AppSponsorSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The AppSponsor network ("aps": the zone id). It loads once; a request
// finds an advert ready or goes to a backup.
class AppSponsorAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<sdk::AppSponsorSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
