/*
 * Sends each reported event name to up to two analytics clients, one taking it as a screen view
 * and the other as an event of a running session. The static calls all go through one manager,
 * made on first use from the registered device clients, with desktop ones filling the gaps. Its
 * constructor decides from the settings which clients run, and the two flags it leaves behind gate
 * what is sent later. Device clients therefore have to be set before the first report to reach
 * that manager.
 */
#include "qxgamewrapper/tracking/TrackingManager.h"

#include <exception>

#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/tracking/DesktopAnalytics.h"
#include "qxgamewrapper/tracking/IFlurryAnalytics.h"
#include "qxgamewrapper/tracking/IGoogleAnalytics.h"

namespace qxgamewrapper::tracking {

using platform::runtime::Value;

namespace {
constexpr const char* kGoogleSetting = "ana";
constexpr const char* kFlurrySetting = "flr";

// Returned by reference so that setDeviceClients() and reset() change the stored pair itself; the
// static is built on the first call.
TrackingManager::Clients& deviceClients() {
    static TrackingManager::Clients clients;
    return clients;
}

// Fills gaps on a copy, so the stored pair keeps its nulls. With only google set, the manager gets
// that client plus a DesktopAnalytics for flurry; with neither set, one DesktopAnalytics serves
// both roles.
TrackingManager::Clients clientsForNewManager() {
    TrackingManager::Clients c = deviceClients();
    if (!c.google || !c.flurry) {
        auto desktop = std::make_shared<DesktopAnalytics>();
        if (!c.google) c.google = desktop;
        if (!c.flurry) c.flurry = desktop;
    }
    return c;
}

std::string trackingId() { return ALSettings::getSetting(kGoogleSetting).value_or(""); }
}  // namespace

TrackingManager::TrackingManager(Clients clients) : clients_(std::move(clients)) {
    HostDebug::textDebug("Checking if we should create Google Analytic Tracking");
    if (ALSettings::isPresent(kGoogleSetting) && clients_.google) {
        // The tracking id is public (every page that counts views carries it);
        // the Flurry key below never reaches the output.
        HostDebug::textDebug("Google-Analytics tracking code was found:" + trackingId());
        HostDebug::textDebug("Checking if its supported.");
        if (clients_.google->isSupported()) {
            HostDebug::textDebug("Google-Analytics is supported.  Creating instance and logging GameLaunch.");
            clients_.google->sendScreenView(trackingId(), "GameLaunch");
            useGoogle_ = true;
        } else {
            HostDebug::textDebug("No supported.  Most likely extension is not enabled.");
        }
    }
    HostDebug::textDebug("Checking if we should create Flurry Tracking");
    if (ALSettings::isPresent(kFlurrySetting) && clients_.flurry) {
        // A start that throws leaves useFlurry_ false, so event() and end() skip this client while
        // the manager itself is still made.
        try {
            clients_.flurry->startSession(ALSettings::getSetting(kFlurrySetting).value_or(""));
            HostDebug::textDebug("Flurry init complete.");
            useFlurry_ = true;
        } catch (const std::exception&) {
            HostDebug::textDebug("Problem setting up flurry.");
        }
    }
}

std::shared_ptr<TrackingManager> TrackingManager::getInstance() {
    // A manager already registered wins, so a subclass placed in ServiceInstance receives the
    // static calls through its virtual event() and end().
    if (auto manager = ServiceInstance<TrackingManager>::get()) return manager;
    auto manager = std::make_shared<TrackingManager>(clientsForNewManager());
    ServiceInstance<TrackingManager>::set(manager);
    return manager;
}

// Leaves an existing manager with the clients it was built with; only one made later picks up the
// new pair.
TrackingManager::Clients TrackingManager::setDeviceClients(Clients clients) {
    Clients previous = std::move(deviceClients());
    deviceClients() = std::move(clients);
    return previous;
}

void TrackingManager::reset() {
    ServiceInstance<TrackingManager>::set(nullptr);
    deviceClients() = Clients{};
}

void TrackingManager::trackCustomEvent(const std::string& name) {
    HostDebug::textDebug("TrackingManager: " + name);
    getInstance()->event(name, Value());
}

void TrackingManager::trackCustomEventWithParams(const std::string& name, const Value& parameters) {
    HostDebug::textDebug("TrackingManager:: trackCustomEventWithParams - " + name);
    getInstance()->event(name, parameters);
}

void TrackingManager::endSession() { getInstance()->end(); }

void TrackingManager::event(const std::string& name, const Value& parameters) {
    // A client that fails loses the event, never the sender's work.
    try {
        if (useFlurry_) {
            // trackCustomEvent() passes a null Value, which selects the overload that takes the
            // name alone.
            if (parameters.isNull()) clients_.flurry->logEvent(name);
            else clients_.flurry->logEvent(name, parameters);
        }
    } catch (const std::exception&) {
    }
    // A separate try, so a failure in the first client does not cost this one the event. Only the
    // name is sent here; the parameters are dropped.
    try {
        if (useGoogle_) clients_.google->sendScreenView(trackingId(), name);
    } catch (const std::exception&) {
    }
}

void TrackingManager::end() {
    if (!useFlurry_) return;
    try {
        clients_.flurry->endSession();
    } catch (const std::exception&) {
    }
}

}  // namespace qxgamewrapper::tracking
