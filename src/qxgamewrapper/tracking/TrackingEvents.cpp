/*
 * Builds the names under which adverts, rewarded videos and opt-ins are tracked. Most methods hand
 * fixed words and the caller's values to join, which links them with dashes; a few return a fixed
 * name or put the name together themselves. The methods keep no state and send nothing. The names
 * are plain text for whoever records them, so changing a word, its case or the order of parts
 * starts a different event.
 */
#include "qxgamewrapper/tracking/TrackingEvents.h"

namespace qxgamewrapper::tracking {

// Puts a dash between parts but not before the first. Parts are not escaped: a network called
// "a-b" reads the same as two parts "a" and "b".
std::string TrackingEvents::join(std::initializer_list<Part> parts) {
    std::string name;
    bool first = true;
    for (const auto& part : parts) {
        if (!first) name += "-";
        first = false;
        // A missing part is written out as "null", so the number of parts stays the same: adFailed
        // without a network gives "adFailed-null". A part that is present but empty leaves a
        // trailing dash, "adFailed-".
        name += part ? *part : "null";
    }
    return name;
}

// Starts with a capital, unlike "adFailed" below; the case belongs to the name.
std::string TrackingEvents::adCalled(const Part& network) { return join({"AdCalled", network}); }
std::string TrackingEvents::adFailed(const Part& network) { return join({"adFailed", network}); }
std::string TrackingEvents::adFailed(const Part& network, const Part& errorText) {
    return join({"adFailed", network, errorText});
}

std::string TrackingEvents::isRewardedVideoAvailable(const Part& type) { return join({"isRewardedVideoAvailable", type}); }
std::string TrackingEvents::isRewardedVideoAvailableFiltered(const Part& type, const Part& filter) {
    return join({"isRewardedVideoAvailableFiltered", type, filter});
}
// "fail" stands before the type, so the type "help" gives "isRewardedVideoAvailable-fail-help".
std::string TrackingEvents::isRewardedVideoAvailableFail(const Part& type) {
    return join({"isRewardedVideoAvailable", "fail", type});
}
std::string TrackingEvents::rewardStatsGetProvider() { return "rewardStats-getRewardedVideoProvider"; }
std::string TrackingEvents::rewardStatsCheck(const Part& network) { return join({"rewardStats", "check", network}); }
// The network comes before the result here, as in "rewardStats-x-success", whereas the check above
// puts its step before the network.
std::string TrackingEvents::rewardStatsResult(const Part& network, bool hasVideo) {
    return join({"rewardStats", network, hasVideo ? "success" : "fail"});
}
std::string TrackingEvents::requestRewardedVideo(const Part& type) { return join({"requestRewardedVideo", type}); }
std::string TrackingEvents::requestRewardedVideoFiltered(const Part& type, const Part& filter) {
    return join({"requestRewardedVideoFiltered", type, filter});
}
std::string TrackingEvents::requestRewardedVideoNoProviders() { return "requestRewardedVideo-noproviders"; }
// The step is placed in the name unchecked, so the caller decides which steps exist. The overload
// with a type puts it between step and network.
std::string TrackingEvents::optIn(const std::string& step, const Part& network) {
    return join({"rewardStats", step, network});
}
std::string TrackingEvents::optIn(const std::string& step, const Part& type, const Part& network) {
    return join({"rewardStats", step, type, network});
}
// The step is fixed here, and the filter comes last, after type and network.
std::string TrackingEvents::optInFiltered(const Part& type, const Part& network, const Part& filter) {
    return join({"rewardStats", "customOptInFiltered", type, network, filter});
}
std::string TrackingEvents::userOptIn(const Part& network) { return join({"rewardStats", "userOptIn", network}); }
std::string TrackingEvents::userCancel(const Part& network) { return join({"rewardStats", "userCancel", network}); }
std::string TrackingEvents::showRewardedVideoCalled(const Part& network) {
    return join({"ShowRewardedVideoCalled", network});
}
// Differs from isRewardedVideoAvailable in one word, "Reward" against "Rewarded", and carries a
// network instead of a type. Mixing up the two still compiles but tracks another event.
std::string TrackingEvents::isRewardVideoAvailable(const Part& network) {
    return join({"isRewardVideoAvailable", network});
}

// Returns no name for an outcome or type outside the lists, so the caller must check the result
// before tracking. A completed "help" gives "rewardComplete-lumora-helper", a failed one
// "rewardFail-lumora-help", and a dismissed "achievement" gives "rewardDismissed-lumora-achieve".
std::optional<std::string> TrackingEvents::partnerRewardOutcome(const std::string& outcome, const std::string& type) {
    if (outcome != "rewardComplete" && outcome != "rewardFail" && outcome != "rewardDismissed") return std::nullopt;
    // The partner's names for the types; a granted help video is "helper".
    std::string word;
    if (type == "achievement") word = "achieve";
    else if (type == "help") word = outcome == "rewardComplete" ? "helper" : "help";
    else if (type == "standard") word = "standard";
    else return std::nullopt;
    return join({outcome, "lumora", word});
}

std::string TrackingEvents::loadingRewardAd(const Part& network) { return join({"loadingRewardAd", network}); }
std::string TrackingEvents::loadingViewsRescueVideo(const Part& network) {
    return join({"loadingViewsRescueVideo", network});
}
std::string TrackingEvents::rewardVideoReady(const Part& network) { return join({"rewardVideoReady", network}); }
std::string TrackingEvents::viewAdReady(const Part& network) { return join({"viewAdReady", network}); }
// The zone leads this name, so such events share no common prefix: zone "z" and network "n" give
// "z-Unavailable-n".
std::string TrackingEvents::zoneUnavailable(const Part& zone, const Part& network) {
    return join({zone, "Unavailable", network});
}
std::string TrackingEvents::skippedFromPreviousDeclines(const Part& network) {
    return join({"rewardAvailableButSkippedFromPrevoiusDeclines", network});
}
std::string TrackingEvents::givingUserAnotherChance(const Part& network) {
    return join({"givingUserAnotherChance", network});
}
// Does not use join, which would put a dash where the blank stands. A missing mode is still
// spelled "null", as join does it.
std::string TrackingEvents::mediaBrixUnsupportedType(const Part& mode) {
    // The one name with a colon and a blank: the mode follows them.
    return "rewardStats-mediabrix-fail-unsupported-type: " + (mode ? *mode : std::string("null"));
}
std::string TrackingEvents::showingRewardVideo(const Part& network) { return join({"showingRewardVideo", network}); }
std::string TrackingEvents::showingViewsRescueVideo(const Part& network) {
    return join({"showingViewsRescueVideo", network});
}
std::string TrackingEvents::rewardSuccess(const Part& network) { return join({"rewardSuccess", network}); }
std::string TrackingEvents::rewardDeclined(const Part& network) { return join({"rewardDeclined", network}); }
std::string TrackingEvents::rescueViewSuccess(const Part& network) { return join({"rescueViewSuccess", network}); }
std::string TrackingEvents::rescueViewDeclined(const Part& network) { return join({"rescueViewdDeclined", network}); }
std::string TrackingEvents::startupCheck(const Part& network) { return join({"startupCheck", network}); }
std::string TrackingEvents::pollRewardReady(const Part& network) { return join({"pollRewardReady", network}); }
std::string TrackingEvents::recheckFromTimer(const Part& network) { return join({"recheckFromTimer", network}); }
std::string TrackingEvents::onOffersAvailable(const Part& network) { return join({"onOffersAvailable", network}); }
std::string TrackingEvents::onNoOffersAvailable(const Part& network) { return join({"onNoOffersAvailable", network}); }
std::string TrackingEvents::onError(const Part& network) { return join({"onError", network}); }
// The message goes in whole, so each different error text makes an event name of its own.
std::string TrackingEvents::errorDetails(const Part& message) { return join({"errorDetails", message}); }
std::string TrackingEvents::showAttemptFail(const Part& network) { return join({"showAttemptFail", network}); }
std::string TrackingEvents::rewardComplete(const Part& network) { return join({"rewardComplete", network}); }
std::string TrackingEvents::rewardFail(const Part& network) { return join({"rewardFail", network}); }
// Extends the name above by the offer event, so the two forms count as separate events:
// "rewardFail-x" and "rewardFail-x-y".
std::string TrackingEvents::rewardFail(const Part& network, const Part& offerEvent) {
    return join({"rewardFail", network, offerEvent});
}

}  // namespace qxgamewrapper::tracking
