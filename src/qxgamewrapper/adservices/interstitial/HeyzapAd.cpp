/*
 * Passes interstitial requests to Heyzap: setUp() starts the SDK and subscribes to two failure
 * events, and showAd() calls the SDK first and the base class afterwards.
 */
#include "qxgamewrapper/adservices/interstitial/HeyzapAd.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::HeyzapSdk;

void HeyzapAd::setUp() {
    networkName = "heyzap";
    const std::string key = setting("zap");
    debug("Trying to start Heyzap instance with publisherKey:" + hidden(key));
    sdk_ = requireSdk<HeyzapSdk>("Heyzap");
    sdk_->start(key, 0);
    debug("Heyzap Instance created succesfully");
    debug("Setting up Heyzap Events");
    // Only this event leads to a backup; a failed fetch is logged and nothing more.
    listen(*sdk_, HeyzapSdk::FAILED, [](const Value&) {
        debug("Heyzap Ad Failed");
        showBackupAd();
    });
    listen(*sdk_, HeyzapSdk::FETCH_FAILED, [](const Value&) { debug("Heyzap Fetch Failed"); });
    baseCreated();
    registerInterstitial();
}

void HeyzapAd::showAd(const std::string& location) {
    debug("Heyzap showAd()");
    sdk_->showInterstitial("");
    debug("Heyzap showAd() completed");
    AdNetworkBase::showAd(location);
}

}  // namespace qxgamewrapper::adservices::interstitial
