#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "support/services/ScriptedExtension.h"

namespace testsupport {

// The one scripted base of every outside SDK a test installs (ad networks
// and the like): a subclass maps each operation of its SDK interface to
// call(), and the script decides what the operation does. Each call is
// logged with its arguments; an operation answers a fixed value, the next
// of a queue of values, or a test function's result, or fails with an
// exception. Callbacks that an SDK answers later are kept and answered by
// respond(); notices go out as the SDK's events with emit().
template <class Sdk>
class ScriptedSdk : public Sdk {
public:
    using Value = platform::runtime::Value;
    // Calls are logged as a scripted extension logs its own.
    using Args = ScriptedExtension::Args;
    using Call = ScriptedExtension::Call;

    // "name(a,b)": the form the tests compare.
    static std::string text(const Call& c) {
        std::string out = c.name + "(";
        for (size_t i = 0; i < c.args.size(); ++i) out += (i ? "," : "") + c.args[i].toText();
        return out + ")";
    }

    // Makes the scripted SDK of type `Scripted` and installs it as the
    // device's SDK of its kind; uninstall() takes it away again.
    template <class Scripted>
    static std::shared_ptr<Scripted> install() {
        auto sdk = std::make_shared<Scripted>();
        qxgamewrapper::ServiceInstance<Sdk>::set(sdk);
        return sdk;
    }
    static void uninstall() { qxgamewrapper::ServiceInstance<Sdk>::set(nullptr); }

    // Every call of `name` answers `result` (after any queued answers).
    ScriptedSdk& answer(const std::string& name, Value result) {
        scripts_[name].always = [result](const Args&) { return result; };
        return *this;
    }
    ScriptedSdk& answer(const std::string& name, std::function<Value(const Args&)> fn) {
        scripts_[name].always = std::move(fn);
        return *this;
    }
    // The next calls of `name` answer these, one each, in order.
    ScriptedSdk& answerNext(const std::string& name, std::vector<Value> results) {
        for (auto& r : results) scripts_[name].queued.push_back(std::move(r));
        return *this;
    }
    // Each call of `name` throws std::runtime_error(message).
    ScriptedSdk& fail(const std::string& name, const std::string& message = "SDK call failed") {
        scripts_[name].always = [message](const Args&) -> Value { throw std::runtime_error(message); };
        return *this;
    }

    // The network answers the oldest kept callback of `name`; false when
    // none is waiting.
    bool respond(const std::string& name, const Args& args = {}) {
        auto& waiting = kept_[name];
        if (waiting.empty()) return false;
        auto callback = std::move(waiting.front());
        waiting.pop_front();
        callback(args);
        return true;
    }
    size_t waiting(const std::string& name) const {
        auto it = kept_.find(name);
        return it == kept_.end() ? 0 : it->second.size();
    }

    // The network sends a notice: the SDK's event of this type.
    void emit(const std::string& type, Value data = {}) { this->dispatchEvent(type, std::move(data)); }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> log() const {
        std::vector<std::string> out;
        for (const auto& c : calls_) out.push_back(text(c));
        return out;
    }
    size_t count(const std::string& name) const {
        size_t n = 0;
        for (const auto& c : calls_) n += c.name == name;
        return n;
    }
    void clearCalls() { calls_.clear(); }

protected:
    // Logs the call and answers it from the script (null when unscripted).
    Value call(const std::string& name, Args args = {}) {
        calls_.push_back({name, args});
        auto it = scripts_.find(name);
        if (it == scripts_.end()) return {};
        Script& s = it->second;
        if (!s.queued.empty()) {
            Value next = std::move(s.queued.front());
            s.queued.pop_front();
            return next;
        }
        return s.always ? s.always(args) : Value();
    }
    // Logs the call and keeps its callback for respond().
    void callLater(const std::string& name, Args args, std::function<void(const Args&)> callback) {
        call(name, std::move(args));
        kept_[name].push_back(std::move(callback));
    }

private:
    struct Script {
        std::deque<Value> queued;
        std::function<Value(const Args&)> always;
    };
    std::vector<Call> calls_;
    std::map<std::string, Script> scripts_;
    std::map<std::string, std::deque<std::function<void(const Args&)>>> kept_;
};

}  // namespace testsupport
