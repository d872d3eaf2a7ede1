#pragma once

#include <initializer_list>
#include <optional>
#include <string>

namespace qxgamewrapper::tracking {

// The names of the host's analytics events, built at the moment of sending:
// parts joined by "-", situation first, then video type, network name or
// filter; a part that is absent is written "null". Senders report these
// through TrackingManager.
class TrackingEvents {
public:
    using Part = std::optional<std::string>;

    static std::string join(std::initializer_list<Part> parts);

    // Tracking and the host shell.
    static std::string gameLaunch() { return "GameLaunch"; }
    static std::string gameDeactivate() { return "GameDeactivate"; }
    static std::string gameQuit() { return "GameQuit"; }
    // Newsletter and sharing.
    static std::string emailOpenedFromMenu() { return "EmailOpenedFromMenu"; }
    static std::string emailOpenedFromAd() { return "EmailOpenedFromAd"; }
    static std::string emailCancelledFromAd() { return "EmailCancelledFromAd"; }
    static std::string shareImage() { return "shareImage"; }

    // Interstitials.
    static std::string adCalled(const Part& network);
    static std::string adFailed(const Part& network);
    static std::string adFailed(const Part& network, const Part& errorText);

    // Rewarded videos, both modes.
    static std::string isRewardedVideoAvailable(const Part& type);
    static std::string isRewardedVideoAvailableFiltered(const Part& type, const Part& filter);
    static std::string isRewardedVideoAvailableFail(const Part& type);
    static std::string rewardStatsGetProvider();
    static std::string rewardStatsCheck(const Part& network);
    static std::string rewardStatsResult(const Part& network, bool hasVideo);
    static std::string requestRewardedVideo(const Part& type);
    static std::string requestRewardedVideoFiltered(const Part& type, const Part& filter);
    static std::string requestRewardedVideoNoProviders();
    // The opt-in screens: "showCustomOptIn", "showOptIn", "customOptIn",
    // "customOptOut" and "customOptInFiltered", each once by network and
    // once by type and network (the filtered form adds the filter).
    static std::string optIn(const std::string& step, const Part& network);
    static std::string optIn(const std::string& step, const Part& type, const Part& network);
    static std::string optInFiltered(const Part& type, const Part& network, const Part& filter);
    static std::string userOptIn(const Part& network);
    static std::string userCancel(const Part& network);
    static std::string showRewardedVideoCalled(const Part& network);
    static std::string isRewardVideoAvailable(const Part& network);
    // The partner manager's outcome of a video type: "rewardComplete",
    // "rewardFail" or "rewardDismissed"; none for a type it does not name.
    static std::optional<std::string> partnerRewardOutcome(const std::string& outcome, const std::string& type);

    // The rewarded adapters' own events.
    static std::string loadingRewardAd(const Part& network);
    static std::string loadingViewsRescueVideo(const Part& network);
    static std::string rewardVideoReady(const Part& network);
    static std::string viewAdReady(const Part& network);
    static std::string zoneUnavailable(const Part& zone, const Part& network);
    static std::string mediaBrixRecheckFromTimer() { return "mediaBrixRecheckFromTimer"; }
    static std::string skippedFromPreviousDeclines(const Part& network);
    static std::string givingUserAnotherChance(const Part& network);
    static std::string mediaBrixUnsupportedType(const Part& mode);
    static std::string showingRewardVideo(const Part& network);
    static std::string showingViewsRescueVideo(const Part& network);
    static std::string rewardSuccess(const Part& network);
    static std::string rewardDeclined(const Part& network);
    static std::string rescueViewSuccess(const Part& network);
    static std::string rescueViewDeclined(const Part& network);
    static std::string startupCheck(const Part& network);
    static std::string pollRewardReady(const Part& network);
    static std::string recheckFromTimer(const Part& network);
    static std::string onOffersAvailable(const Part& network);
    static std::string onNoOffersAvailable(const Part& network);
    static std::string onError(const Part& network);
    static std::string errorDetails(const Part& message);
    static std::string showAttemptFail(const Part& network);
    static std::string rewardComplete(const Part& network);
    static std::string rewardFail(const Part& network);
    static std::string rewardFail(const Part& network, const Part& offerEvent);
};

}  // namespace qxgamewrapper::tracking
