/*
 * Presents GameHouse interstitials where the SDK is installed and supported. Unlike adapters that
 * wait for a failure event, showAd() reads the outcome from the return value and asks for a backup
 * on anything but PRESENTED.
 */
#include "qxgamewrapper/adservices/interstitial/GameHouseAd.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::GameHouseSdk;

void GameHouseAd::setUp() {
    networkName = "gamehouse";
    auto installed = sdk::installed<GameHouseSdk>();
    if (installed && installed->isSupported()) {
        // Left null when unsupported. showAd() uses it unchecked, so registration stays inside
        // this branch.
        sdk_ = installed;
        sdk_->create(setting("gho"));
        for (const char* event : {GameHouseSdk::RECEIVED, GameHouseSdk::FAILED, GameHouseSdk::OPENED,
                                  GameHouseSdk::CLOSED, GameHouseSdk::LEAVE_APPLICATION})
            listen(*sdk_, event, [](const Value& data) { debug("gamehouse onAdEvent:" + data.get("text").toText()); });
        // Follows the subscriptions, so events of the first request are logged too.
        sdk_->beginRequestingInterstitials();
        registerInterstitial();
    }
    baseCreated();
}

void GameHouseAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    const std::string result = sdk_->presentInterstitial("interstitial");
    debug("Show AdResult from gamehouse Adapter:" + result);
    if (result == GameHouseSdk::PRESENTED) {
        debug("Ad displayed!");
    } else {
        debug("Ad failed for:" + networkName);
        showBackupAd();
    }
}

}  // namespace qxgamewrapper::adservices::interstitial
