#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Value.h"

namespace platform::runtime {

// A native extension's context: functions called by name and "status"
// events (data {code, level}) sent back by the native side. Contexts come
// from a registry of factories by extension id; an id nobody registered,
// or a factory that declines the type, gives no context.
class ExtensionContext : public EventDispatcher, public std::enable_shared_from_this<ExtensionContext> {
public:
    using Function = std::function<Value(const std::vector<Value>&)>;
    // Returns a context for the type, or null when the type is not offered.
    using Factory = std::function<std::shared_ptr<ExtensionContext>(const std::string& id, const std::string& type)>;

    static std::shared_ptr<ExtensionContext> create(const std::string& id, const std::string& type = "");
    static void registerFactory(const std::string& id, Factory factory);
    static void unregisterFactory(const std::string& id);
    static void unregisterAll();
    // Moves on at every change of the registry, so a side that keeps its
    // context for the run sees a registry set up anew (tests).
    static uint64_t registryGeneration();

    ExtensionContext(std::string id, std::string type);
    const std::string& id() const { return id_; }
    const std::string& type() const { return type_; }

    // Throws std::runtime_error naming the extension and function when the
    // context has no such function; a function's own error passes on.
    Value call(const std::string& name, const std::vector<Value>& args = {});
    void setFunction(const std::string& name, Function fn);
    bool hasFunction(const std::string& name) const;

    // A status report of the native side: dispatched from the main loop
    // (posted; at once when there is no loop).
    void sendStatus(const std::string& code, const std::string& level);

private:
    std::string id_, type_;
    std::map<std::string, Function> functions_;
    void dispatchStatus(const std::string& code, const std::string& level);
};

}  // namespace platform::runtime
