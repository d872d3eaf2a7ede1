#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/MobileCoreSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The MobileCore network ("mco": the developer hash): its offer wall for
// requests, and its stickee from the end of a game to the next state.
class MobileCoreAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;
    void receiveGameState(const std::string& gameState) override;
protected:
    void setUp() override;

private:
    std::shared_ptr<sdk::MobileCoreSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
