/*
 * Presents Xplode promotions for interstitial requests and for the more-games page. Both go
 * through presentPromotion() and differ only in the promotion name.
 */
#include "qxgamewrapper/adservices/interstitial/XplodeAd.h"

#include "qxgamewrapper/ALSettings.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::XplodeSdk;

void XplodeAd::setUp() {
    baseCreated();
    networkName = "xplode";
    // A missing sub-setting becomes an empty text, so initialize() is called either way.
    const std::string handle = ALSettings::getSubSetting("xpl", "appHandle").value_or("");
    const std::string secret = ALSettings::getSubSetting("xpl", "appSecret").value_or("");
    debug("Starting Xplode instance with appHandle:" + hidden(handle));
    sdk_ = requireSdk<XplodeSdk>("Xplode");
    sdk_->initialize(handle, secret, [] { debug("Xplode is init complete."); });
    registerInterstitial();
}

void XplodeAd::showAd(const std::string& location) {
    debug("Xplode showAd location:" + location);
    // The location is only logged; every request presents the same promotion, whose name is sent
    // exactly as spelled here.
    sdk_->presentPromotion("intersitial");
}

bool XplodeAd::isSupportsMoreGames() {
    debug("Xplode supports more games.");
    return true;
}

void XplodeAd::showMoreGames() {
    debug("Xplode presents more games.");
    sdk_->presentPromotion("moregames");
}

}  // namespace qxgamewrapper::adservices::interstitial
