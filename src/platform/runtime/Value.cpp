/*
 * Implements a dynamic value held in a variant, whose active alternative decides how each
 * conversion, lookup and comparison behaves. Conversions switch on the type and hand back the
 * caller's fallback where a kind has no reading, while lookups that miss return one shared null.
 * Writing a member or pushing an element first gives a null its container. JSON text is made from
 * a tree built by toJson() and read back through fromJson(), both recursing once per level of
 * nesting.
 */
#include "platform/runtime/Value.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/runtime/Dynamic.h"

namespace platform::runtime {

namespace {
// Whole numbers below 1e15 in size print without point or exponent, so 3.0 gives "3"; the limit
// also keeps the cast inside int64_t. The rest gets at most 15 significant digits, which hides
// binary rounding: 0.1 + 0.2 gives "0.3".
std::string numberText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
    char buf[32];
    snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}
}  // namespace

const Value& Value::null() {
    static const Value n;
    return n;
}

// Only a null takes the fallback. Text counts by being non-empty, so "0" and "false" are true, and
// so is an empty array or object.
bool Value::toBool(bool fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<int64_t>(v_) != 0;
        case Type::Number: { double d = std::get<double>(v_); return d != 0 && !std::isnan(d); }
        case Type::Text: return !std::get<std::string>(v_).empty();
        case Type::Null: return fallback;
        default: return true;
    }
}

int64_t Value::toInt(int64_t fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Int: return std::get<int64_t>(v_);
        case Type::Number: {
            double d = std::get<double>(v_);
            // Out of range the conversion would be undefined.
            if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return fallback;
            return static_cast<int64_t>(d);
        }
        case Type::Text: {
            const auto& s = std::get<std::string>(v_);
            try {
                size_t used = 0;
                // stoll reads a leading number and ignores what follows: "12px" gives 12 and "3.9"
                // gives 3. Text that starts with no number, or one outside the 64-bit range,
                // throws and ends in the fallback.
                long long n = std::stoll(s, &used, 10);
                return n;
            } catch (...) {
                return fallback;
            }
        }
        default: return fallback;
    }
}

double Value::toNumber(double fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Int: return static_cast<double>(std::get<int64_t>(v_));
        case Type::Number: return std::get<double>(v_);
        case Type::Text: {
            const auto& s = std::get<std::string>(v_);
            try {
                // Takes fractions and exponents, so "1e3" gives 1000 here but 1 from toInt().
                return std::stod(s);
            } catch (...) {
                return fallback;
            }
        }
        default: return fallback;
    }
}

std::string Value::toText(const std::string& fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Type::Int: return std::to_string(std::get<int64_t>(v_));
        case Type::Number: return numberText(std::get<double>(v_));
        case Type::Text: return std::get<std::string>(v_);
        case Type::Null: return fallback;
        case Type::Array:
        case Type::Object: return toJsonText();
        default: return fallback;
    }
}

std::shared_ptr<Dynamic> Value::asRef() const {
    if (auto p = std::get_if<std::shared_ptr<Dynamic>>(&v_)) return *p;
    return nullptr;
}

Value& Value::operator[](const std::string& key) {
    if (isNull()) v_ = ValueObject{};
    auto* o = asObject();
    if (!o) throw std::logic_error("Value: member \"" + key + "\" of a value that is not an object");
    // A missing key is inserted as null, so even reading through here adds a member; get() leaves
    // the object as it was.
    return (*o)[key];
}

const Value& Value::get(const std::string& key) const {
    if (auto* o = asObject()) {
        auto it = o->find(key);
        if (it != o->end()) return it->second;
    }
    return null();
}

bool Value::has(const std::string& key) const {
    auto* o = asObject();
    return o && o->count(key);
}

bool Value::erase(const std::string& key) {
    auto* o = asObject();
    return o && o->erase(key) > 0;
}

const Value& Value::at(size_t i) const {
    if (auto* a = asArray()) {
        if (i < a->size()) return (*a)[i];
    }
    return null();
}

size_t Value::size() const {
    if (auto* a = asArray()) return a->size();
    if (auto* o = asObject()) return o->size();
    return 0;
}

// The element arrives by value, so pushing a copy of one of this array's own elements stays valid
// when the storage is reallocated.
void Value::push(Value v) {
    if (isNull()) v_ = ValueArray{};
    auto* a = asArray();
    if (!a) throw std::logic_error("Value: push onto a value that is not an array");
    a->push_back(std::move(v));
}

Value Value::call(const std::vector<Value>& args) const {
    if (auto p = std::get_if<std::shared_ptr<ValueFunction>>(&v_)) {
        // The pointer and the function it holds can each be empty; calling an empty std::function
        // would throw, so both cases yield null.
        if (*p && **p) return (**p)(args);
    }
    return Value();
}

bool Value::operator==(const Value& o) const {
    if (isNumeric() && o.isNumeric()) {
        // Two ints compare exactly, since as doubles 2^53 and 2^53 + 1 would look equal. A mixed
        // pair compares as doubles, so 1 equals 1.0, and NaN equals nothing, itself included.
        if (isInt() && o.isInt()) return std::get<int64_t>(v_) == std::get<int64_t>(o.v_);
        return toNumber() == o.toNumber();
    }
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::Null: return true;
        case Type::Bool: return std::get<bool>(v_) == std::get<bool>(o.v_);
        case Type::Text: return std::get<std::string>(v_) == std::get<std::string>(o.v_);
        case Type::Array: return std::get<ValueArray>(v_) == std::get<ValueArray>(o.v_);
        case Type::Object: return std::get<ValueObject>(v_) == std::get<ValueObject>(o.v_);
        case Type::Function:
            // Functions compare by identity: copies of one Value are equal, two Values built
            // separately from the same lambda are not.
            return std::get<std::shared_ptr<ValueFunction>>(v_) == std::get<std::shared_ptr<ValueFunction>>(o.v_);
        case Type::Ref: return std::get<std::shared_ptr<Dynamic>>(v_) == std::get<std::shared_ptr<Dynamic>>(o.v_);
        default: return false;
    }
}

nlohmann::json Value::toJson() const {
    using nlohmann::json;
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<int64_t>(v_);
        case Type::Number: {
            double d = std::get<double>(v_);
            // JSON has no literal for NaN or infinity, so a one-member object stands in, which
            // fromJson() turns back into the number.
            if (std::isnan(d)) return json{{"$num", "nan"}};
            if (std::isinf(d)) return json{{"$num", d > 0 ? "inf" : "-inf"}};
            return d;
        }
        case Type::Text: return std::get<std::string>(v_);
        case Type::Array: {
            json a = json::array();
            for (const auto& e : std::get<ValueArray>(v_)) a.push_back(e.toJson());
            return a;
        }
        case Type::Object: {
            json o = json::object();
            for (const auto& [k, e] : std::get<ValueObject>(v_)) o[k] = e.toJson();
            return o;
        }
        default: return nullptr;
    }
}

Value Value::fromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return Value(static_cast<long long>(j.get<int64_t>()));
        case nlohmann::json::value_t::number_unsigned: {
            uint64_t u = j.get<uint64_t>();
            // The parser reports non-negative integers as unsigned, so a plain 5 comes through
            // here too. Above INT64_MAX the value becomes a double, rounded if need be, instead of
            // wrapping to a negative int.
            if (u > static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<long long>(u));
        }
        case nlohmann::json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            ValueArray a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromJson(e));
            return Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            // Only an object with this single member and one of the three texts below is a number;
            // {"$num": "x"} falls through and stays an object.
            if (j.size() == 1 && j.contains("$num") && j["$num"].is_string()) {
                const auto& s = j["$num"].get_ref<const std::string&>();
                if (s == "nan") return Value(std::nan(""));
                if (s == "inf") return Value(HUGE_VAL);
                if (s == "-inf") return Value(-HUGE_VAL);
            }
            ValueObject o;
            for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = fromJson(it.value());
            return Value(std::move(o));
        }
        default: return Value();
    }
}

std::string Value::toJsonText(int indent) const {
    // Bytes that are not UTF-8 become U+FFFD instead of throwing: a store must stay writable.
    return toJson().dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

Value Value::parseJson(const std::string& text) {
    // The parser reports each opened array or object with its depth: a
    // deeper one ends the read before the tree grows any further.
    auto depthCheck = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The outermost array or object reports depth 0, so with a limit of 64 the 64th level
        // (depth 63) passes and the 65th throws.
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw std::runtime_error("arrays and objects nested more than " + std::to_string(kMaxJsonDepth) +
                                     " deep");
        return true;
    };
    try {
        return fromJson(nlohmann::json::parse(text, depthCheck));
    } catch (const nlohmann::json::exception& e) {
        // Gives callers the one exception type they are promised. The depth error is already a
        // std::runtime_error and no json exception, so it passes this handler unchanged.
        throw std::runtime_error(e.what());
    }
}

}  // namespace platform::runtime
