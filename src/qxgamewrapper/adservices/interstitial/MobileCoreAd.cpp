/*
 * Answers interstitial requests with the MobileCore offer wall and uses game states to show or
 * hide the stickee. A status notice that reports a show error sends the request to a backup.
 */
#include "qxgamewrapper/adservices/interstitial/MobileCoreAd.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::MobileCoreSdk;

void MobileCoreAd::setUp() {
    networkName = "mobilecore";
    sdk_ = requireSdk<MobileCoreSdk>("MobileCore");
    // The developer hash is the setting's value, never part of the build.
    sdk_->init(setting("mco"), MobileCoreSdk::LOG_DEBUG, MobileCoreSdk::ALL_UNITS);
    listen(*sdk_, MobileCoreSdk::STATUS, [](const Value& notice) {
        const std::string level = notice.get("level").toText();
        debug("Mobilecore Status:" + notice.get("type").toText());
        debug("Mobilecore Status:" + level);
        // Only the level is tested; the type is just logged.
        if (level == MobileCoreSdk::OFFERWALL_SHOW_ERROR) {
            debug("Mobilecore failed.  Showing backup.");
            showBackupAd();
        }
    });
    baseCreated();
    registerInterstitial();
}

void MobileCoreAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    sdk_->showOfferWall();
}

// The state game_end shows the stickee and returns. The next different state hides it if it is
// still up, while a second game_end shows it again without hiding it first.
void MobileCoreAd::receiveGameState(const std::string& gameState) {
    if (gameState == "game_end") {
        debug("Showing stickee");
        sdk_->showStickee();
        return;
    }
    debug("Checking for visible stickeze");
    if (sdk_->isStickeeShowing()) {
        debug("Hiding the Stickeez");
        sdk_->hideStickee();
    }
}

}  // namespace qxgamewrapper::adservices::interstitial
