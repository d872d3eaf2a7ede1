/*
 * Serves interstitial requests with the AppNext popup: setUp() configures the SDK before it
 * registers the adapter, and showAd() informs the base class first and then opens the popup.
 */
#include "qxgamewrapper/adservices/interstitial/AppNextAd.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::AppNextSdk;

void AppNextAd::setUp() {
    baseCreated();
    networkName = "appnext";
    debug("Starting AppNext Instance");
    sdk_ = requireSdk<AppNextSdk>("AppNext");
    sdk_->setUp(setting("apn"));
    sdk_->setShowEmailField(false);
    registerInterstitial();
}

void AppNextAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    debug("Showing AppNext Ad");
    sdk_->showPopup();
}

}  // namespace qxgamewrapper::adservices::interstitial
