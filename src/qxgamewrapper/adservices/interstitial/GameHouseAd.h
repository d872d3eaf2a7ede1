#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/GameHouseSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The GameHouse network ("gho": the app id); registers only where the
// network's SDK is supported.
class GameHouseAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<sdk::GameHouseSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
