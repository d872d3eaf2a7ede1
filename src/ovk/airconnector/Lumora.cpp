/*
 * Turns C++ calls into named calls on a native extension context and turns that context's status
 * events into LumoraEvents. The public methods pack their arguments into a list and go through one
 * of three helpers: send ignores the answer, textCall returns an optional text and flagCall a
 * strict boolean. In the other direction the "status" listener set up by the constructor runs
 * handleStatusEvent, which forwards to the sink given to setEventDispatcher. The instance is
 * shared through ServiceInstance, and getInstance is the call that registers it there.
 */
#include "ovk/airconnector/Lumora.h"

#include <stdexcept>

#include "ovk/airconnector/LumoraEvent.h"
#include "qxgamewrapper/ServiceInstance.h"

namespace ovk::airconnector {

using platform::runtime::Event;
using platform::runtime::EventDispatcher;
using platform::runtime::ExtensionContext;
using platform::runtime::Value;
using Instance = qxgamewrapper::ServiceInstance<Lumora>;

namespace {
// An absent text becomes an empty Value instead of being left out, so the arguments after it keep
// their positions.
Value text(const Lumora::Text& t) { return t ? Value(*t) : Value(); }
}  // namespace

std::shared_ptr<Lumora> Lumora::getInstance() {
    if (auto existing = Instance::get()) return existing;
    auto made = std::make_shared<Lumora>();
    // Registration has to follow construction, because the constructor throws when it finds a
    // registered instance. It also means that a constructor that throws leaves nothing registered.
    Instance::set(made);
    return made;
}

std::shared_ptr<Lumora> Lumora::current() { return Instance::get(); }

Lumora::Lumora() {
    // During the first getInstance call nothing is registered yet, so this check passes; once that
    // call has finished, a direct construction ends here.
    if (Instance::get())
        throw std::runtime_error("This is a singleton, use getInstance(), do not call the constructor directly.");
    mLumoraExtensionContext = ExtensionContext::create(kExtensionId);
    // Checked before the first native call, which would otherwise go through a null pointer. The
    // exception leaves the constructor, so the caller gets no half-built connector.
    if (!mLumoraExtensionContext)
        throw std::runtime_error(std::string("The partner library is not on this device: no context for \"") +
                                 kExtensionId + "\"");
    mLumoraExtensionContext->call("initialize");
    // The context is the connector's own, so the listener never outlives it.
    statusListener_ = platform::runtime::EventListener([this](Event& e) { handleStatusEvent(e); });
    mLumoraExtensionContext->addEventListener("status", statusListener_);
}

// The connector shares ownership of the sink and keeps it alive until another one replaces it.
// Passing null turns forwarding off.
void Lumora::setEventDispatcher(std::shared_ptr<EventDispatcher> sink) {
    mEventDispatcher = std::move(sink);
}

void Lumora::handleStatusEvent(Event& report) {
    const std::string code = report.data.get("code").toText();
    const std::string level = report.data.get("level").toText();
    // The partner rewarded manager sets the sink in the same start-up step
    // that makes the connector, before any report can arrive; without a
    // sink a report is dropped.
    if (!mEventDispatcher) return;
    // The code becomes the event type, so listeners on the sink subscribe by code: code
    // "onHelperRewardGranted" with level "coins" arrives as an event of that type whose param is
    // "coins". The event is a local object, so a listener that needs the text later has to copy
    // it.
    LumoraEvent event(code, level);
    mEventDispatcher->dispatchEvent(event);
}

// For calls whose answer does not matter: whatever the native side returns is discarded.
// Exceptions from the call are not caught here and reach the caller.
void Lumora::send(const char* name, const std::vector<Value>& args) {
    if (mLumoraExtensionContext) mLumoraExtensionContext->call(name, args);
}

// A null answer comes back as no text, which keeps it apart from an empty text. Other answers are
// converted with toText, whatever their type.
Lumora::Text Lumora::textCall(const char* name, const std::vector<Value>& args) {
    if (!mLumoraExtensionContext) return std::nullopt;
    Value answer = mLumoraExtensionContext->call(name, args);
    if (answer.isNull()) return std::nullopt;
    return answer.toText();
}

// Just a real boolean true counts as yes. A null, the number 1 or the text "true" all give false,
// so false can also mean that the native side gave no usable answer.
bool Lumora::flagCall(const char* name, const std::vector<Value>& args) {
    if (!mLumoraExtensionContext) return false;
    Value answer = mLumoraExtensionContext->call(name, args);
    return answer.isBool() && answer.toBool();
}

void Lumora::showInterstitialAd() { send("showInterstitialAd"); }
// In this and the methods below, the name and the argument order form the contract with the native
// side. The compiler checks neither, so a changed spelling or a swapped pair of texts shows up at
// run time at the earliest.
void Lumora::setSuccessAdsVars(const Text& network, const Text& jsonVars) {
    send("setSuccessAdsVars", {text(network), text(jsonVars)});
}
void Lumora::setHelperAdsVars(const Text& network, const Text& jsonVars) {
    send("setHelperAdsVars", {text(network), text(jsonVars)});
}
void Lumora::setNeutralAdsVars(const Text& network, const Text& jsonVars) {
    send("setNeutralAdsVars", {text(network), text(jsonVars)});
}
void Lumora::loadSuccessAd(const Text& achievement, const Text& reward, bool useGameGUI) {
    send("loadSuccessAd", {text(achievement), text(reward), useGameGUI});
}
void Lumora::showSuccessAd(const Text& tag, const Text& filterName) {
    send("showSuccessAd", {text(tag), text(filterName)});
}
void Lumora::loadHelperAd(const Text& caption, const Text& enticementText, const Text& reward,
                          const Text& buttonLabel, bool useGameGUI) {
    // The list has five entries whatever is absent: without a reward the third entry is an empty
    // Value and the button label stays fourth.
    send("loadHelperAd", {text(caption), text(enticementText), text(reward), text(buttonLabel), useGameGUI});
}
void Lumora::showHelperAd(const Text& tag, const Text& filterName) {
    send("showHelperAd", {text(tag), text(filterName)});
}
void Lumora::loadNeutralAd(const Text& caption, const Text& body, bool useGameGUI) {
    send("loadNeutralAd", {text(caption), text(body), useGameGUI});
}
void Lumora::showNeutralAd(const Text& tag, const Text& filterName) {
    send("showNeutralAd", {text(tag), text(filterName)});
}
// The filter name comes first here but second in the show calls, where the tag leads. Both are
// plain texts, so swapping them still compiles.
void Lumora::filterSuccessAds(const Text& filterName, const Text& filterKeywords) {
    send("filterSuccessAds", {text(filterName), text(filterKeywords)});
}
void Lumora::filterHelperAds(const Text& filterName, const Text& filterKeywords) {
    send("filterHelperAds", {text(filterName), text(filterKeywords)});
}
void Lumora::filterNeutralAds(const Text& filterName, const Text& filterKeywords) {
    send("filterNeutralAds", {text(filterName), text(filterKeywords)});
}
// The lookups for the success, helper and neutral kinds have the same shape: one filter name goes
// out, and the answer is an optional text or a flag. An absent filter name is still sent, as an
// empty Value.
Lumora::Text Lumora::getSuccessAdNetworkName(const Text& f) { return textCall("getSuccessAdNetworkName", {text(f)}); }
Lumora::Text Lumora::getSuccessAdNetworkType(const Text& f) { return textCall("getSuccessAdNetworkType", {text(f)}); }
Lumora::Text Lumora::getSuccessAdNetworkTags(const Text& f) { return textCall("getSuccessAdNetworkTags", {text(f)}); }
bool Lumora::doesSuccessAdProvideGUI(const Text& f) { return flagCall("doesSuccessAdProvideGUI", {text(f)}); }
Lumora::Text Lumora::getHelperAdNetworkName(const Text& f) { return textCall("getHelperAdNetworkName", {text(f)}); }
Lumora::Text Lumora::getHelperAdNetworkType(const Text& f) { return textCall("getHelperAdNetworkType", {text(f)}); }
Lumora::Text Lumora::getHelperAdNetworkTags(const Text& f) { return textCall("getHelperAdNetworkTags", {text(f)}); }
bool Lumora::doesHelperAdProvideGUI(const Text& f) { return flagCall("doesHelperAdProvideGUI", {text(f)}); }
Lumora::Text Lumora::getNeutralAdNetworkName(const Text& f) { return textCall("getNeutralAdNetworkName", {text(f)}); }
Lumora::Text Lumora::getNeutralAdNetworkType(const Text& f) { return textCall("getNeutralAdNetworkType", {text(f)}); }
Lumora::Text Lumora::getNeutralAdNetworkTags(const Text& f) { return textCall("getNeutralAdNetworkTags", {text(f)}); }
bool Lumora::doesNeutralAdProvideGUI(const Text& f) { return flagCall("doesNeutralAdProvideGUI", {text(f)}); }
void Lumora::reportAchievement(const Text& achievementName) { send("reportAchievement", {text(achievementName)}); }
void Lumora::promptIncentive(const Text& incentiveName, const Text& incentiveText) {
    send("promptIncentive", {text(incentiveName), text(incentiveText)});
}
// False covers both "not granted" and an answer that is not a boolean, so it does not prove that
// the reward was refused.
bool Lumora::isIncentiveRewardGranted(const Text& incentiveName) {
    return flagCall("isIncentiveRewardGranted", {text(incentiveName)});
}
// The price goes out as the double it came in as, with no rounding and no currency beside it.
void Lumora::reportPurchase(const Text& productName, double productPrice) {
    send("reportPurchase", {text(productName), productPrice});
}
void Lumora::reportAttribution(const Text& vendor, const Text& userType) {
    send("reportAttribution", {text(vendor), text(userType)});
}
void Lumora::showMoreGames() { send("showMoreGames"); }
void Lumora::showNewsletter() { send("showNewsletter"); }
void Lumora::showActuallyFreeGames() { send("showActuallyFreeGames"); }
// The hours are passed on without a range check, so zero and negative numbers reach the native
// side as they are.
void Lumora::suspendAdsForHours(int32_t hours) { send("suspendAdsForHours", {Value(int(hours))}); }
void Lumora::enableLocalNotification(const Text& message) { send("enableLocalNotification", {text(message)}); }
// The title comes before the message and the delay is in seconds; enableLocalNotification sends a
// message alone.
void Lumora::enableLocalNotificationWithDelay(const Text& title, const Text& message, int32_t seconds) {
    send("enableLocalNotificationWithDelay", {text(title), text(message), Value(int(seconds))});
}
void Lumora::disableLocalNotification() { send("disableLocalNotification"); }
bool Lumora::arePushNotificationsAvailable() { return flagCall("arePushNotificationsAvailable"); }
void Lumora::setPushNotificationsChannel(const Text& channel) { send("setPushNotificationsChannel", {text(channel)}); }
void Lumora::enablePushNotifications() { send("enablePushNotifications"); }
void Lumora::disablePushNotifications() { send("disablePushNotifications"); }
bool Lumora::arePushNotificationsEnabled() { return flagCall("arePushNotificationsEnabled"); }
void Lumora::enterGameScreen(const Text& screenName, bool allowOverlays) {
    send("enterGameScreen", {text(screenName), allowOverlays});
}
void Lumora::leaveGameScreen() { send("leaveGameScreen"); }
void Lumora::showMultiplayerWall() { send("showMultiplayerWall"); }
// The score is sent as given. Nothing is added up on this side, so the caller keeps the running
// total.
void Lumora::updateMultiplayerScore(int32_t score) { send("updateMultiplayerScore", {Value(int(score))}); }
void Lumora::completeMultiplayerGame(int32_t score) { send("completeMultiplayerGame", {Value(int(score))}); }
void Lumora::cancelMultiplayerGame() { send("cancelMultiplayerGame"); }
// The auto-mode calls take the same arguments in the same order as loadSuccessAd, loadHelperAd and
// loadNeutralAd, so a change to one list usually concerns its partner too.
void Lumora::setSuccessAdsAutoMode(const Text& achievement, const Text& reward, bool useGameGUI) {
    send("setSuccessAdsAutoMode", {text(achievement), text(reward), useGameGUI});
}
void Lumora::setHelperAdsAutoMode(const Text& caption, const Text& enticementText, const Text& reward,
                                  const Text& buttonLabel, bool useGameGUI) {
    send("setHelperAdsAutoMode", {text(caption), text(enticementText), text(reward), text(buttonLabel), useGameGUI});
}
void Lumora::setNeutralAdsAutoMode(const Text& caption, const Text& body, bool useGameGUI) {
    send("setNeutralAdsAutoMode", {text(caption), text(body), useGameGUI});
}
void Lumora::rewardedAdSetupComplete() { send("rewardedAdSetupComplete"); }

}  // namespace ovk::airconnector
