/*
 * Holds a process-wide table of factories by extension id and gives each context its own table of
 * named functions. create() copies the factory out of the table and runs it, and call() looks up a
 * function and runs it. sendStatus() goes through the main loop, when there is one, to
 * dispatchStatus(), which raises the event. One mutex guards the factory table and its generation
 * counter.
 */
#include "platform/runtime/ExtensionContext.h"

#include <mutex>
#include <stdexcept>

#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

namespace platform::runtime {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, ExtensionContext::Factory> factories;
    uint64_t generation = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

std::shared_ptr<ExtensionContext> ExtensionContext::create(const std::string& id, const std::string& type) {
    // The factory is copied out and the lock released before it runs, so a factory that itself
    // registers or creates extensions does not deadlock on the non-recursive mutex.
    Factory factory;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.factories.find(id);
        if (it == r.factories.end()) return nullptr;
        factory = it->second;
    }
    // A factory that throws is logged and ends as null, the same result as an unknown id.
    try {
        return factory(id, type);
    } catch (const std::exception& e) {
        Trace::write("ExtensionContext: extension \"" + id + "\" could not be created: " + e.what());
    } catch (...) {
        Trace::write("ExtensionContext: extension \"" + id + "\" could not be created");
    }
    return nullptr;
}

void ExtensionContext::registerFactory(const std::string& id, Factory factory) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // An empty factory removes the entry; unregisterFactory() relies on this.
    if (factory)
        r.factories[id] = std::move(factory);
    else
        r.factories.erase(id);
    // Counts even when the erase found nothing. ExtensionSlot compares this number to decide
    // whether to ask again.
    ++r.generation;
}

uint64_t ExtensionContext::registryGeneration() {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.generation;
}

void ExtensionContext::unregisterFactory(const std::string& id) { registerFactory(id, nullptr); }

void ExtensionContext::unregisterAll() {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.factories.clear();
    ++r.generation;
}

ExtensionContext::ExtensionContext(std::string id, std::string type) : id_(std::move(id)), type_(std::move(type)) {}

Value ExtensionContext::call(const std::string& name, const std::vector<Value>& args) {
    auto it = functions_.find(name);
    if (it == functions_.end())
        throw std::runtime_error("extension \"" + id_ + "\" has no function \"" + name + "\"");
    auto fn = it->second;  // the function may replace itself
    return fn(args);
}

void ExtensionContext::setFunction(const std::string& name, Function fn) {
    if (fn)
        functions_[name] = std::move(fn);
    else
        functions_.erase(name);
}

bool ExtensionContext::hasFunction(const std::string& name) const { return functions_.count(name) > 0; }

void ExtensionContext::sendStatus(const std::string& code, const std::string& level) {
    MainLoop* loop = MainLoop::current();
    // Expired when no shared_ptr owns this object; a post could not hold on to it then, so the
    // event goes out directly.
    std::weak_ptr<ExtensionContext> self = weak_from_this();
    if (!loop || self.expired()) {
        dispatchStatus(code, level);
        return;
    }
    // The task holds a weak reference and copies of the strings: a context destroyed before the
    // task runs drops the report.
    loop->post([self, code, level] {
        if (auto c = self.lock()) c->dispatchStatus(code, level);
    });
}

void ExtensionContext::dispatchStatus(const std::string& code, const std::string& level) {
    Value d = Value::object();
    d["code"] = code;
    d["level"] = level;
    Event e("status", false, false, d);
    dispatchEvent(e);
}

}  // namespace platform::runtime
