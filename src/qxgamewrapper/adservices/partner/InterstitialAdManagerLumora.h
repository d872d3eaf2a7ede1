#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qxgamewrapper/adservices/IInterstitialAdManager.h"

namespace platform::runtime {
class Event;
}
namespace ovk::airconnector {
class Lumora;
}

namespace qxgamewrapper::adservices::partner {

// The partner mode's interstitial manager: every request goes to the
// partner library, which decides what shows; no skip rules, veto or
// analytics of the host apply. Adapters that register are ignored.
class InterstitialAdManagerLumora : public IInterstitialAdManager {
public:
    // Tells the loaded module a message (none loaded: nobody hears it).
    using TellModule = std::function<void(const std::string&)>;

    // Takes the connector, creating it; throws when the partner library is absent.
    explicit InterstitialAdManagerLumora(TellModule tellModule);

    void showAd(const std::string& location, bool forcedView = false) override;
    void gameEnd() override {}
    void receiveGameState(const std::string&) override {}
    void includeAdProvider(std::shared_ptr<AdNetworkBase>) override {}
    void showBackupAd() override {}

    // Subscribed by the partner rewarded manager to the connector's events.
    void onInterstitialAdsAvailable(platform::runtime::Event&) {}
    void onInterstitialAdDismissed(platform::runtime::Event&);
    void onInterstitialAdFailed(platform::runtime::Event&);

private:
    std::shared_ptr<ovk::airconnector::Lumora> lumora_;
    TellModule tellModule_;
};

}  // namespace qxgamewrapper::adservices::partner
