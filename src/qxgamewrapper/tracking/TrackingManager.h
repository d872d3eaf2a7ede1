#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::tracking {

class IFlurryAnalytics;
class IGoogleAnalytics;

// The host's one analytics sink: every event becomes a screen view of the
// screen-view client (setting "ana": the tracking id) and an event of the
// event client's session (setting "flr": the API key). Which clients run is
// decided once, when the manager is made; reports never fail towards their
// senders.
class TrackingManager {
public:
    struct Clients {
        std::shared_ptr<IGoogleAnalytics> google;
        std::shared_ptr<IFlurryAnalytics> flurry;
    };

    // Reads the settings and starts the clients the device supports.
    explicit TrackingManager(Clients clients);
    virtual ~TrackingManager() = default;

    static void trackCustomEvent(const std::string& name);
    static void trackCustomEventWithParams(const std::string& name, const platform::runtime::Value& parameters);
    // Ends the event session before the application exits.
    static void endSession();
    // The one manager; the first call makes it with the device's clients.
    static std::shared_ptr<TrackingManager> getInstance();
    // The clients a manager made by getInstance gets; unset: this
    // desktop's, which record nothing. Returns the ones replaced.
    static Clients setDeviceClients(Clients clients);
    // Forgets the manager and the device clients (tests).
    static void reset();

    bool useGoogle() const { return useGoogle_; }
    bool useFlurry() const { return useFlurry_; }

protected:
    // For recording stand-ins: no clients, no start-up.
    TrackingManager() = default;
    virtual void event(const std::string& name, const platform::runtime::Value& parameters);
    virtual void end();

private:
    Clients clients_;
    bool useGoogle_ = false;
    bool useFlurry_ = false;
};

}  // namespace qxgamewrapper::tracking
