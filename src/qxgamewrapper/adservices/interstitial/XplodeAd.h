#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/XplodeSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The Xplode network ("xpl": sub-settings appHandle and appSecret): its
// promotions, and its more-games page.
class XplodeAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;
    bool isSupportsMoreGames() override;
    void showMoreGames() override;
protected:
    void setUp() override;

private:
    std::shared_ptr<sdk::XplodeSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
