/*
 * Starts the device store under the device's id and reacts to its sync events. startDSO()
 * prefetches the store and hangs two listeners on it: a sync leads to dsoReady(), which fills in
 * defaults and handles the stored message, and an offline event leads to dsoOffline(), which only
 * dumps. Each listener then calls the matching notice, so the notice's receiver sees the store
 * after these changes.
 */
#include "qxgamewrapper/DeviceStoreStartup.h"

#include "brellan/wrappertools/WrapperTools.h"
#include "ovk/net/DeviceSharedObject.h"
#include "ovk/oudi/OUDI.h"
#include "platform/runtime/EventDispatcher.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/overlays/OverlayManager.h"

namespace qxgamewrapper {

using ovk::net::DeviceSharedObject;
using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::Value;

namespace {
// Text is shown bare, while other values are shown as JSON.
std::string shown(const Value& v) { return v.isText() ? v.toText() : v.toJsonText(); }
}  // namespace

std::string DeviceStoreStartup::messageKey() { return "air." + ALSettings::applicationId + "_message"; }

std::shared_ptr<DeviceSharedObject> DeviceStoreStartup::startDSO(Notices notices) {
    const std::string ctx = ALSettings::getSetting("ctx").value_or("");
    HostDebug::textDebug("Starting DSO with context:" + ctx);
    // An unset "dso" differs from "skip", so the store still starts without the setting.
    if (ALSettings::getSetting("dso") == std::optional<std::string>("skip")) return nullptr;
    // An id the native side could not give as text names no store: "".
    const std::string id = ovk::oudi::OUDI::getOUDI().value_or("");
    const std::string line = "oudi:" + ovk::oudi::OUDI::shortForm(id);
    HostDebug::textDebug(line);
    brellan::wrappertools::WrapperTools::logDebug("QXGameWrapper", line);
    auto store = DeviceSharedObject::prefetch(id, ovk::oudi::OUDI::getPackageName().value_or(""), ctx);
    // The store holds its listeners, so a shared pointer captured in them would keep the store
    // alive for ever; the weak one leaves ownership with the caller.
    std::weak_ptr<DeviceSharedObject> weak = store;
    // The flag is on the heap so that copies of the listener share one value.
    auto first = std::make_shared<bool>(true);
    store->addEventListener(DeviceSharedObject::EVENT_SYNCED, EventListener([weak, first, notices](Event&) {
        auto s = weak.lock();
        if (!s || !*first) return;  // the first one only
        *first = false;
        dsoReady(*s);
        if (notices.ready) notices.ready();
    }));
    store->addEventListener(DeviceSharedObject::EVENT_OFFLINE, EventListener([weak, notices](Event&) {
        auto s = weak.lock();
        if (!s) return;
        dsoOffline(*s);
        if (notices.failed) notices.failed();
    }));
    return store;
}

void DeviceStoreStartup::dsoReady(DeviceSharedObject& store) {
    HostDebug::textDebug("DSO is ready.  Check for any default variables.");
    const auto defaults = ALSettings::getSetting("dso");
    // Without a "dso" setting nothing below runs, including the message check, "clr" and the
    // flush.
    if (!defaults) return;
    HostDebug::textDebug("Found dso default values");
    Value& data = store.data();
    // With "level,1;name,guest" this gives the defaults level = "1" and name = "guest"; pieces
    // after the second are ignored.
    for (const auto& item : TextTools::split(*defaults, ';')) {
        const auto parts = TextTools::split(item, ',');
        if (parts.size() < 2 || parts[0].empty()) continue;  // no key or no default
        const std::string& key = parts[0];
        // A stored value wins over the default, so a player's data is not overwritten at start-up.
        if (data.get(key).isNull()) {
            HostDebug::textDebug("Variable:" + key + " does not exist yet.  Setting default value of :" + parts[1]);
            data[key] = parts[1];
        } else {
            HostDebug::textDebug("Variable:" + key + " already exists. With a value of:" + shown(data.get(key)));
        }
    }
    store.dump();
    const std::string key = messageKey();
    HostDebug::textDebug("Checking for:" + key);
    if (!data.get(key).isNull()) {
        const std::string message = shown(data.get(key));
        HostDebug::textDebug("Message of:" + message);
        overlays::OverlayManager::checkOverlaysWithGameLocation(message);
        data[key] = "complete";
    }
    HostDebug::textDebug("No Message Found");
    // This comes after the message step, so with "clr" on the key ends as "promotion.xml" even if
    // "complete" was just written.
    if (ALSettings::isOn("clr")) data[key] = "promotion.xml";
    store.flush();
}

void DeviceStoreStartup::dsoOffline(DeviceSharedObject& store) {
    HostDebug::textDebug("DSO is offline.  Dumping values.");
    store.dump();
}

}  // namespace qxgamewrapper
