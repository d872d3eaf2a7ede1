/*
 * Resolves members by name, first for a base that has none and then over separate maps of
 * properties, fields and methods. A read tries a property's getter, then a field, then a method
 * wrapped as a function value; a write reaches properties and fields; a call tries methods, then a
 * field that holds a function. Nothing stops one name from being in several maps, so this order
 * decides which member wins.
 */
#include "platform/runtime/Dynamic.h"

#include <stdexcept>

namespace platform::runtime {

Value Dynamic::get(const std::string&) const { return Value(); }
bool Dynamic::set(const std::string&, const Value&) { return false; }
bool Dynamic::has(const std::string&) const { return false; }
Value Dynamic::call(const std::string& name, const std::vector<Value>&) {
    throw std::runtime_error("no method \"" + name + "\"");
}

void DynamicObject::property(const std::string& name, Getter get, Setter set) {
    props_[name] = Prop{std::move(get), std::move(set)};
}
void DynamicObject::method(const std::string& name, Method m) { methods_[name] = std::move(m); }
void DynamicObject::field(const std::string& name, Value initial) { fields_[name] = std::move(initial); }

Value DynamicObject::get(const std::string& name) const {
    // A property registered without a getter falls through to a field or method of the same name.
    if (auto it = props_.find(name); it != props_.end() && it->second.get) return it->second.get();
    if (auto it = fields_.find(name); it != fields_.end()) return it->second;
    if (auto it = methods_.find(name); it != methods_.end()) {
        // The returned function owns a copy of the method, so registering the name again does not
        // change it.
        auto m = it->second;
        return Value(ValueFunction([m](const std::vector<Value>& a) { return m(a); }));
    }
    return Value();
}

bool DynamicObject::set(const std::string& name, const Value& value) {
    if (auto it = props_.find(name); it != props_.end()) {
        // A property without a setter is read-only and also blocks writes to a field of the same
        // name.
        if (!it->second.set) return false;
        it->second.set(value);
        return true;
    }
    if (auto it = fields_.find(name); it != fields_.end()) {
        it->second = value;
        return true;
    }
    return false;
}

bool DynamicObject::has(const std::string& name) const {
    return props_.count(name) || fields_.count(name) || methods_.count(name);
}

Value DynamicObject::call(const std::string& name, const std::vector<Value>& args) {
    if (auto it = methods_.find(name); it != methods_.end()) {
        auto m = it->second;  // the method may replace itself while it runs
        return m(args);
    }
    if (auto it = fields_.find(name); it != fields_.end() && it->second.isFunction())
        return it->second.call(args);
    throw std::runtime_error("no method \"" + name + "\"");
}

void DynamicObject::clear() {
    props_.clear();
    methods_.clear();
    fields_.clear();
}

}  // namespace platform::runtime
