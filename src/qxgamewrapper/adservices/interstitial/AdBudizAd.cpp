/*
 * Routes interstitial requests to AdBuddiz: setUp() obtains the SDK and subscribes to its show
 * failure, showAd() passes the request on, and a failure event then asks for a backup ad.
 */
#include "qxgamewrapper/adservices/interstitial/AdBudizAd.h"

#include "qxgamewrapper/ALSettings.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::AdBuddizSdk;

void AdBudizAd::setUp() {
    networkName = "adbudiz";
    sdk_ = requireSdk<AdBuddizSdk>("AdBuddiz");
    listen(*sdk_, AdBuddizSdk::DID_FAIL_TO_SHOW_AD, [](const Value& data) {
        debug("Adbuddiz Failed:" + data.get("error").toText());
        showBackupAd();
    });
    sdk_->cacheAds();
    // With an applicationId of com.example.game the key is air.com.example.game.
    const std::string key = "air." + ALSettings::applicationId;
    sdk_->setPublisherKey(key);
    debug("Creating Adbuddiz Manager with key:" + hidden(key));
    baseCreated();
    registerInterstitial();
}

void AdBudizAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    debug("Showing Adbuddiz Ad");
    sdk_->showAd();
}

}  // namespace qxgamewrapper::adservices::interstitial
