#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Value.h"

namespace platform::runtime {
class LocalStore;
class Timer;
class URLLoader;
}  // namespace platform::runtime

namespace ovk::net {

// The device's one key-value store: a local store named by the device id,
// mirrored to the publisher's device-store service. Keys that begin with
// "s." or "s:" belong to the service; every other key is the client's and
// is posted whole on every transmit. Sends "dso_synced" when a reply has
// been taken in and "dso_offline" (once) when the service cannot be used.
class DeviceSharedObject : public platform::runtime::EventDispatcher,
                           public std::enable_shared_from_this<DeviceSharedObject> {
public:
    static constexpr const char* EVENT_SYNCED = "dso_synced";
    static constexpr const char* EVENT_OFFLINE = "dso_offline";
    // The fetch's wait for the service, and every request's own time-out.
    static constexpr double kTimeoutMs = 20000;

    // The service root (ending in "/"): GET and POST go to it, events to
    // root + "event". Unset: "dso/" under the publisher's web root.
    static void setServiceRoot(const std::string& root);
    static std::string serviceRoot();

    // Makes the store and keeps it as instance().
    static std::shared_ptr<DeviceSharedObject> prefetch(const std::string& deviceId,
                                                        const std::string& packageName = "",
                                                        const std::string& context = "");
    // The store the last prefetch made; null before (and when the host skips it).
    static const std::shared_ptr<DeviceSharedObject>& instance();
    // A store of its own: shares the local store of an earlier one for the
    // same device id and then fetches nothing.
    static std::shared_ptr<DeviceSharedObject> create(const std::string& deviceId,
                                                      const std::string& packageName = "",
                                                      const std::string& context = "");
    // Forgets the instance, the fetch cache and the root (tests).
    static void reset();

    ~DeviceSharedObject() override;

    // The live table of the local store; changes stay in memory until flush.
    platform::runtime::Value& data();
    void setProperty(const std::string& name, platform::runtime::Value value = {});
    void setDirty(const std::string& name);
    // Transmits, then writes the local store: "flushed", or "failed" (with a
    // console line naming the file, or after close). minDiskSpace is not used
    // on this platform.
    std::string flush(int minDiskSpace = 0);
    // Flushes, then lets go of the local store: data() is then an empty
    // table of this store's own that nothing writes, and dump() says so.
    void close();
    void clear() {}
    void transmitEvent(const std::string& event, platform::runtime::Value data = "");
    platform::runtime::Value getServerSetting(const std::string& name);
    platform::runtime::Value getPackageNames();
    // Debug lines naming each key (values stay out of the log).
    void dump();
    void dsoOffline();
    bool offline() const { return offline_; }
    [[noreturn]] void connect(const std::string& connection, platform::runtime::Value params = {});
    [[noreturn]] void send(const std::vector<platform::runtime::Value>& values);

    bool synced = false;
    std::string oudi;
    std::string packageName;
    std::string context;

    // The key through which the player's own ad switch is kept.
    static std::string disableAdsKey();

    DeviceSharedObject(std::string deviceId, std::string packageName, std::string context);  // use create

private:
    std::shared_ptr<platform::runtime::LocalStore> local_;
    platform::runtime::Value closedData_ = platform::runtime::Value::object();
    std::unique_ptr<platform::runtime::Timer> timeout_;
    bool offline_ = false;
    std::list<std::unique_ptr<platform::runtime::URLLoader>> requests_;

    void fetch();
    void transmit();
    void sendRequest(const std::string& method, const std::string& url, const std::string& body);
    void merge(const std::string& reply);
    void endWaitUnusable();
    void stopTimeout();
    void finished(platform::runtime::URLLoader* loader);
};

}  // namespace ovk::net
