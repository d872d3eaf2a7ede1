/*
 * Links an ad adapter to the two ad managers and to the host's settings, debug text and event
 * tracking. The manager slots on QXGameWrapper are read at the moment of each call, so whatever an
 * adapter sends while a slot is empty is silently dropped. Outcomes of a rewarded video go to the
 * rewarded manager, and a request that cannot be filled goes back to the interstitial one.
 */
#include "qxgamewrapper/adservices/AdNetworkBase.h"

#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/adservices/IInterstitialAdManager.h"
#include "qxgamewrapper/adservices/IRewardAdManager.h"
#include "qxgamewrapper/tracking/TrackingManager.h"

namespace qxgamewrapper::adservices {

using platform::runtime::Event;
using platform::runtime::EventListener;

void AdNetworkBase::showAd(const std::string& location) {
    debug("Showing ad in location:" + location + " using provider:" + networkName);
}

std::string AdNetworkBase::hidden(const std::string& secret) { return secret.empty() ? "(none)" : "(set)"; }

void AdNetworkBase::baseCreated() { debug("Created Ad Provider:" + networkName); }

// shared_from_this() works only once a shared_ptr owns the adapter, so registration belongs in
// setUp(), which create() runs after make_shared, and not in an adapter's constructor.
void AdNetworkBase::registerInterstitial() {
    if (auto manager = QXGameWrapper::interstitialAdManager) manager->includeAdProvider(shared_from_this());
}

void AdNetworkBase::registerRewarded() {
    if (auto manager = QXGameWrapper::rewardAdManager) manager->includeAdProvider(shared_from_this());
}

void AdNetworkBase::rewardSuccess() {
    if (auto manager = QXGameWrapper::rewardAdManager) manager->videoSuccess();
}

void AdNetworkBase::rewardFail() {
    if (auto manager = QXGameWrapper::rewardAdManager) manager->videoFail();
}

void AdNetworkBase::notifyModule(const std::string& message) {
    if (auto manager = QXGameWrapper::rewardAdManager) manager->notifyModule(message);
}

void AdNetworkBase::showBackupAd() {
    if (auto manager = QXGameWrapper::interstitialAdManager) manager->showBackupAd();
}

std::string AdNetworkBase::setting(const std::string& key) { return ALSettings::getSetting(key).value_or(""); }

void AdNetworkBase::debug(const std::string& line) { HostDebug::textDebug(line); }

void AdNetworkBase::track(const std::string& event) { tracking::TrackingManager::trackCustomEvent(event); }

void AdNetworkBase::listen(platform::runtime::EventDispatcher& sdk, const std::string& type,
                           std::function<void(const Value& data)> handler) {
    // The SDK's dispatcher keeps this closure, so it holds the adapter weakly: a strong reference
    // would let the SDK keep the adapter alive. After the adapter is gone, lock() gives null and
    // the notice is ignored.
    std::weak_ptr<AdNetworkBase> self = weak_from_this();
    sdk.addEventListener(type, EventListener([self, handler = std::move(handler)](Event& e) {
                             if (self.lock()) handler(e.data);
                         }));
}

}  // namespace qxgamewrapper::adservices
