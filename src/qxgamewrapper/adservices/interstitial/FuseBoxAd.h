#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/sdk/FuseSdk.h"

namespace qxgamewrapper::adservices::interstitial {

// The Fuse network ("fus": its key). Requests before the session has
// started go straight to a backup; `adRequested` turns the two
// not-available results a request can get into one backup.
class FuseBoxAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override;

protected:
    void setUp() override;

private:
    void onStatus(const Value& notice);
    void backupIfRequested();
    bool isReady = false;
    bool adRequested = false;
    std::shared_ptr<sdk::FuseSdk> sdk_;
};

}  // namespace qxgamewrapper::adservices::interstitial
