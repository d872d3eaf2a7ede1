/*
 * Obtains a user id through an event: the constructor registers a listener and sends the request,
 * and the listener turns the reply into an id with userId() and passes it to the start callback.
 * The listener may outlive this object or be called again, so it checks for both before acting.
 */
#include "qxgamewrapper/adservices/rewarded/AdvertisingIdStart.h"

#include <stdexcept>

#include "ovk/oudi/OUDI.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/adservices/sdk/AdMobSdk.h"

namespace qxgamewrapper::adservices::rewarded {

using platform::runtime::Event;
using platform::runtime::EventListener;

AdvertisingIdStart::AdvertisingIdStart(const std::string& network, std::shared_ptr<void> waiting, Start start) {
    auto admob = sdk::installed<sdk::AdMobSdk>();
    if (!admob) throw std::runtime_error("the AdMob SDK, which gives " + network + " its user id, is not on this device");
    std::weak_ptr<bool> alive = alive_;
    // Let go once started: the manager it registers with holds it then.
    auto held = std::make_shared<std::shared_ptr<void>>(std::move(waiting));
    admob->addEventListener(sdk::AdMobSdk::ADVERTISING_ID,
                            EventListener([this, alive, held, network, start = std::move(start)](Event& e) {
                                // The order matters: expired() needs only the captured weak
                                // pointer, while initialized_ is read through this, which is
                                // invalid once the object is destroyed.
                                if (alive.expired() || initialized_) return;
                                initialized_ = true;
                                // Moving empties the listener's hold, and the local keeps the
                                // waiting object alive until start() has returned.
                                const auto keep = std::move(*held);
                                start(userId(e.data, network));
                            }));
    admob->requestAdvertisingId();
}

AdvertisingIdStart::~AdvertisingIdStart() { *alive_ = false; }

std::string AdvertisingIdStart::userId(const platform::runtime::Value& reply, const std::string& network) {
    const platform::runtime::Value& id = reply.get("id");
    if (id.isText() && !id.toText().empty() && id.toText() != "limited") {
        HostDebug::textDebug(network + ": user id from the advertising identifier");
        return id.toText();
    }
    HostDebug::textDebug(network + ": user id from the package name and the device identifier");
    // Package name "a.b" and device identifier "77" give "a.b::77"; with both missing the id is
    // "::", not an empty text.
    return ovk::oudi::OUDI::getPackageName().value_or("") + "::" + ovk::oudi::OUDI::getOUDI().value_or("");
}

}  // namespace qxgamewrapper::adservices::rewarded
