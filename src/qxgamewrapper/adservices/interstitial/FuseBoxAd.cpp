/*
 * Shows Fuse interstitials once the session has started. setUp() starts the session, and
 * onStatus() sets isReady when the start is confirmed. showAd() then asks whether an ad is
 * available and shows it from the callback. A negative answer can come through that callback or as
 * a status notice, and both end in backupIfRequested().
 */
#include "qxgamewrapper/adservices/interstitial/FuseBoxAd.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::FuseSdk;

void FuseBoxAd::setUp() {
    networkName = "fusebox";
    const std::string key = setting("fus");
    sdk_ = requireSdk<FuseSdk>("Fuse");
    debug("Fusebox created with key:" + hidden(key));
    sdk_->startSession(key);
    listen(*sdk_, FuseSdk::STATUS, [this](const Value& notice) { onStatus(notice); });
    baseCreated();
    registerInterstitial();
}

// Codes are compared as exact text, misspellings included, so tidying the spelling here would
// change which notices match.
void FuseBoxAd::onStatus(const Value& notice) {
    const std::string code = notice.get("code").toText();
    if (code == "SessionStartReceived") {
        debug("Fuxebox session start. Setting isReady to true.");
        isReady = true;
    } else if (code == "AppConfigurationReceived") {
        debug("Fusebox App Configuration Received");
    } else if (code == "DidCloseInterstitial") {
        debug("Fusebox did close intersitial");
    } else if (code == "AdAvailabilityRequestError") {
        debug("Fusebox Ad error");
    } else if (code == "AdAvailabilityRequestAdAvialable") {
        debug("Fusebox Ad Available");
    } else if (code == "AdAvailabilityRequestAdNotAvialable") {
        debug("Fusebox not available");
        backupIfRequested();
    } else if (code == "LOGGING") {
        debug("Fusebox log:" + notice.get("level").toText());
    }
}

void FuseBoxAd::showAd(const std::string& /*location*/) {
    if (!isReady) {
        debug("Fusebox, hasn't been initialized yet. Showing backup ad.");
        showBackupAd();
        return;
    }
    // Set before the availability check, so a negative answer finds the request pending however
    // early it comes.
    adRequested = true;
    debug("Fuse, showAd(), checking if one is available.");
    sdk_->checkAdAvailable(guard([this](bool available, int error) {
        // An available ad with a non-zero error still counts as unavailable.
        if (available && error == 0) {
            debug("Fusebox is availble, showing it.");
            AdNetworkBase::showAd("fuseCallBack");
            sdk_->showAd([] { debug("Fusebox completed."); });
        } else {
            debug("Fusebox is not available. Error:" + std::to_string(error));
            backupIfRequested();
        }
    }));
}

void FuseBoxAd::backupIfRequested() {
    debug("Fusebox, check calling backup.");
    if (adRequested) {
        // Cleared before the backup is shown. If the callback and the status notice both report no
        // ad, the first shows the backup and the second only logs.
        adRequested = false;
        debug("Fusebox, calling backup ad.");
        showBackupAd();
    } else {
        debug("Fusebox, An ad was not requested so we don't to a backup");
    }
}

}  // namespace qxgamewrapper::adservices::interstitial
