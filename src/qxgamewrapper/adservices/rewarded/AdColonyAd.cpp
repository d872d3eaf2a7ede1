/*
 * Offers AdColony's V4VC videos through the rewarded-video calls of AdNetworkBase. setUp() must
 * run first, since it obtains the SDK object and the zone that both the availability check and the
 * show use. The result of a show is not returned by the call: it arrives as a status code, which
 * handleAdColonyEvent() turns into rewardSuccess() or rewardFail().
 */
#include "qxgamewrapper/adservices/rewarded/AdColonyAd.h"

#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/TextTools.h"

namespace qxgamewrapper::adservices::rewarded {

using sdk::AdColonySdk;

void AdColonyAd::setUp() {
    debug("Creating AdColony Manager");
    sdk_ = requireSdk<AdColonySdk>("AdColony");
    appId_ = ALSettings::getSubSetting("adc", "appID").value_or("");
    zone_ = ALSettings::getSubSetting("adc", "rewardZone").value_or("");
    networkName = NAME;
    baseCreated();
    if (sdk_->isSupported()) {
        // Listening starts before configure(), so a status sent during configuration is not
        // missed.
        listen(*sdk_, AdColonySdk::STATUS, [this](const Value& data) { handleAdColonyEvent(data.get("code").toText()); });
        sdk_->configure("1.0", appId_, zone_);
        debug("Adcolony Configure complete.  Using appID:" + hidden(appId_) + " and zoneID:" + hidden(zone_));
    }
    supportsRewardedVideo = true;
    registerRewarded();
}

void AdColonyAd::handleAdColonyEvent(const std::string& code) {
    debug("AdColony: StatusEvent:" + code);
    if (code.find("V4VCReward") == std::string::npos) return;
    const auto fields = TextTools::split(code, '|');
    // The match is exact and needs a second field: "V4VCReward|true|5" succeeds, while
    // "V4VCReward|false" or a code without a separator fails.
    if (fields.size() > 1 && fields[1] == "true") rewardSuccess();
    else rewardFail();
}

bool AdColonyAd::isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                          const std::string&) {
    const bool available = sdk_->isVideoAvailable(zone_);
    debug(std::string("AdColony isRewardVideoAvailable:") + (available ? "true" : "false"));
    return available;
}

void AdColonyAd::showRewardedVideo() {
    if (!sdk_->isVideoAvailable(zone_)) {
        // The manager's time limit ends this flow.
        debug("AdColony reward video not available");
        return;
    }
    sdk_->showV4VC(false, zone_);
}

}  // namespace qxgamewrapper::adservices::rewarded
