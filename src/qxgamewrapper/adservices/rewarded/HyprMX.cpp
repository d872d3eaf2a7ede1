/*
 * Keeps HyprMX offers ready by polling and reports how each show ended. setUp() reads the ids and
 * waits for a user id; start() then initialises the extension, attaches the handlers and makes the
 * first poll. Each poll is a prepare() call whose answer sets rewardReady and starts a timer: the
 * long one after an offer, the short one after no offer or an error. When a timer fires, or an
 * outcome has been handled, checkReady() polls again.
 */
#include "qxgamewrapper/adservices/rewarded/HyprMX.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/ALSettings.h"

namespace qxgamewrapper::adservices::rewarded {

using E = HyprMXExtension;

// A run without an application (tests) has a dispatcher of its own.
platform::runtime::EventDispatcher& HyprMX::invocations() {
    if (auto* app = platform::runtime::Application::instance()) return app->events();
    // Static, so the returned reference stays valid after the call; all instances without an
    // application share this dispatcher.
    static platform::runtime::EventDispatcher none;
    return none;
}

HyprMX::HyprMX() = default;
HyprMX::~HyprMX() = default;

void HyprMX::setUp() {
    hyprmxExtension = std::make_unique<HyprMXExtension>(invocations());
    distributorId = ALSettings::getSubSetting("hyp", "distributorId").value_or("");
    propertyId = ALSettings::getSubSetting("hyp", "propertyId").value_or("");
    networkName = NAME;
    baseCreated();
    // shared_from_this() keeps this object alive until the id arrives, so a shared_ptr must
    // already own it when setUp() runs. Everything that needs the user id, including registration
    // as a rewarded network, is left to start().
    advertisingId_ =
        std::make_unique<AdvertisingIdStart>(NAME, shared_from_this(), guard([this](const std::string& id) { start(id); }));
}

void HyprMX::start(const std::string& userId) {
    hyprmxExtension->overrideUserId(userId);
    hyprmxExtension->init(distributorId, propertyId);
    listen(*hyprmxExtension, E::EVENT_OFFER_AVAILABLE, [this](const Value&) {
        debug("onOffersAvailable-" + networkName);
        track("onOffersAvailable-" + networkName);
        rewardReady = true;
        longRetryTimer->start();
    });
    for (const char* event : {E::EVENT_NO_OFFERS_AVAILABLE, E::EVENT_ERROR}) {
        const std::string name = std::string(event) == E::EVENT_ERROR ? "onError-" : "onNoOffersAvailable-";
        // The name is captured by value, because the handler runs long after this loop's variables
        // are gone.
        listen(*hyprmxExtension, event, [this, name](const Value&) {
            debug(name + networkName);
            track(name + networkName);
            rewardReady = false;
            retryTimer->start();
        });
    }
    listen(*hyprmxExtension, E::EVENT_OFFER_COMPLETED, [this](const Value&) { outcome(E::EVENT_OFFER_COMPLETED, true); });
    for (const char* event : {E::EVENT_NO_CONTENT_AVAILABLE, E::EVENT_OFFER_CANCELLED, E::EVENT_USER_OPTED_OUT}) {
        const std::string name = event;
        listen(*hyprmxExtension, event, [this, name](const Value&) { outcome(name, false); });
    }
    supportsRewardedVideo = true;
    registerRewarded();
    // Both timers must exist before checkReady() below, because the answer to prepare() makes the
    // handlers start one of them without a null check.
    retryTimer = std::make_unique<platform::runtime::Timer>(RETRY_MS);
    longRetryTimer = std::make_unique<platform::runtime::Timer>(LONG_RETRY_MS);
    listen(*retryTimer, platform::runtime::events::kTimer, [this](const Value&) { onTimer(); });
    listen(*longRetryTimer, platform::runtime::events::kTimer, [this](const Value&) { onTimer(); });
    track("startupCheck-" + networkName);
    checkReady();
}

void HyprMX::checkReady() {
    debug("pollRewardReady-" + networkName);
    track("pollRewardReady-" + networkName);
    // Reset before prepare(), so that an answer given during that call is not overwritten. Until
    // an answer comes, no video is reported as available.
    rewardReady = false;
    hyprmxExtension->prepare();
}

void HyprMX::onTimer() {
    // Either timer may have fired, so both are stopped; the answer to the new poll decides which
    // one runs next.
    retryTimer->stop();
    longRetryTimer->stop();
    debug("recheckFromTimer-" + networkName);
    track("recheckFromTimer-" + networkName);
    checkReady();
}

void HyprMX::outcome(const std::string& event, bool success) {
    // Anyone can invoke the application: a reward is granted only for our
    // own show.
    if (success && !showing_) {
        platform::runtime::Trace::write("HyprMX: " + event + " ignored: no offer is on show");
        return;
    }
    // Cleared before the result is passed on, so one show pays at most once: after show() the
    // first completion finds showing_ true and is rewarded, and a repeated one finds it false and
    // is ignored.
    showing_ = false;
    if (success) {
        track("rewardComplete-hyprmx");
        debug("HyprMX: Reward successfully completed!");
        rewardSuccess();
    } else {
        track("rewardFail-hyprmx-" + event);
        debug("HyprMX: Reward Failed: " + event);
        rewardFail();
    }
    // A handled outcome makes the earlier readiness stale, so the next offer is requested at once
    // instead of waiting for a timer.
    checkReady();
}

bool HyprMX::isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                      const std::string&) {
    debug(std::string("HyprMX isRewardedVideoAvailable:") + (rewardReady ? "true" : "false"));
    return rewardReady;
}

void HyprMX::showRewardedVideo() {
    if (!rewardReady) {
        // The manager's time limit ends this flow.
        debug("HyprMX reward video not available");
        track("showAttemptFail-" + networkName);
        return;
    }
    track("showingRewardVideo-" + networkName);
    // Set before show(), since a completion reported while the flag is false would be dropped by
    // outcome().
    showing_ = true;
    hyprmxExtension->show();
}

void HyprMX::pause() {
    // The timers are created in start(), so there is none to stop if the host pauses before the
    // user id has arrived.
    if (retryTimer) retryTimer->stop();
}

void HyprMX::resume() {
    if (retryTimer) retryTimer->start();
}

// Gives false, not an error, while start() has yet to create the timer.
bool HyprMX::retrying() const { return retryTimer && retryTimer->running(); }

bool HyprMX::longRetrying() const { return longRetryTimer && longRetryTimer->running(); }

}  // namespace qxgamewrapper::adservices::rewarded
