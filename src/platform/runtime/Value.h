#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform::runtime {

class Dynamic;
class Value;

using ValueArray = std::vector<Value>;
using ValueObject = std::map<std::string, Value>;
using ValueFunction = std::function<Value(const std::vector<Value>&)>;

// The dynamic value that crosses module boundaries and fills stores.
// Copies are deep for arrays and objects; functions and Dynamic references
// are shared.
class Value {
public:
    enum class Type { Null, Bool, Int, Number, Text, Array, Object, Function, Ref };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
    Value(long i) : v_(static_cast<int64_t>(i)) {}
    Value(long long i) : v_(static_cast<int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(ValueArray a) : v_(std::move(a)) {}
    Value(ValueObject o) : v_(std::move(o)) {}
    Value(ValueFunction f) : v_(std::make_shared<ValueFunction>(std::move(f))) {}
    Value(std::shared_ptr<Dynamic> d) : v_(std::move(d)) {}

    static Value array() { return Value(ValueArray{}); }
    static Value object() { return Value(ValueObject{}); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isNumber() const { return type() == Type::Number; }
    bool isNumeric() const { return isInt() || isNumber(); }
    bool isText() const { return type() == Type::Text; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isFunction() const { return type() == Type::Function; }
    bool isRef() const { return type() == Type::Ref; }

    // Conversions in the runtime's loose style: a missing or wrong kind
    // gives the fallback, never an exception.
    bool toBool(bool fallback = false) const;
    int64_t toInt(int64_t fallback = 0) const;
    double toNumber(double fallback = 0.0) const;
    std::string toText(const std::string& fallback = "") const;

    // Checked access: nullptr when the value is of another kind.
    const ValueArray* asArray() const { return std::get_if<ValueArray>(&v_); }
    ValueArray* asArray() { return std::get_if<ValueArray>(&v_); }
    const ValueObject* asObject() const { return std::get_if<ValueObject>(&v_); }
    ValueObject* asObject() { return std::get_if<ValueObject>(&v_); }
    std::shared_ptr<Dynamic> asRef() const;
    const std::string* asText() const { return std::get_if<std::string>(&v_); }

    // Object members. operator[] turns a null into an object.
    Value& operator[](const std::string& key);
    const Value& get(const std::string& key) const;  // null when absent
    bool has(const std::string& key) const;
    bool erase(const std::string& key);

    // Array elements. at() gives null past the end.
    const Value& at(size_t i) const;
    size_t size() const;  // elements or members, 0 otherwise
    void push(Value v);   // turns a null into an array

    // Calls a function value; a non-function yields null.
    Value call(const std::vector<Value>& args = {}) const;

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // JSON: ints stay ints, reals stay reals, NaN and infinities are kept
    // (as {"$num": "nan"} and the like), functions and references become null.
    nlohmann::json toJson() const;
    static Value fromJson(const nlohmann::json& j);
    std::string toJsonText(int indent = -1) const;
    // Throws std::runtime_error with the parser's message on bad text,
    // and on arrays and objects nested deeper than kMaxJsonDepth.
    static Value parseJson(const std::string& text);
    // Deeper than anything this system writes, shallow enough that reading
    // and writing the tree recursively stays far from the stack's end.
    static constexpr int kMaxJsonDepth = 64;

    static const Value& null();

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueArray, ValueObject,
                 std::shared_ptr<ValueFunction>, std::shared_ptr<Dynamic>>
        v_;
};

}  // namespace platform::runtime
