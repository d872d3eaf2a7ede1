/*
 * Runs rewarded videos through the Lumora connector. The constructor configures the ad kinds from
 * the ovk sub-settings, subscribes to its own dispatcher and hands that to the connector;
 * connector events then set the readiness flags that the availability queries return. A request
 * clears rewardGranted_ and either shows the ad at once or calls the module's opt-in function,
 * whose answer comes back through customOptIn() or customOptInFiltered(). A grant sets
 * rewardGranted_, and the dismissal reads it to tell the module success from failure.
 */
#include "qxgamewrapper/adservices/partner/RewardAdManagerLumora.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "ovk/airconnector/Lumora.h"
#include "ovk/airconnector/LumoraEvent.h"
#include "platform/runtime/EventDispatcher.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/adservices/partner/InterstitialAdManagerLumora.h"
#include "qxgamewrapper/tracking/TrackingEvents.h"
#include "qxgamewrapper/tracking/TrackingManager.h"

namespace qxgamewrapper::adservices::partner {

using ovk::airconnector::Lumora;
using ovk::airconnector::LumoraEvent;
using platform::runtime::Event;
using tracking::TrackingEvents;
using tracking::TrackingManager;

namespace {
void debug(const std::string& line) { HostDebug::textDebug(line); }
void track(const std::string& name) { TrackingManager::trackCustomEvent(name); }
// For log lines only; tracking calls receive the optional itself.
std::string orNull(const RewardAdManagerLumora::Text& t) { return t ? *t : "null"; }
// Keeps a null filter apart from an empty text: only null means that no slot was named.
RewardAdManagerLumora::Text textOf(const platform::runtime::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toText();
}
RewardAdManagerLumora::Text sub(const char* name) { return ALSettings::getSubSetting("ovk", name); }
// A switch is on only for the exact text true; a missing setting, True or 1 all leave it off.
bool on(const char* name) { return sub(name) == RewardAdManagerLumora::Text("true"); }
}  // namespace

// What the host's three types are called on the partner's side.
struct RewardAdManagerLumora::KindCalls {
    // The host's name for the kind, which kindOf() matches against.
    const char* type;
    // First argument of the partner's show call.
    const char* tag;
    // Member pointers let request() and show() use a single code path for the three kinds, applied
    // to the connector with .* or ->*.
    Text (Lumora::*networkName)(const Text&);
    bool (Lumora::*providesGUI)(const Text&);
    void (Lumora::*showAd)(const Text&, const Text&);
    // Event names that subscribe() listens for.
    const char *ready, *unavailable, *granted, *dismissed, *failed;
};

const RewardAdManagerLumora::KindCalls& RewardAdManagerLumora::calls(Kind kind) {
    // The value of Kind is the row index, so the rows must stay in the enum's order; swapped rows
    // would show one kind's ads for another. The table is static because a reference to a row is
    // returned.
    static const KindCalls table[] = {
        {REWARD_VIDEO_ACHIEVEMENT, "success", &Lumora::getSuccessAdNetworkName, &Lumora::doesSuccessAdProvideGUI,
         &Lumora::showSuccessAd, LumoraEvent::LUMORA_SUCCESS_REWARDED_AD_READY,
         LumoraEvent::LUMORA_SUCCESS_REWARDED_AD_UNAVAILABLE, LumoraEvent::LUMORA_SUCCESS_REWARD_GRANTED,
         LumoraEvent::LUMORA_SUCCESS_REWARDED_AD_DISMISSED, LumoraEvent::LUMORA_SUCCESS_REWARDED_AD_FAILED},
        {REWARD_VIDEO_HELP, "helper", &Lumora::getHelperAdNetworkName, &Lumora::doesHelperAdProvideGUI,
         &Lumora::showHelperAd, LumoraEvent::LUMORA_HELPER_REWARDED_AD_READY,
         LumoraEvent::LUMORA_HELPER_REWARDED_AD_UNAVAILABLE, LumoraEvent::LUMORA_HELPER_REWARD_GRANTED,
         LumoraEvent::LUMORA_HELPER_REWARDED_AD_DISMISSED, LumoraEvent::LUMORA_HELPER_REWARDED_AD_FAILED},
        {REWARD_VIDEO_STANDARD, "neutral", &Lumora::getNeutralAdNetworkName, &Lumora::doesNeutralAdProvideGUI,
         &Lumora::showNeutralAd, LumoraEvent::LUMORA_NEUTRAL_REWARDED_AD_READY,
         LumoraEvent::LUMORA_NEUTRAL_REWARDED_AD_UNAVAILABLE, LumoraEvent::LUMORA_NEUTRAL_REWARD_GRANTED,
         LumoraEvent::LUMORA_NEUTRAL_REWARDED_AD_DISMISSED, LumoraEvent::LUMORA_NEUTRAL_REWARDED_AD_FAILED},
    };
    return table[static_cast<int>(kind)];
}

// Matches the exact type name. For an unknown one the callers report no video or show nothing.
std::optional<RewardAdManagerLumora::Kind> RewardAdManagerLumora::kindOf(const std::string& type) {
    for (Kind kind : {Kind::Success, Kind::Helper, Kind::Neutral})
        if (type == calls(kind).type) return kind;
    return std::nullopt;
}

RewardAdManagerLumora::RewardAdManagerLumora(std::shared_ptr<InterstitialAdManagerLumora> interstitials,
                                             TellModule tellModule)
    : tellModule_(std::move(tellModule)) {
    // Checked before the connector is fetched, and needed because subscribe() dereferences the
    // pointer whenever an interstitial event arrives.
    if (!interstitials) throw std::runtime_error("RewardAdManagerLumora needs the partner interstitial manager");
    lumora_ = Lumora::getInstance();
    configureKinds();
    subscribe(interstitials);
    // Comes last, so the connector gets the dispatcher only when every listener is attached.
    lumora_->setEventDispatcher(eventDispatcher_);
}

RewardAdManagerLumora::~RewardAdManagerLumora() {
    // The connector keeps the sink for the run; its listeners must not outlive this.
    if (eventDispatcher_) eventDispatcher_->removeEventListeners();
}

// Configures just the kinds whose include switch is on. Within a kind the filter is set before the
// auto mode, and a missing filter setting skips the filter call.
void RewardAdManagerLumora::configureKinds() {
    bool useGameGUI = false;
    if (on("customUI")) {
        debug("RewardAdManagerLumora::useCustomUI");
        useGameGUI = true;
    }
    if (on("includeSuccess")) {
        debug("RewardAdManagerLumora::includeSuccess");
        // Success and helper ads have no slots, so the first argument stays empty; the neutral
        // blocks below name their slot there.
        if (auto filter = sub("successFilter")) {
            debug("RewardAdManagerLumora::successFilter - " + *filter);
            lumora_->filterSuccessAds(std::nullopt, filter);
        }
        lumora_->setSuccessAdsAutoMode(sub("successTitle"), sub("successText"), useGameGUI);
    }
    if (on("includeHelper")) {
        debug("RewardAdManagerLumora::includeHelper");
        if (auto filter = sub("helperFilter")) {
            debug("RewardAdManagerLumora::helperFilter - " + *filter);
            lumora_->filterHelperAds(std::nullopt, filter);
        }
        lumora_->setHelperAdsAutoMode(sub("helperTitle"), "Reward:", sub("helperText"), "OK", useGameGUI);
    }
    if (on("includeNeutral")) {
        debug("RewardAdManagerLumora::includeNeutral");
        if (auto filter = sub("neutralFilter")) {
            debug("RewardAdManagerLumora::neutralFilter - " + *filter);
            lumora_->filterNeutralAds(FIRST_NEUTRAL, filter);
        }
        lumora_->setNeutralAdsAutoMode(sub("neutralTitle"), sub("neutralText"), useGameGUI);
    }
    // The second slot only gets a filter. Title, text and auto mode for neutral ads come from the
    // includeNeutral block.
    if (on("includeSecondNeutral")) {
        debug("RewardAdManagerLumora::includeSecondNeutral");
        if (auto filter = sub("secondNeutralFilter")) {
            debug("RewardAdManagerLumora::secondNeutralFilter - " + *filter);
            lumora_->filterNeutralAds(SECOND_NEUTRAL, filter);
        }
    }
    // Called after all filters and modes have been set, even if no kind was switched on.
    lumora_->rewardedAdSetupComplete();
}

void RewardAdManagerLumora::subscribe(const std::shared_ptr<InterstitialAdManagerLumora>& interstitials) {
    eventDispatcher_ = std::make_shared<platform::runtime::EventDispatcher>();
    auto& sink = *eventDispatcher_;
    for (Kind kind : {Kind::Success, Kind::Helper, Kind::Neutral}) {
        const KindCalls& k = calls(kind);
        sink.addEventListener(k.ready, [this, kind](Event& e) { onReadiness(kind, true, e); });
        sink.addEventListener(k.unavailable, [this, kind](Event& e) { onReadiness(kind, false, e); });
        sink.addEventListener(k.granted, [this, kind](Event&) { onGranted(kind); });
        sink.addEventListener(k.dismissed, [this, kind](Event&) { onDismissed(kind); });
        sink.addEventListener(k.failed, [this, kind](Event&) { onFailed(kind); });
    }
    sink.addEventListener(LumoraEvent::LUMORA_VIRTUAL_CURRENCY_GRANTED, [this](Event& e) { onCurrency(e); });
    // The captured shared_ptr keeps the interstitial manager alive as long as the listeners exist,
    // which keeps the raw pointer beside it valid.
    auto* partner = interstitials.get();
    sink.addEventListener(LumoraEvent::LUMORA_INTERSTITIAL_ADS_AVAILABLE,
                          [interstitials, partner](Event& e) { partner->onInterstitialAdsAvailable(e); });
    sink.addEventListener(LumoraEvent::LUMORA_INTERSTITIAL_AD_DISMISSED,
                          [interstitials, partner](Event& e) { partner->onInterstitialAdDismissed(e); });
    sink.addEventListener(LumoraEvent::LUMORA_INTERSTITIAL_AD_FAILED,
                          [interstitials, partner](Event& e) { partner->onInterstitialAdFailed(e); });
}

// Returns a reference so that one lookup serves queries, connector events and the reset after a
// show. The slot matters for the neutral kind only: no slot or the first one gives readyStandard_,
// any other gives readyStandard2_.
bool& RewardAdManagerLumora::readiness(Kind kind, const Text& slot) {
    if (kind == Kind::Success) return readyReward_;
    if (kind == Kind::Helper) return readyHelp_;
    return !slot || *slot == FIRST_NEUTRAL ? readyStandard_ : readyStandard2_;
}

bool RewardAdManagerLumora::isRewardedVideoAvailable(const std::string& type, const std::string& title,
                                                     const std::string&, const std::string&) {
    debug("isRewardedVideoAvailable:" + type);
    track(TrackingEvents::isRewardedVideoAvailable(type));
    // Type and title are remembered because requestRewardedVideo() takes no arguments: after a
    // query for the help type, it requests a helper ad. An unknown type is remembered as well.
    currentVideoType_ = type;
    currentVideoTitle_ = title;
    auto kind = kindOf(type);
    // The second neutral slot answers only to a filtered query.
    return kind ? readiness(*kind, std::nullopt) : false;
}

bool RewardAdManagerLumora::isRewardedVideoAvailableFiltered(const std::string& type, const Value& filterValue) {
    const Text filter = textOf(filterValue);
    debug("isRewardedVideoAvailableFiltered:" + type + "-" + orNull(filter));
    track(TrackingEvents::isRewardedVideoAvailableFiltered(type, filter));
    // Only the type is remembered here; the title stays that of the last unfiltered query.
    currentVideoType_ = type;
    auto kind = kindOf(type);
    return kind ? readiness(*kind, filter) : false;
}

void RewardAdManagerLumora::requestRewardedVideo() {
    debug("RewardAdManagerLumora::requestRewardedVideo");
    track(TrackingEvents::requestRewardedVideo(currentVideoType_));
    // Uses the type of the latest query or filtered request, so a query has to come first.
    request(currentVideoType_, false, std::nullopt);
}

void RewardAdManagerLumora::requestRewardedVideoFiltered(const std::string& type, const Value& filterValue) {
    const Text filter = textOf(filterValue);
    debug("RewardAdManagerLumora::requestRewardedVideoFiltered");
    track(TrackingEvents::requestRewardedVideoFiltered(type, filter));
    currentVideoType_ = type;
    request(type, true, filter);
}

// Shared path of both request methods. Readiness is not checked here; callers learn it from the
// availability queries.
void RewardAdManagerLumora::request(const std::string& type, bool filtered, const Text& filterIn) {
    // Reset first, so that a grant from an earlier video cannot make the dismissal of this one
    // count as rewarded.
    rewardGranted_ = false;
    debug("rewardGranted false");
    auto kind = kindOf(type);
    if (!kind) return;
    const KindCalls& k = calls(*kind);
    const bool neutral = *kind == Kind::Neutral;
    // Which slot each partner call names (the first neutral slot when a
    // neutral request names none): the network name only for the neutral
    // kind, the interface query only in a filtered request, the show in
    // both of those cases.
    const Text filter = neutral && !filterIn ? Text(FIRST_NEUTRAL) : filterIn;
    // An unfiltered neutral request uses the first slot for the provider and the show but none for
    // the query. A filtered helper request with filter A has no provider slot, and uses A for the
    // query and the show. An unfiltered helper request names no slot anywhere.
    const Text providerSlot = neutral ? filter : std::nullopt;
    const Text querySlot = filtered ? filter : std::nullopt;
    const Text showSlot = filtered || neutral ? filter : std::nullopt;
    Lumora& partner = *lumora_;
    currentProvider_ = (partner.*k.networkName)(providerSlot);
    // Shows at once when the partner brings its own interface or the module has supplied none.
    // Otherwise the ad waits for the module's opt-in answer.
    if ((partner.*k.providesGUI)(querySlot) || !customUIFunction_.isFunction()) {
        show(*kind, showSlot);
        return;
    }
    debug("RewardAdManager::showCustomOptIn");
    // Asked again because a filtered success or helper request names a slot here that the first
    // lookup left out.
    const Text network = (partner.*k.networkName)(showSlot);
    track(TrackingEvents::optIn("showCustomOptIn", network));
    track(TrackingEvents::optIn("showCustomOptIn", type, network));
    // The request ends here without an ad; the module must answer through customOptIn() or
    // customOptInFiltered() to get one shown.
    customUIFunction_.call({Value(type), Value(currentVideoTitle_)});
}

void RewardAdManagerLumora::show(Kind kind, const Text& filter) {
    (lumora_.get()->*calls(kind).showAd)(calls(kind).tag, filter);
    // A shown ad counts as used up, so the slot reads as unavailable until the connector reports
    // it ready again.
    readiness(kind, filter) = false;
}

// Takes the module's answer to the custom interface. A refusal is tracked but shows nothing, sends
// the module no message and leaves the readiness flag alone.
void RewardAdManagerLumora::customOptIn(bool optIn) {
    const std::string step = optIn ? "customOptIn" : "customOptOut";
    debug("rewardStats-" + step + "-" + orNull(currentProvider_));
    track(TrackingEvents::optIn(step, currentProvider_));
    track(TrackingEvents::optIn(step, currentVideoType_, currentProvider_));
    if (!optIn) return;
    // Names no slot, so for a neutral video the first slot's flag is the one cleared.
    if (auto kind = kindOf(currentVideoType_)) show(*kind, std::nullopt);
}

void RewardAdManagerLumora::customOptInFiltered(bool optIn, const Value& filterValue) {
    const Text filter = textOf(filterValue);
    debug("rewardStats-customOptInFiltered-" + orNull(currentProvider_));
    track(TrackingEvents::optIn("customOptInFiltered", currentProvider_));
    track(TrackingEvents::optInFiltered(currentVideoType_, currentProvider_, filter));
    if (!optIn) return;
    auto kind = kindOf(currentVideoType_);
    if (!kind) return;
    // Applies the same default as request(): a neutral video without a filter uses the first slot,
    // while other kinds pass the filter on unchanged.
    show(*kind, *kind == Kind::Neutral && !filter ? Text(FIRST_NEUTRAL) : filter);
}

void RewardAdManagerLumora::supplyRewardUI(const Value& function) {
    debug("RewardAdManagerLumora::supplyRewardUI");
    // Anything that is not a function removes the custom interface, and later requests then show
    // their ad directly.
    customUIFunction_ = function.isFunction() ? function : Value();
}

void RewardAdManagerLumora::listenForCurrencyEvent(const Value& function) {
    debug("RewardAdManagerLumora::listenForCurrencyEvent");
    // As with the reward interface, a value that is not a function unsubscribes; grants are then
    // logged but not delivered.
    currencyFunction_ = function.isFunction() ? function : Value();
}

void RewardAdManagerLumora::showCurrencyOffer() {
    debug("RewardAdManagerLumora::showCurrencyOffer");
    lumora_->reportAchievement("offer_wall");
}

// The zone is inserted without quotes, so it must already be a valid JSON value: 12 gives {
// "zone": 12 } and a trailing space.
std::string RewardAdManagerLumora::zoneVars(const std::string& zone) { return "{ \"zone\": " + zone + " } "; }

// Replaces the title, text and interface choice that configureKinds() set for a kind, then sends
// the new zone. Only the achievement and help placements are handled; any other is logged and
// changes nothing.
void RewardAdManagerLumora::changeMediabrixZone(const std::string& placement, const std::string& rewardTitle,
                                                const std::string& rewardText, bool useCustomUI,
                                                const std::string& zone) {
    debug("RewardAdManagerLumora::changeMediabrixZone - " + placement + " " + rewardTitle + " " + rewardText + " " +
          zone + " " + (useCustomUI ? "true" : "false"));
    if (placement == REWARD_VIDEO_ACHIEVEMENT) {
        lumora_->setSuccessAdsAutoMode(rewardTitle, rewardText, useCustomUI);
        lumora_->setSuccessAdsVars("mediabrix", zoneVars(zone));
    } else if (placement == REWARD_VIDEO_HELP) {
        lumora_->setHelperAdsAutoMode(rewardTitle, "Reward:", rewardText, "OK", useCustomUI);
        lumora_->setHelperAdsVars("mediabrix", zoneVars(zone));
    }
}

void RewardAdManagerLumora::reportGameState(const std::string& state) {
    debug("RewardAdManagerLumora::reportGameState - " + state);
    lumora_->enterGameScreen(state, true);
}

void RewardAdManagerLumora::registerForNotifications() { lumora_->enablePushNotifications(); }

// Stores what the connector reports about a kind. Success and helper leave the slot empty, while a
// neutral event carries its slot name in param.
void RewardAdManagerLumora::onReadiness(Kind kind, bool ready, Event& event) {
    Text slot;
    if (kind == Kind::Neutral) {
        const auto* report = dynamic_cast<LumoraEvent*>(&event);
        slot = report ? report->param : std::string();
        debug(event.type() + "-" + *slot);
        // Any slot name other than the first counts as the second.
        if (*slot != FIRST_NEUTRAL) slot = SECOND_NEUTRAL;
    }
    readiness(kind, slot) = ready;
}

void RewardAdManagerLumora::onGranted(Kind kind) {
    // The dereference relies on partnerRewardOutcome() returning a name for each type in the
    // table; onDismissed() and onFailed() do the same.
    const std::string name = *TrackingEvents::partnerRewardOutcome("rewardComplete", calls(kind).type);
    track(name);
    debug(name);
    // Set before the module is told: if it starts a new request from within the message, that
    // request's reset must not be overwritten.
    rewardGranted_ = true;
    debug("rewardGranted true");
    tell("rewardVideoComplete");
}

void RewardAdManagerLumora::onDismissed(Kind kind) {
    const std::string name = *TrackingEvents::partnerRewardOutcome("rewardDismissed", calls(kind).type);
    track(name);
    debug(name);
    // Closing a video after its grant sends rewardVideoComplete and then rewardVideoDismissed;
    // closing it without a grant sends only rewardVideoFail. The flag keeps its value until the
    // next request.
    tell(rewardGranted_ ? "rewardVideoDismissed" : "rewardVideoFail");
}

void RewardAdManagerLumora::onFailed(Kind kind) {
    const std::string name = *TrackingEvents::partnerRewardOutcome("rewardFail", calls(kind).type);
    track(name);
    debug(name);
    // Sends the same message as a dismissal without a grant, so the module cannot tell the two
    // apart; the tracked names do differ.
    tell("rewardVideoFail");
}

// Passes granted currency to the module's function as an integer. Without such a function the
// grant is only logged.
void RewardAdManagerLumora::onCurrency(Event& event) {
    const auto* report = dynamic_cast<LumoraEvent*>(&event);
    const std::string payload = report ? report->param : std::string();
    debug("RewardAdManagerLumora::currencyGranted::" + payload);
    if (!currencyFunction_.isFunction()) return;
    // A payload that is no decimal integer grants nothing rather than a made-up amount.
    errno = 0;
    char* end = nullptr;
    const long long amount = std::strtoll(payload.c_str(), &end, 10);
    // 250 passes. 12abc fails because parsing stops at the a, and 3000000000 fits a long long but
    // exceeds a 32-bit INT_MAX. An empty payload needs its own test, since parsing nothing also
    // leaves end at the terminator. A leading sign is accepted, so -5 is delivered as -5.
    if (payload.empty() || *end != '\0' || errno == ERANGE || amount < INT_MIN || amount > INT_MAX) {
        debug("RewardAdManagerLumora::currencyGranted: not a decimal integer: " + payload);
        return;
    }
    currencyFunction_.call({Value(static_cast<long long>(amount))});
}

// Does nothing when no callback was supplied, so the event handlers need no check of their own.
void RewardAdManagerLumora::tell(const std::string& message) const {
    if (tellModule_) tellModule_(message);
}

}  // namespace qxgamewrapper::adservices::partner
