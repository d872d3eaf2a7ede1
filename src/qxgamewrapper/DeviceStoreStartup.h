#pragma once

#include <functional>
#include <memory>

namespace ovk::net {
class DeviceSharedObject;
}

namespace qxgamewrapper {

// The host's part in the device-store sync at start-up: starting the store
// (unless "dso" is "skip"), and at its first "dso_synced" the defaults of
// the setting "dso", the publisher's message and "clr"; at "dso_offline" a
// dump. Both end with a notice for the controller's game wrapper.
class DeviceStoreStartup {
public:
    struct Notices {
        std::function<void()> ready;   // onDSOReady
        std::function<void()> failed;  // onDSOFailed
    };

    // Null when the setting "dso" is "skip".
    static std::shared_ptr<ovk::net::DeviceSharedObject> startDSO(Notices notices);
    static void dsoReady(ovk::net::DeviceSharedObject& store);
    static void dsoOffline(ovk::net::DeviceSharedObject& store);

    // The key under which the publisher leaves an overlay location.
    static std::string messageKey();
};

}  // namespace qxgamewrapper
