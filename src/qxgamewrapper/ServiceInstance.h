#pragma once

#include <memory>

namespace qxgamewrapper {

// The one instance a host service keeps of itself, reached by the service's
// static operations. Host start-up installs the real one; tests install
// fakes and clear the slot afterwards.
template <class Service>
class ServiceInstance {
public:
    static std::shared_ptr<Service> get() { return slot(); }
    // Returns the instance it replaces; null empties the slot.
    static std::shared_ptr<Service> set(std::shared_ptr<Service> service) {
        auto previous = std::move(slot());
        slot() = std::move(service);
        return previous;
    }

private:
    static std::shared_ptr<Service>& slot() {
        static std::shared_ptr<Service> instance;
        return instance;
    }
};

}  // namespace qxgamewrapper
