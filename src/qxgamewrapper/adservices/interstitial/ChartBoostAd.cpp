/*
 * Hands interstitial requests to Chartboost. setUp() starts the SDK with the two settings and
 * subscribes to its events; showAd() tells the base class and then the SDK. The outcome comes back
 * as an event, where a failed load asks for a backup.
 */
#include "qxgamewrapper/adservices/interstitial/ChartBoostAd.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::ChartboostSdk;

void ChartBoostAd::setUp() {
    networkName = "chartboost";
    debug("Starting to create chartboost manager.");
    sdk_ = requireSdk<ChartboostSdk>("Chartboost");
    sdk_->init(setting("cbi"), setting("cbs"));
    debug("ChartBoost Init Complete");
    listen(*sdk_, ChartboostSdk::INTERSTITIAL_SHOWN, [](const Value& data) {
        debug("Chartboost: on Interstitial showed: " + data.get("location").toText());
    });
    // The sole route to a backup in this adapter, since showAd() checks no result.
    listen(*sdk_, ChartboostSdk::INTERSTITIAL_FAILED_TO_LOAD, [](const Value& data) {
        debug("Chartboost: on Interstitial failed to load: " + data.get("location").toText());
        showBackupAd();
    });
    baseCreated();
    registerInterstitial();
}

void ChartBoostAd::showAd(const std::string& location) {
    debug("Showing ChartBoost Ad");
    AdNetworkBase::showAd(location);
    sdk_->showInterstitial(location);
}

}  // namespace qxgamewrapper::adservices::interstitial
