#include "qxgamewrapper/tracking/TrackingManager.h"

#include "qxgamewrapper/ServiceInstance.h"

namespace qxgamewrapper::tracking {

void TrackingManager::trackCustomEvent(const std::string& name) { trackCustomEventWithParams(name, platform::runtime::Value()); }

void TrackingManager::endSession() {
    if (auto manager = ServiceInstance<TrackingManager>::get()) manager->end();
}

void TrackingManager::trackCustomEventWithParams(const std::string& name, const platform::runtime::Value& parameters) {
    if (auto manager = ServiceInstance<TrackingManager>::get()) manager->event(name, parameters);
}

}  // namespace qxgamewrapper::tracking
