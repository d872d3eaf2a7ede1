#include "qxgamewrapper/overlays/OverlayManager.h"

#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/ServiceInstance.h"

namespace qxgamewrapper::overlays {

void OverlayManager::checkOverlaysWithGameLocation(const std::string& location) {
    HostDebug::textDebug("Check overlay with location of:" + location);
    if (auto manager = ServiceInstance<OverlayManager>::get()) manager->checkLocation(location);
}

void OverlayManager::registerOverlay(const std::string& entry) {
    HostDebug::textDebug("registering overlay:" + entry);
    if (auto manager = ServiceInstance<OverlayManager>::get()) manager->addOverlay(entry);
}

}  // namespace qxgamewrapper::overlays
