#pragma once

#include "qxgamewrapper/adservices/IInterstitialAdManager.h"

namespace qxgamewrapper::adservices {

// An interstitial manager with no network: it shows nothing and keeps no
// adapter. The slot's content where no mediation runs and where the real
// pair failed to start, so nothing ever calls into an empty slot.
class NullInterstitialAdManager : public IInterstitialAdManager {
public:
    void showAd(const std::string& location, bool forcedView = false) override;
    void gameEnd() override {}
    void receiveGameState(const std::string& /*state*/) override {}
    void includeAdProvider(std::shared_ptr<AdNetworkBase> /*provider*/) override {}
    void showBackupAd() override {}
};

}  // namespace qxgamewrapper::adservices
