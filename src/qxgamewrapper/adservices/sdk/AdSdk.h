#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.h"
#include "qxgamewrapper/ServiceInstance.h"

namespace qxgamewrapper::adservices::sdk {

// The native side of one ad network as its adapter uses it: the subclass
// names the operations, and the network's notices arrive as events whose
// data holds the notice's fields, on the host's thread. A device offers a
// network by installing its SDK (ServiceInstance<Sdk>); this desktop
// installs none.
class AdSdk : public platform::runtime::EventDispatcher {};

// The installed SDK of a network; null where the device has none.
template <class Sdk>
std::shared_ptr<Sdk> installed() {
    return ServiceInstance<Sdk>::get();
}

}  // namespace qxgamewrapper::adservices::sdk
