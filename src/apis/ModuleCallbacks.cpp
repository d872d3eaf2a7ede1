#include "apis/ModuleCallbacks.h"

#include <cstdint>
#include <map>
#include <memory>

namespace apis {

namespace {
struct Registry {
    std::map<uint64_t, platform::runtime::Value> functions;
    uint64_t next = 1;
};
Registry& registry() {
    static Registry r;
    return r;
}

// Lets go of its function when the last stand-in goes.
struct Entry {
    uint64_t id = 0;
    ~Entry() { registry().functions.erase(id); }
};
}  // namespace

platform::runtime::Value ModuleCallbacks::hold(const Value& moduleFunction) {
    if (!moduleFunction.isFunction()) return moduleFunction;
    auto& r = registry();
    auto entry = std::make_shared<Entry>();
    entry->id = r.next++;
    r.functions[entry->id] = moduleFunction;
    return Value(platform::runtime::ValueFunction([entry](const std::vector<Value>& args) -> Value {
        auto& functions = registry().functions;
        auto it = functions.find(entry->id);
        if (it == functions.end()) return Value();
        const Value function = it->second;
        return function.call(args);
    }));
}

void ModuleCallbacks::dropAll() {
    // Moved out first: a function's destructor may hold stand-ins of its own.
    auto dropped = std::move(registry().functions);
    registry().functions.clear();
}

size_t ModuleCallbacks::held() { return registry().functions.size(); }

}  // namespace apis
