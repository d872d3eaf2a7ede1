/*
 * Connects interstitial requests to AdMob. setUp() looks the SDK up, records in supported_ whether
 * it can be used, and subscribes to its events; showAd() reads that flag to choose between loading
 * an ad and going straight to a backup. A load that fails later reaches the backup through the
 * failure listener.
 */
#include "qxgamewrapper/adservices/interstitial/AdMobAd.h"

#include "qxgamewrapper/tracking/TrackingEvents.h"
#include "qxgamewrapper/tracking/TrackingManager.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::AdMobSdk;

void AdMobAd::setUp() {
    networkName = "admob";
    const std::string unitId = setting("adm");
    sdk_ = sdk::installed<AdMobSdk>();
    // True only with a non-null sdk_, which is why showAd() can test this flag alone before using
    // the pointer.
    supported_ = sdk_ && sdk_->isSupported();
    if (supported_) {
        sdk_->setUp(unitId);
        debug("admob v4.3.0 Initialized!");
        debug("with id:" + hidden(unitId));
    } else {
        debug("admob is not supported.");
    }
    if (sdk_) {
        listen(*sdk_, AdMobSdk::FAILED_TO_RECEIVE_AD, [this](const Value& data) {
            const std::string reason = data.get("reason").toText();
            debug("ERROR receiving ad, reason: '" + reason + "'");
            // Each failure is counted twice: once for the network alone and once together with the
            // reason.
            tracking::TrackingManager::trackCustomEvent(tracking::TrackingEvents::adFailed(networkName));
            tracking::TrackingManager::trackCustomEvent(tracking::TrackingEvents::adFailed(networkName, reason));
            showBackupAd();
        });
        listen(*sdk_, AdMobSdk::RECEIVED_AD, [](const Value&) { debug("Received ad."); });
        listen(*sdk_, AdMobSdk::SCREEN_PRESENTED, [](const Value&) { debug("Screen Presented."); });
        listen(*sdk_, AdMobSdk::SCREEN_DISMISSED, [](const Value&) { debug("Screen Dismissed."); });
        listen(*sdk_, AdMobSdk::LEAVE_APPLICATION, [](const Value&) { debug("Leave Application."); });
    }
    // Reached without a usable SDK too; the adapter then still registers and showAd() turns its
    // requests into backups.
    baseCreated();
    registerInterstitial();
}

void AdMobAd::showAd(const std::string& /*location*/) {
    debug("Calling admob intersitial.");
    // Without the network a request can never fill: the next network tries.
    if (!supported_) {
        showBackupAd();
        return;
    }
    sdk_->loadInterstitial(setting("adm"), true);
}

}  // namespace qxgamewrapper::adservices::interstitial
