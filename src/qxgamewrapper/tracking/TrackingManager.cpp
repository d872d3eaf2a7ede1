#include "qxgamewrapper/tracking/TrackingManager.h"

#include "qxgamewrapper/ServiceInstance.h"

namespace qxgamewrapper::tracking {

void TrackingManager::trackCustomEventWithParams(const std::string& name, const platform::runtime::Value& parameters) {
    if (auto manager = ServiceInstance<TrackingManager>::get()) manager->event(name, parameters);
}

}  // namespace qxgamewrapper::tracking
