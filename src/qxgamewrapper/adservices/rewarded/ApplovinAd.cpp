/*
 * Drives AppLovin rewarded videos and interstitials from two SDK events. A load event marks the
 * preloaded video as available or, on failure, may pass a pending interstitial request to the
 * backup. A reward event settles the video that was shown and, if accepted, starts the next
 * preload. The two flags carry the state between calls: rewardVideoAvailable from load to show,
 * adRequested from showAd() to a failed load.
 */
#include "qxgamewrapper/adservices/rewarded/ApplovinAd.h"


namespace qxgamewrapper::adservices::rewarded {

using sdk::ApplovinSdk;

void ApplovinAd::setUp() {
    debug("Creating Applovin Ad");
    networkName = NAME;
    baseCreated();
    sdk_ = requireSdk<ApplovinSdk>("AppLovin");
    sdk_->setSdkKey(setting(KEY_SETTING));
    sdk_->setVerboseLogging(true);
    sdk_->initialize();
    preloadRewardedVideo();
    supportsRewardedVideo = true;
    listen(*sdk_, ApplovinSdk::AD_LOAD, [this](const Value& data) { adLoadEvent(data); });
    listen(*sdk_, ApplovinSdk::AD_REWARD, [this](const Value& data) { appLovinRewardEvent(data); });
    registerInterstitial();
    registerRewarded();
}

void ApplovinAd::preloadRewardedVideo() {
    debug("Applovin Preloading Reward Ad");
    sdk_->preload(ApplovinSdk::REWARDED_VIDEO);
}

void ApplovinAd::adLoadEvent(const Value& data) {
    const std::string type = data.get("adType").toText();
    debug("AppLovin adLoadEvent with adType:" + type);
    if (data.get("success").toBool()) {
        // This is the one place that makes a video available; a loaded interstitial leaves the
        // flag alone.
        if (type == ApplovinSdk::REWARDED_VIDEO) rewardVideoAvailable = true;
        debug("AppLovin was succesful");
        return;
    }
    const int code = static_cast<int>(data.get("errorCode").toInt());
    // The error code affects only the log text; whether the backup is used depends on adRequested.
    if (code == ApplovinSdk::NO_FILL) debug("AppLovin Ad Failed, no fill.");
    else debug("AppLovin Ad Failed, for someting else:" + std::to_string(code));
    if (adRequested) {
        // Cleared before the backup is called, so a further failure does not start another backup
        // until showAd() sets the flag again.
        adRequested = false;
        showBackupAd();
    }
}

void ApplovinAd::appLovinRewardEvent(const Value& data) {
    const std::string description = data.get("description").toText();
    if (description == "ACCEPTED") {
        rewardSuccess();
        // Only an accepted reward loads the next video; after a refusal the
        // network offers none again until it reports a loaded one.
        preloadRewardedVideo();
        return;
    }
    // The refusal reasons differ only in what is logged: "REJECTED", "DECLINED_TO_VIEW" and an
    // unknown description all end in rewardFail().
    if (description == "QUOTA_EXCEEDED") debug("AppLovin Ad Failed, over quota");
    else if (description == "REJECTED") debug("AppLovin Ad Failed, reward rejected by server");
    else if (description == "DECLINED_TO_VIEW") debug("AppLovin Ad Failed, user declined");
    else debug("AppLovin Ad Failed, with error:" + data.get("errorCode").toText());
    rewardFail();
}

bool ApplovinAd::isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                          const std::string&) {
    track("isRewardVideoAvailable-" + networkName);
    debug(std::string("AppLovin isRewardedVideoAvailable?  Returning:") + (rewardVideoAvailable ? "true" : "false"));
    return rewardVideoAvailable;
}

void ApplovinAd::showRewardedVideo() {
    // The preloaded video is used up by showing it, so none is offered until a new load succeeds.
    rewardVideoAvailable = false;
    sdk_->showPreloaded(ApplovinSdk::REWARDED_VIDEO);
}

void ApplovinAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    // Set before the SDK call, so that a failure reported during loadAndShow() already finds the
    // request pending.
    adRequested = true;
    sdk_->loadAndShow(ApplovinSdk::INTERSTITIAL);
}

}  // namespace qxgamewrapper::adservices::rewarded
