/*
 * Registers a factory for one extension id and builds contexts whose functions come from a test's
 * script. The factory copies the scripts known so far into each new context, while install()
 * stores a script for later contexts and also patches the last one handed out. Factory and
 * functions hold the shared log only weakly, so a context kept longer than its extension still
 * answers but no longer logs. Events travel the other way, to the last context while somebody
 * still owns it.
 */
#include "support/services/ScriptedExtension.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/MainLoop.h"

namespace testsupport {

using platform::runtime::ExtensionContext;

ScriptedExtension::ScriptedExtension(std::string id, std::string type) : id_(std::move(id)), type_(std::move(type)) {
    std::weak_ptr<Log> weak = log_;
    const std::string wanted = type_;
    ExtensionContext::registerFactory(id_, [weak, wanted](const std::string& id, const std::string& type) {
        auto log = weak.lock();
        // Checked at each request, so absent() stops later requests but leaves a context already
        // handed out working.
        if (!log || log->absent || (!wanted.empty() && type != wanted)) return std::shared_ptr<ExtensionContext>();
        auto c = std::make_shared<ExtensionContext>(id, type);
        for (const auto& s : log->scripts) {
            auto fn = s.fn;
            auto name = s.name;
            c->setFunction(name, [weak, name, fn](const Args& args) {
                // Logged before the function runs, so a call that throws is still counted.
                if (auto l = weak.lock()) l->calls.push_back({name, args});
                return fn(args);
            });
        }
        ++log->created;
        // Kept weakly: the requester owns the context, and context() turns null once it is let go.
        log->last = c;
        return c;
    });
}

ScriptedExtension::~ScriptedExtension() { ExtensionContext::unregisterFactory(id_); }

void ScriptedExtension::install(const std::string& name, std::function<Value(const Args&)> fn) {
    auto& scripts = log_->scripts;
    // Keeps one script per name: after answer("a", 1) and fail("a"), only the failure remains.
    scripts.erase(std::remove_if(scripts.begin(), scripts.end(), [&](const Script& s) { return s.name == name; }),
                  scripts.end());
    scripts.push_back({name, fn});
    // A context already handed out follows the script too.
    if (auto c = context()) {
        std::weak_ptr<Log> weak = log_;
        c->setFunction(name, [weak, name, fn](const Args& args) {
            if (auto l = weak.lock()) l->calls.push_back({name, args});
            return fn(args);
        });
    }
}

ScriptedExtension& ScriptedExtension::answer(const std::string& name, Value result) {
    install(name, [result](const Args&) { return result; });
    return *this;
}

ScriptedExtension& ScriptedExtension::answer(const std::string& name, std::function<Value(const Args&)> fn) {
    install(name, std::move(fn));
    return *this;
}

ScriptedExtension& ScriptedExtension::fail(const std::string& name, const std::string& message) {
    install(name, [message](const Args&) -> Value { throw std::runtime_error(message); });
    return *this;
}

void ScriptedExtension::absent() { log_->absent = true; }

std::vector<std::string> ScriptedExtension::callNames() const {
    std::vector<std::string> names;
    for (const auto& c : log_->calls) names.push_back(c.name);
    return names;
}

size_t ScriptedExtension::count(const std::string& name) const {
    return static_cast<size_t>(std::count_if(log_->calls.begin(), log_->calls.end(),
                                             [&](const Call& c) { return c.name == name; }));
}

void ScriptedExtension::sendStatus(const std::string& code, const std::string& level) {
    if (auto c = context()) c->sendStatus(code, level);
}

void ScriptedExtension::sendEvent(const std::string& type, Value data) {
    auto c = context();
    if (!c) return;
    // A queued event must not keep its context alive; if the context goes before the loop runs,
    // the event is dropped.
    std::weak_ptr<ExtensionContext> weak = c;
    auto deliver = [weak, type, data] {
        if (auto ctx = weak.lock()) ctx->dispatchEvent(type, data);
    };
    // Without a current loop the event is dispatched before sendEvent() returns.
    if (auto* loop = platform::runtime::MainLoop::current())
        loop->post(deliver);
    else
        deliver();
}

}  // namespace testsupport
