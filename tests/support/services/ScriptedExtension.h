#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/Value.h"

namespace testsupport {

// A native extension scripted by a test: registered under its id while it
// lives. Each function answers a result, throws a failure, or runs a test
// function; every scripted call is logged with its arguments. absent()
// makes the id give no context at all.
class ScriptedExtension {
public:
    using Value = platform::runtime::Value;
    using Args = std::vector<Value>;
    struct Call {
        std::string name;
        Args args;
    };

    // `type`: the only context type offered (empty: any type).
    explicit ScriptedExtension(std::string id, std::string type = "");
    ~ScriptedExtension();
    ScriptedExtension(const ScriptedExtension&) = delete;
    ScriptedExtension& operator=(const ScriptedExtension&) = delete;

    ScriptedExtension& answer(const std::string& name, Value result);
    ScriptedExtension& answer(const std::string& name, std::function<Value(const Args&)> fn);
    // Each call of `name` throws std::runtime_error(message).
    ScriptedExtension& fail(const std::string& name, const std::string& message = "native call failed");
    // The id gives no context from now on.
    void absent();

    const std::vector<Call>& calls() const { return log_->calls; }
    std::vector<std::string> callNames() const;
    size_t count(const std::string& name) const;
    void clearCalls() { log_->calls.clear(); }

    // Contexts handed out so far, and the last one (null before any).
    int created() const { return log_->created; }
    std::shared_ptr<platform::runtime::ExtensionContext> context() const { return log_->last.lock(); }

    // The native side reports: a "status" event, or an event of its own
    // type; delivered on the main loop.
    void sendStatus(const std::string& code, const std::string& level = "status");
    void sendEvent(const std::string& type, Value data = {});

private:
    struct Script {
        std::string name;
        std::function<Value(const Args&)> fn;
    };
    struct Log {
        std::vector<Call> calls;
        std::vector<Script> scripts;
        bool absent = false;
        int created = 0;
        std::weak_ptr<platform::runtime::ExtensionContext> last;
    };
    std::string id_, type_;
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    void install(const std::string& name, std::function<Value(const Args&)> fn);
};

}  // namespace testsupport
