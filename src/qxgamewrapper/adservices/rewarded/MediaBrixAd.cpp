/*
 * Runs two separately loaded ad zones over one SDK object. Setup reads the settings, builds the
 * text sets and subscribes before it initializes the SDK; the start notice then loads the zones
 * the mode names, and a ready notice raises that zone's flag. An availability question also
 * chooses the zone and the texts, so it has to come before the show that relies on that choice.
 * Showing lowers the flag, a reward notice marks the view, and the close notice reports the
 * outcome and loads the zone again.
 */
#include "qxgamewrapper/adservices/rewarded/MediaBrixAd.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Timer.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/Utility.h"

namespace qxgamewrapper::adservices::rewarded {

using platform::runtime::Event;
using platform::runtime::EventListener;
using sdk::MediaBrixSdk;

MediaBrixAd::MediaBrixAd()
    : retryTimer(std::make_unique<platform::runtime::Timer>(RETRY_MS, 1)), draw_(&Utility::random) {}

MediaBrixAd::~MediaBrixAd() = default;

void MediaBrixAd::setUp() {
    sdk_ = requireSdk<MediaBrixSdk>("MediaBrix");
    registerRewarded();
    init();
}

void MediaBrixAd::init() {
    networkName = NAME;
    baseCreated();
    const std::string setting = this->setting("mbr");
    // A setting with an appID entry is the long form. Otherwise the whole text is the id, and the
    // texts and the mode keep the defaults given in the class, "rewards" for the mode.
    if (auto id = ALSettings::getSubSetting("mbr", "appID")) {
        appID = *id;
        // In this form an absent text or mode stays absent.
        achievementText = ALSettings::getSubSetting("mbr", "achievementText").value_or("");
        rewardText = ALSettings::getSubSetting("mbr", "rewardText").value_or("");
        // An empty mode matches neither test in onStarted, so the start notice then loads no zone;
        // "both" passes the two tests and loads both.
        supportMode = ALSettings::getSubSetting("mbr", "mode").value_or("");
        // The rescue texts start as copies of the achievement and reward texts, and a non-empty
        // helpTitle or helpText replaces its own one.
        rescueTitle = achievementText;
        rescueText = rewardText;
        const std::string helpTitle = ALSettings::getSubSetting("mbr", "helpTitle").value_or("");
        const std::string helpText = ALSettings::getSubSetting("mbr", "helpText").value_or("");
        if (!helpTitle.empty()) rescueTitle = helpTitle;
        if (!helpText.empty()) rescueText = helpText;
    } else {
        appID = setting;
    }
    setVars();
    listen(*this, platform::runtime::events::kDeactivate, [this](const Value&) { onDeactivate(); });
    listen(*this, platform::runtime::events::kActivate, [this](const Value&) { onActivate(); });
    if (auto* app = platform::runtime::Application::instance()) {
        // The listener holds only a weak reference, so it does not keep this object alive, and
        // onExit runs only while the object still exists.
        std::weak_ptr<AdNetworkBase> self = weak_from_this();
        app->events().addEventListener(platform::runtime::events::kExiting, EventListener([this, self](Event&) {
                                           if (self.lock()) onExit();
                                       }));
    }
    listen(*retryTimer, platform::runtime::events::kTimerComplete, [this](const Value&) { onRetry(); });
    supportsRewardedVideo = true;
    listen(*sdk_, MediaBrixSdk::STARTED, [this](const Value&) { onStarted(); });
    listen(*sdk_, MediaBrixSdk::AD_READY, [this](const Value& d) { onAdReady(d.get("zone").toText()); });
    listen(*sdk_, MediaBrixSdk::AD_REWARD_CONFIRMATION,
           [this](const Value& d) { onAdRewardConfirmation(d.get("zone").toText()); });
    listen(*sdk_, MediaBrixSdk::AD_CLOSED, [this](const Value& d) { onAdClosed(d.get("zone").toText()); });
    listen(*sdk_, MediaBrixSdk::AD_UNAVAILABLE, [this](const Value& d) { onAdUnavailable(d.get("zone").toText()); });
    log("initializing with appID:" + hidden(appID));
    // Comes after the subscriptions, so a notice raised during initialize finds its listener.
    sdk_->initialize(BASE_URL, appID);
}

// Has to run again after a text field changes, because the loads pass these two sets and not the
// fields. The rescue set uses rescueText both as achievement and as reward text.
void MediaBrixAd::setVars() {
    const auto vars = [](const std::string& title, const std::string& achievement, const std::string& reward,
                         const std::string& rescue) {
        return MediaBrixSdk::Vars{{"title", title},
                                  {"optinbuttonText", "Watch Now!"},
                                  {"enticeText", "Just watch this short video for "},
                                  {"rescueTitle", rescue},
                                  {"loadingText", "Loading"},
                                  {"achievementText", achievement},
                                  {"rewardText", reward},
                                  {"useMBbutton", "true"}};
    };
    mbVars = vars(achievementText, achievementText, rewardText, rescueTitle);
    mbRescueVars = vars(rescueTitle, rescueText, rescueText, rescueTitle);
}

// More than a query: the kind it works out stays in currentMode, which showRewardedVideo follows.
// For example "replace" takes supportMode, and if that is "both" it ends as "rewards", while
// "help" becomes "rescue". When declines withhold the offer, it returns before the mode or the
// texts change.
bool MediaBrixAd::isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                           const std::string& bonusOffer, const std::string&) {
    if (skipForDeclines()) return false;
    std::string kind = videoType == "help"          ? "rescue"
                       : videoType == "replace"     ? supportMode
                       : videoType == "achievement" ? "rewards"
                                                    : videoType;
    if (kind == "both") kind = "rewards";
    currentMode = kind;
    // The word "replace" keeps the present text; any other value, even an empty one, overwrites
    // it. These two fields feed only the rewards set, and the new texts go out with the next
    // loadRewards.
    if (videoTitle != "replace") achievementText = videoTitle;
    if (bonusOffer != "replace") rewardText = bonusOffer;
    setVars();
    if (kind == "rewards") return isReadyRewards;
    if (kind == "rescue") return isReadyViews;
    // The unsupported kind remains in currentMode, so a show after this answer matches no branch
    // and does nothing.
    track("rewardStats-mediabrix-fail-unsupported-type: " + kind);
    return false;
}

bool MediaBrixAd::skipForDeclines() {
    if (declineCount <= 0) return false;
    // Equivalent to draw < count / (count + 1), without a division. With 3 declines a draw of 0.7
    // gives 2.8 < 3 and withholds the offer, while 0.8 gives 3.2 and lets it through. The draw
    // stays below 1, so some chance of an offer remains at a high count.
    if (draw_() * (declineCount + 1) < declineCount) {
        track("rewardAvailableButSkippedFromPrevoiusDeclines-" + networkName);
        return true;
    }
    track("givingUserAnotherChance-" + networkName);
    return false;
}

// An unready zone, or a mode that names neither zone, ends the call without a show and without an
// outcome notice to the module.
void MediaBrixAd::showRewardedVideo() {
    if (currentMode == "rewards") {
        if (!isReadyRewards) {
            log("the Rewards zone is not ready");
            return;
        }
        track("showingRewardVideo-" + networkName);
        // Lowering the ready flag makes the next show wait for a new ready notice, and clearing
        // the reward mark keeps a confirmation from an earlier view from paying for this one. Both
        // happen before the SDK call, so notices raised during it are not wiped out.
        isReadyRewards = rewardRewards = false;
        sdk_->show(REWARDS_ZONE);
    } else if (currentMode == "rescue") {
        if (!isReadyViews) {
            log("the Rescue zone is not ready");
            return;
        }
        track("showingViewsRescueVideo-" + networkName);
        isReadyViews = rewardViews = false;
        sdk_->show(RESCUE_ZONE);
    }
}

void MediaBrixAd::loadRewards() {
    track("loadingRewardAd-" + networkName);
    sdk_->load(REWARDS_ZONE, mbVars);
}

void MediaBrixAd::loadRescue() {
    track("loadingViewsRescueVideo-" + networkName);
    sdk_->load(RESCUE_ZONE, mbRescueVars);
}

void MediaBrixAd::onStarted() {
    log("started");
    track("loadingRewardAd-" + networkName);
    if (supportMode == "rewards" || supportMode == "both") loadRewards();
    if (supportMode == "rescue" || supportMode == "both") loadRescue();
}

void MediaBrixAd::onAdReady(const std::string& zone) {
    log("ad ready in " + zone);
    if (zone == RESCUE_ZONE) {
        isReadyViews = true;
        track("viewAdReady-" + networkName);
    } else if (zone == REWARDS_ZONE) {
        isReadyRewards = true;
        track("rewardVideoReady-" + networkName);
    }
}

// Only marks the view. The outcome waits for onAdClosed, so a confirmation has to arrive before
// the close of its zone to count.
void MediaBrixAd::onAdRewardConfirmation(const std::string& zone) {
    if (zone == RESCUE_ZONE) rewardViews = true;
    else if (zone == REWARDS_ZONE) rewardRewards = true;
}

void MediaBrixAd::onAdClosed(const std::string& zone) {
    if (zone == RESCUE_ZONE) {
        if (rewardViews) {
            rewardViews = false;
            // A rewarded rescue view takes back one decline: going from 2 to 1 lowers the chance
            // of withholding from 2/3 to 1/2. The test keeps the count from going below zero.
            if (declineCount > 0) --declineCount;
            notifyModule("rewardVideoComplete");
            track("rescueViewSuccess-" + networkName);
            loadRescue();
        } else {
            ++declineCount;
            track("rescueViewdDeclined-" + networkName);
            loadRescue();
            notifyModule("rewardVideoFail");
        }
    } else if (zone == REWARDS_ZONE) {
        if (rewardRewards) {
            rewardRewards = false;
            notifyModule("rewardVideoComplete");
            track("rewardSuccess-" + networkName);
            loadRewards();
        } else {
            ++declineCount;
            track("rewardDeclined-" + networkName);
            loadRewards();
            notifyModule("rewardVideoFail");
        }
    } else {
        log("closed an unknown zone: " + zone);
    }
}

void MediaBrixAd::onAdUnavailable(const std::string& zone) {
    // Only the Rewards zone gets a timed retry; for another zone the notice is just tracked.
    if (zone == REWARDS_ZONE) startRetry();
    track(zone + "-Unavailable-" + networkName);
}

bool MediaBrixAd::retrying() const { return retryTimer->running(); }

void MediaBrixAd::startRetry() {
    // A running timer keeps its time.
    if (retryTimer->running()) return;
    retryTimer->start();
}

void MediaBrixAd::onRetry() {
    track("mediaBrixRecheckFromTimer");
    // The reset precedes the readiness test, so the timer is cleared on both paths and startRetry
    // can use it again.
    retryTimer->reset();
    // An ad may have become ready while the timer ran, and then no new load is needed.
    if (isReadyRewards) return;
    loadRewards();
}

void MediaBrixAd::onDeactivate() {
    sdk_->pause();
    retryTimer->stop();
}

void MediaBrixAd::onActivate() {
    sdk_->resume();
    // Starts the wait even if none was pending at deactivation, and onRetry checks readiness again
    // before it loads.
    if (!isReadyRewards) startRetry();
}

void MediaBrixAd::onExit() { sdk_->destroy(); }

void MediaBrixAd::log(const std::string& line) { debug("MediaBrix :" + line); }

}  // namespace qxgamewrapper::adservices::rewarded
