/*
 * Delays the network's rewarded video until the advertising identifier arrives, then keeps a ready
 * flag from its notices and turns credit and close notices into outcomes. Setup creates the SDK
 * link and reads the key first, because start uses both. Registration as a rewarded network
 * happens in start, after the listeners are added.
 */
#include "qxgamewrapper/adservices/rewarded/SupersonicAd.h"

#include "qxgamewrapper/ALSettings.h"

namespace qxgamewrapper::adservices::rewarded {

using sdk::SupersonicSdk;

void SupersonicAd::setUp() {
    networkName = NAME;
    baseCreated();
    sdk_ = requireSdk<SupersonicSdk>("Supersonic");
    sdk_->initialize();
    applicationKey = ALSettings::getSubSetting("ssa", "applicationKey").value_or("");
    advertisingId_ =
        std::make_unique<AdvertisingIdStart>(NAME, shared_from_this(), guard([this](const std::string& id) { start(id); }));
}

void SupersonicAd::start(const std::string& userId) {
    sdk_->initRewardedVideo(applicationKey, userId);
    listen(*sdk_, SupersonicSdk::INIT_SUCCESS, [this](const Value& data) {
        // A successful start is not enough: with zero ad units the flag stays false and no offer
        // is made.
        rewardReady = data.get("adUnits").toNumber() > 0;
        track((rewardReady ? "onOffersAvailable-" : "onNoOffersAvailable-") + networkName);
    });
    listen(*sdk_, SupersonicSdk::INIT_FAIL, [this](const Value& data) {
        track("onError-" + networkName);
        track("errorDetails-" + data.get("message").toText());
        rewardReady = false;
    });
    listen(*sdk_, SupersonicSdk::NO_MORE_OFFERS, [this](const Value&) {
        track("onNoOffersAvailable-" + networkName);
        rewardReady = false;
    });
    listen(*sdk_, SupersonicSdk::CREDITED, [this](const Value&) {
        track("rewardComplete-" + networkName);
        rewardSuccess();
        // Marks the credited view so that the close following it is not reported as a failure too.
        bCompleted = true;
    });
    listen(*sdk_, SupersonicSdk::VIDEO_CLOSED, [this](const Value&) {
        if (bCompleted) {
            // The mark covers one close only; left set, it would hide the failure of a later view
            // closed without credit.
            bCompleted = false;
            return;
        }
        track("rewardFail-" + networkName);
        rewardFail();
    });
    supportsRewardedVideo = true;
    registerRewarded();
}

void SupersonicAd::showRewardedVideo() {
    if (!rewardReady) {
        // The manager's time limit ends this flow.
        debug("Supersonic reward video not available");
        track("showAttemptFail-" + networkName);
        return;
    }
    track("showingRewardVideo-" + networkName);
    sdk_->showRewardedVideo();
}

}  // namespace qxgamewrapper::adservices::rewarded
