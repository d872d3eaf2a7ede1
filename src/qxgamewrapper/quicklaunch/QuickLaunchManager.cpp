#include "qxgamewrapper/quicklaunch/QuickLaunchManager.h"

#include "qxgamewrapper/ServiceInstance.h"

namespace qxgamewrapper::quicklaunch {

void QuickLaunchManager::checkOverlaysWithGameLocation(const std::string& state) {
    if (auto manager = ServiceInstance<QuickLaunchManager>::get()) manager->gameState(state);
}

}  // namespace qxgamewrapper::quicklaunch
