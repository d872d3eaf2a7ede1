#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform::runtime {

// An object reached by member name across a module boundary: the host reads
// and writes the statics of a module's API class and calls services this way.
// It has no shared-from-this of its own, so a display object can also be one
// (DynamicSprite) and keep a single owner.
class Dynamic {
public:
    virtual ~Dynamic() = default;
    virtual Value get(const std::string& name) const;
    // False when the member does not exist or cannot be written.
    virtual bool set(const std::string& name, const Value& value);
    virtual bool has(const std::string& name) const;
    // Throws std::runtime_error naming the member when there is no such method.
    virtual Value call(const std::string& name, const std::vector<Value>& args);
};

// A Dynamic whose members are registered as functions: properties with a
// getter and an optional setter, methods by name.
class DynamicObject : public Dynamic {
public:
    using Getter = std::function<Value()>;
    using Setter = std::function<void(const Value&)>;
    using Method = std::function<Value(const std::vector<Value>&)>;

    void property(const std::string& name, Getter get, Setter set = nullptr);
    void method(const std::string& name, Method m);
    // A plain stored field, readable and writable.
    void field(const std::string& name, Value initial = Value());

    Value get(const std::string& name) const override;
    bool set(const std::string& name, const Value& value) override;
    bool has(const std::string& name) const override;
    Value call(const std::string& name, const std::vector<Value>& args) override;

    // Drops every registered function, for unloading the code behind them.
    void clear();

private:
    struct Prop {
        Getter get;
        Setter set;
    };
    std::map<std::string, Prop> props_;
    std::map<std::string, Method> methods_;
    std::map<std::string, Value> fields_;
};

}  // namespace platform::runtime
