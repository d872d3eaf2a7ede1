#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::adservices::sdk {
class AdMobSdk;
}

namespace qxgamewrapper::adservices::rewarded {

// Waits for the device's advertising identifier (asked of the AdMob SDK)
// and starts a network once, with the user id it gives: the identifier,
// unless it is missing or "limited", else the package name, "::" and the
// device identifier. Until the reply comes the network's adapter has no
// manager to hold it: the SDK's listener holds it (`waiting`) until then.
class AdvertisingIdStart {
public:
    using Start = std::function<void(const std::string& userId)>;
    // Listens for the reply first, then asks; throws without the AdMob SDK.
    AdvertisingIdStart(const std::string& network, std::shared_ptr<void> waiting, Start start);
    ~AdvertisingIdStart();
    AdvertisingIdStart(const AdvertisingIdStart&) = delete;
    AdvertisingIdStart& operator=(const AdvertisingIdStart&) = delete;

    bool initialized() const { return initialized_; }
    static std::string userId(const platform::runtime::Value& reply, const std::string& network);

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool initialized_ = false;
};

}  // namespace qxgamewrapper::adservices::rewarded
