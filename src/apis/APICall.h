#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform::runtime {
class URLLoader;
}

namespace apis {

// One request of the publisher's web APIs: a GET of the service root +
// "api/" + call + "?" + the percent-encoded arguments, answered with JSON in
// which a member "error" marks a failure. It keeps itself alive until its
// reply has been handled; nothing is retried.
class APICall : public std::enable_shared_from_this<APICall> {
public:
    using Value = platform::runtime::Value;
    using Callback = std::function<void(const Value&)>;
    // Name-value pairs in the order they are sent.
    using Arguments = std::vector<std::pair<std::string, std::string>>;
    // Whether a member "error" holding null still marks a failure.
    enum class ErrorRule { AnyErrorMember, NonNullErrorMember };

    // Query values of these names never reach a log line.
    static const std::set<std::string>& secretNames();

    // Writes the console line "[APICall] " + the address (secrets masked)
    // and sends the GET at once; the reply comes later on the main loop, so
    // the callbacks may be set after this returns. `alsoSecret` names more
    // arguments to mask in the line.
    static std::shared_ptr<APICall> send(const std::string& root, const std::string& call, const Arguments& arguments,
                                         ErrorRule rule = ErrorRule::AnyErrorMember,
                                         const std::set<std::string>& alsoSecret = {});

    // The address of a call; `masked`: for the log, secret values as "***".
    static std::string address(const std::string& root, const std::string& call, const Arguments& arguments,
                               const std::set<std::string>& masked = {});

    Callback onSuccess;  // with the reply
    Callback onError;    // with the error table
    Value response;      // none after an error
    Value errorDetails;
    bool responded = false;
    bool error = false;

    // The error text of an error table: its member "error" as text.
    static std::string errorText(const Value& details);

    APICall(ErrorRule rule);  // use send
    ~APICall();

private:
    ErrorRule rule_;
    std::unique_ptr<platform::runtime::URLLoader> loader_;
    std::shared_ptr<APICall> keepAlive_;
    void replied(const std::string& body);
    void failed(const std::string& why);
    void release();
};

}  // namespace apis
