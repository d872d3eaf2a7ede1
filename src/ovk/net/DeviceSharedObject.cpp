/*
 * Keeps a key-value table per device in a local store and exchanges it with a web service.
 * create() attaches the local store and, for a device id not seen before, starts a GET; later
 * changes POST the client's keys again. A successful reply, whatever request it answers, passes
 * through merge(), which updates the table, writes it to disk and announces the sync. Transport
 * failures and the fetch timer lead to dsoOffline() instead. Requests and timers hold the store
 * weakly, so a store must be owned by a shared_ptr before it sends anything.
 */
#include "ovk/net/DeviceSharedObject.h"

#include <stdexcept>

#include "ovk/oudi/OUDI.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/PublisherSites.h"

namespace ovk::net {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::LocalStore;
using platform::runtime::Timer;
using platform::runtime::Trace;
using platform::runtime::URLLoader;
using platform::runtime::URLRequest;
using platform::runtime::Value;
using platform::runtime::ValueArray;
using platform::runtime::ValueObject;
using qxgamewrapper::HostDebug;

namespace {
struct ClassState {
    std::string root;
    std::shared_ptr<DeviceSharedObject> instance;
    // Keyed by device id. An entry is made once a fetch has been started, so it marks a fetch
    // begun, not one that succeeded.
    std::map<std::string, std::shared_ptr<LocalStore>> fetchCache;
};
ClassState& state() {
    static ClassState s;
    return s;
}

// rfind with position 0 can match only at the start: "s.mode" and "s:packageNames" are service
// keys, "ads.x" is not.
bool isServiceKey(const std::string& key) { return key.rfind("s.", 0) == 0 || key.rfind("s:", 0) == 0; }

void console(const std::string& line) { Trace::write(line); }

std::string kindOf(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return "null";
        case Value::Type::Bool: return "boolean";
        case Value::Type::Int:
        case Value::Type::Number: return "number";
        case Value::Type::Text: return "text";
        case Value::Type::Array: return "list of " + std::to_string(v.size());
        case Value::Type::Object: return "table of " + std::to_string(v.size());
        default: return "other";
    }
}
}  // namespace

// The root is used as given and "event" is appended directly to it, so it has to end in a slash.
void DeviceSharedObject::setServiceRoot(const std::string& root) { state().root = root; }

std::string DeviceSharedObject::serviceRoot() {
    // Unset, the device store sits under the publisher's web root.
    return state().root.empty() ? qxgamewrapper::PublisherSites::webRoot() + "/dso/" : state().root;
}

std::shared_ptr<DeviceSharedObject> DeviceSharedObject::prefetch(const std::string& deviceId,
                                                                 const std::string& packageName,
                                                                 const std::string& context) {
    // A second call replaces the kept instance; the earlier store lives on only while someone else
    // holds it.
    state().instance = create(deviceId, packageName, context);
    return state().instance;
}

const std::shared_ptr<DeviceSharedObject>& DeviceSharedObject::instance() { return state().instance; }

std::shared_ptr<DeviceSharedObject> DeviceSharedObject::create(const std::string& deviceId,
                                                               const std::string& packageName,
                                                               const std::string& context) {
    auto store = std::make_shared<DeviceSharedObject>(deviceId, packageName, context);
    auto& cache = state().fetchCache;
    auto cached = cache.find(deviceId);
    if (cached != cache.end()) {
        // Both stores now work on the same local table. No timer or GET is started here, so this
        // store's synced flag stays false until a reply to one of its own later posts is merged.
        store->local_ = cached->second;
        return store;
    }
    // The store's name becomes a file name: LocalStore makes any id safe.
    store->local_ = LocalStore::getLocal(deviceId);
    // Comes after make_shared and after local_ is set: fetch() takes weak_from_this(), which is
    // empty without an owner, and replies are merged into the local store's table.
    store->fetch();
    cache[deviceId] = store->local_;
    return store;
}

void DeviceSharedObject::reset() {
    auto& s = state();
    s.instance.reset();
    s.fetchCache.clear();
    s.root.clear();
}

DeviceSharedObject::DeviceSharedObject(std::string deviceId, std::string package, std::string ctx)
    : oudi(std::move(deviceId)), packageName(std::move(package)), context(std::move(ctx)) {}

DeviceSharedObject::~DeviceSharedObject() = default;

std::string DeviceSharedObject::disableAdsKey() { return "air." + qxgamewrapper::ALSettings::applicationId + "_disableAds"; }

// Falls back to the store's own table once close() has released the local store, so callers get a
// usable reference either way.
Value& DeviceSharedObject::data() { return local_ ? local_->data() : closedData_; }

void DeviceSharedObject::fetch() {
    timeout_ = std::make_unique<Timer>(kTimeoutMs, 1);
    // The store owns the timer and the timer owns this listener. A strong pointer here would form
    // a cycle and keep the store alive.
    std::weak_ptr<DeviceSharedObject> weak = weak_from_this();
    timeout_->addEventListener(platform::runtime::events::kTimerComplete, EventListener([weak](Event&) {
        auto self = weak.lock();
        if (!self) return;
        HostDebug::textDebug("Manual Timeout triggered.  DSO if offline.");
        self->dsoOffline();
    }));
    timeout_->start();
    // In this context no GET is sent. The store is already offline when create() returns, so a
    // caller has to ask offline() instead of waiting for the event.
    if (context == "desktop") {
        // Before prefetch returns: nobody can listen yet.
        dsoOffline();
        return;
    }
    sendRequest("GET", serviceRoot(), "");
}

void DeviceSharedObject::transmit() {
    Value posted = Value::object();
    if (const ValueObject* table = data().asObject()) {
        for (const auto& [key, value] : *table) {
            // The service's own keys are left out: a table with "coins" and "s.mode" posts only
            // "coins". The live table itself is not changed.
            if (!isServiceKey(key)) posted[key] = value;
        }
    }
    sendRequest("POST", serviceRoot(), posted.toJsonText());
}

void DeviceSharedObject::setProperty(const std::string& name, Value value) {
    // The table changes first, because transmit() builds its body from it. The disk copy follows
    // at the next flush or merge.
    data()[name] = std::move(value);
    transmit();
}

// The name plays no part, since a transmit sends every client key anyway.
void DeviceSharedObject::setDirty(const std::string&) { transmit(); }

std::string DeviceSharedObject::flush(int) {
    // Sending does not wait for an answer, so the text returned below tells only how the local
    // write went.
    transmit();
    if (!local_) {
        console("Error: the device store " + ovk::oudi::OUDI::shortForm(oudi) + " is closed");
        return "failed";
    }
    std::string error;
    if (local_->flush(&error)) return "flushed";
    console("Error: " + error);
    return "failed";
}

void DeviceSharedObject::close() {
    // Has to run while local_ is still set; afterwards data() would be the empty fallback table
    // and there would be nothing to write.
    flush();
    // The store lets go of its local store; the fetch cache keeps the object
    // for a later store of the same device.
    local_.reset();
}

// Event posts go through the same request path as the table, so a reply carrying "subObjects" is
// merged as well.
void DeviceSharedObject::transmitEvent(const std::string& event, Value eventData) {
    Value body = Value::object();
    body["event"] = event;
    body["data"] = std::move(eventData);
    sendRequest("POST", serviceRoot() + "event", body.toJsonText());
}

// merge() stores a setting called "mode" under "s.mode", and the prefix added here finds it again.
Value DeviceSharedObject::getServerSetting(const std::string& name) { return data().get("s." + name); }

Value DeviceSharedObject::getPackageNames() { return data().get("s:packageNames"); }

void DeviceSharedObject::dump() {
    HostDebug::textDebug("Dump--------------");
    if (!local_) {
        HostDebug::textDebug("How is it null?");
        return;
    }
    // Values may hold ids and addresses: the log names keys and kinds only.
    if (const ValueObject* table = data().asObject()) {
        for (const auto& [key, value] : *table) HostDebug::textDebug(key + ": <" + kindOf(value) + ">");
    }
}

// The flag is set before the event goes out, so a listener that calls back in returns at once.
// Nothing clears it again: it stays true even if a later reply is merged.
void DeviceSharedObject::dsoOffline() {
    if (offline_) return;
    stopTimeout();
    offline_ = true;
    dispatchEvent(EVENT_OFFLINE);
}

void DeviceSharedObject::connect(const std::string&, Value) {
    throw std::logic_error("connect() is unavailable for the DeviceSharedObject class");
}

void DeviceSharedObject::send(const std::vector<Value>&) {
    throw std::logic_error("send() is unavailable for the DeviceSharedObject class");
}

void DeviceSharedObject::stopTimeout() {
    if (timeout_) timeout_->stop();
}

// Starts the request and returns; the outcome arrives through the listeners below. The three
// headers tell the service whose table is meant, so the body carries only data.
void DeviceSharedObject::sendRequest(const std::string& method, const std::string& url, const std::string& body) {
    URLRequest request(url);
    request.method = method;
    if (method == "POST") request.data = body;
    request.idleTimeoutMs = kTimeoutMs;
    request.header("dso-oudi", oudi).header("dso-package", packageName).header("dso-ctx", context);

    HostDebug::textDebug("|-----------------------");
    HostDebug::textDebug("| DUMPING DSO REQUEST");
    HostDebug::textDebug("|-----------------------");
    HostDebug::textDebug("| URI:     " + url);
    HostDebug::textDebug("| Method:  " + method);
    HostDebug::textDebug("| Headers: (" + std::to_string(request.requestHeaders.size()) + " total)");
    for (const auto& [name, value] : request.requestHeaders) {
        // The device id is never logged whole.
        const std::string shown = name == "dso-oudi" ? ovk::oudi::OUDI::shortForm(value) : value;
        HostDebug::textDebug("|          " + name + ": " + shown);
    }
    HostDebug::textDebug("|-----------------------");

    // Several requests may be under way at once. The list owns each loader through a pointer, so
    // the raw address captured by the listeners stays valid while other entries come and go.
    requests_.push_back(std::make_unique<URLLoader>());
    URLLoader* loader = requests_.back().get();
    std::weak_ptr<DeviceSharedObject> weak = weak_from_this();
    loader->addEventListener(platform::runtime::events::kComplete, EventListener([weak, loader](Event&) {
        auto self = weak.lock();
        if (!self) return;
        // The reply is copied out first, so merge() works on its own text and does not depend on
        // how long the loader lives.
        const std::string reply = loader->data();
        self->finished(loader);
        self->merge(reply);
    }));
    // Builds a listener for each of the two failure events, differing only in the log text. A
    // failed POST takes the store offline just as a failed fetch does.
    const auto failed = [weak, loader](const char* line) {
        return EventListener([weak, loader, line](Event& e) {
            auto self = weak.lock();
            if (!self) return;
            const std::string why = e.data.get("text").toText();
            self->finished(loader);
            HostDebug::textDebug(line + why);
            self->dsoOffline();
        });
    };
    loader->addEventListener(platform::runtime::events::kIoError, failed("DSO: IO Error event:"));
    loader->addEventListener(platform::runtime::events::kSecurityError, failed("DSO: Security Error event:"));
    loader->load(request);
}

// The loader is still inside its own event when this is called, so destroying it here would pull
// it away from under the running code. The address is only compared, never followed. Without a
// main loop the loader stays listed until the store itself goes.
void DeviceSharedObject::finished(URLLoader* loader) {
    // Dropped after its own event has run through.
    auto drop = [weak = weak_from_this(), loader] {
        if (auto self = weak.lock())
            self->requests_.remove_if([loader](const std::unique_ptr<URLLoader>& l) { return l.get() == loader; });
    };
    if (auto* loop = platform::runtime::MainLoop::current())
        loop->post(drop);
}

void DeviceSharedObject::endWaitUnusable() {
    // Nothing usable came back: before the first merge that is a failed
    // fetch, so a host waiting for either event hears one.
    if (!synced) dsoOffline();
}

void DeviceSharedObject::merge(const std::string& reply) {
    // An answer of any kind ends the wait, so the timer cannot report offline while or after the
    // reply is being handled.
    stopTimeout();
    Value parsed;
    try {
        parsed = Value::parseJson(reply);
    } catch (const std::exception& e) {
        console("Error: " + std::string(e.what()));
        endWaitUnusable();
        return;
    }
    const Value& subObjects = parsed.get("subObjects");
    if (subObjects.isNull()) {
        // A service answer without client keys: nothing is merged and no
        // event goes out.
        console("API Error: " + reply.substr(0, 500));
        return;
    }
    if (!subObjects.isObject()) {
        console("Error: subObjects is not a table: " + reply.substr(0, 500));
        endWaitUnusable();
        return;
    }
    Value& table = data();
    const std::string adsKey = disableAdsKey();
    for (const auto& [key, value] : *subObjects.asObject()) {
        // Service keys come only through serverSettings and packageNames,
        // and an ad switch the player holds on stays on.
        if (isServiceKey(key)) continue;
        if (key == adsKey && table.get(key).toText() == "true") continue;
        // Keys the reply does not mention keep their local value, since nothing is erased here.
        table[key] = value;
    }
    if (const ValueObject* settings = parsed.get("serverSettings").asObject()) {
        for (const auto& [name, value] : *settings) table["s." + name] = value;
    }
    Value names = Value::array();
    if (const ValueArray* list = parsed.get("packageNames").asArray()) {
        // The list ends up holding texts only: an entry 7 is stored as "7".
        for (const auto& entry : *list) names.push(entry.isText() ? entry : Value(entry.toJsonText()));
    }
    // Replaced as a whole, unlike the client keys: a reply without a list leaves an empty one, not
    // the earlier names.
    table["s:packageNames"] = names;
    // Set before the event so that listeners see it as true. From here on an unusable reply no
    // longer turns the store offline.
    synced = true;
    std::string error;
    if (!local_->flush(&error)) console("Error: " + error);
    dispatchEvent(EVENT_SYNCED);
}

}  // namespace ovk::net
