/*
 * Preloads an AppSponsor interstitial during setUp() and presents it on request. showAd() decides
 * from isReady() alone, as the event listeners do nothing but log.
 */
#include "qxgamewrapper/adservices/interstitial/AppSponsorAd.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::AppSponsorSdk;

void AppSponsorAd::setUp() {
    baseCreated();
    networkName = "appsponsor";
    const std::string zone = setting("aps");
    debug("Starting AppSponsor Instance. ZoneID:" + hidden(zone));
    sdk_ = requireSdk<AppSponsorSdk>("AppSponsor");
    // The unit must exist before load() can fill it.
    sdk_->createInterstitial(zone, false);
    debug("AppSponsor : Intersitial Unit Created");
    sdk_->load();
    debug("AppSponsor Preload Started");
    for (const char* event : {AppSponsorSdk::CACHED, AppSponsorSdk::WILL_APPEAR, AppSponsorSdk::WILL_DISAPPEAR,
                              AppSponsorSdk::LOAD_FAILED, AppSponsorSdk::REWARD_END}) {
        // The listener runs after the loop has ended, so it captures its own copy of the event
        // name.
        const std::string type = event;
        listen(*sdk_, type, [type](const Value&) { debug("AppSponsor Ad status:" + type); });
    }
    debug("AppSponsor Events setup");
    registerInterstitial();
}

void AppSponsorAd::showAd(const std::string& location) {
    debug("AppSponsor trying to show an ad");
    if (sdk_->isReady()) {
        debug("AppSponsor Ad.showAd isReady");
        // The base class hears only of requests this network serves; the backup branch leaves it
        // out.
        AdNetworkBase::showAd(location);
        sdk_->presentAd();
    } else {
        debug("AppSponsor: Its not ready.  Showing a backup.");
        showBackupAd();
    }
}

}  // namespace qxgamewrapper::adservices::interstitial
