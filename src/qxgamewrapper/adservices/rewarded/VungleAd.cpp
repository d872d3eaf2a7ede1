/*
 * Serves interstitials and rewarded videos from one SDK object, whose view notice is the same for
 * both. The flag showingRewardedVideo tells them apart: each show method sets it for its role, and
 * onAdViewed reads and clears it before it decides on a reward. Both roles ask the same
 * isAdAvailable.
 */
#include "qxgamewrapper/adservices/rewarded/VungleAd.h"

namespace qxgamewrapper::adservices::rewarded {

using sdk::VungleSdk;

void VungleAd::setUp() {
    networkName = NAME;
    baseCreated();
    sdk_ = requireSdk<VungleSdk>("Vungle");
    // On an unsupported device only the initialization is skipped; the listeners and both
    // registrations below still follow.
    if (sdk_->isSupported()) {
        const std::string appId = setting("vun");
        debug("Vungle Initialized:" + hidden(appId));
        sdk_->init({appId});
        sdk_->setIncentivizedBackButtonEnabled(true);
    } else {
        debug("Vungle is not supported on this device");
    }
    supportsRewardedVideo = true;
    listen(*sdk_, VungleSdk::AD_FINISHED, [](const Value& data) {
        debug("Vungle on Ad Finished:" + data.get("productSheet").toText());
    });
    listen(*sdk_, VungleSdk::AD_STARTED, [](const Value&) { debug("Vungle onAdStarted"); });
    listen(*sdk_, VungleSdk::AD_VIEWED, [this](const Value& data) { onAdViewed(data); });
    registerInterstitial();
    registerRewarded();
}

void VungleAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    // Clears what an unreported rewarded video may have left, so the view report of this
    // interstitial cannot pay a reward.
    showingRewardedVideo = false;
    if (!sdk_->isAdAvailable()) {
        debug("No Ad available from Vungle.  Showing backup.");
        showBackupAd();
        return;
    }
    debug("Displaying interstitial ad...");
    sdk_->displayAd();
}

bool VungleAd::isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                        const std::string&) {
    return sdk_->isAdAvailable();
}

void VungleAd::showRewardedVideo() {
    // Raised before the display call, so a report that arrives during it already counts as
    // rewarded. With no ad to show, the flag is lowered again and the failure is reported at once.
    showingRewardedVideo = true;
    if (sdk_->isAdAvailable()) {
        debug("Calling rewarded vungle video");
        sdk_->displayIncentivizedAd("", true);
        return;
    }
    debug("No rewarded videos are available.");
    showingRewardedVideo = false;
    rewardFail();
}

void VungleAd::onAdViewed(const Value& data) {
    debug(std::string("Vungle Ad Complete.  Was it rewarded:") + (showingRewardedVideo ? "true" : "false"));
    if (!showingRewardedVideo) return;
    // Cleared before the outcome goes out, so a second report for the same video is ignored.
    showingRewardedVideo = false;
    // The ratio has to exceed the limit: 28 of 30 seconds is about 0.93 and succeeds, while 27 of
    // 30 is exactly 0.9 and fails.
    const double watched = data.get("watched").toNumber();
    const double length = data.get("length").toNumber();
    debug("Watched:" + Value(watched).toText());
    debug("Length:" + Value(length).toText());
    debug("watched" + Value(watched).toText() + " of " + Value(length).toText() + " second video.");
    // A report without a length cannot show that the video was watched.
    if (length > 0 && watched / length > REWARD_RATIO) {
        debug("reward success");
        rewardSuccess();
    } else {
        debug("reward fail");
        rewardFail();
    }
}

}  // namespace qxgamewrapper::adservices::rewarded
