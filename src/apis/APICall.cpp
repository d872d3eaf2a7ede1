/*
 * Sends a request to the web API as a URL with its arguments in the query, and turns the outcome
 * into one call of onSuccess or onError. send builds the object, attaches the loader's listeners
 * and starts the load; replied or failed then fills in the result fields. The object owns itself
 * while the request runs, so a caller may drop the returned pointer. Both ways of ending call
 * release before the callback.
 */
#include "apis/APICall.h"

#include "platform/runtime/Event.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/TextTools.h"

namespace apis {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::Trace;
using platform::runtime::URLLoader;
using platform::runtime::URLRequest;
using qxgamewrapper::TextTools;

// Names whose values are masked in the trace. A new argument that carries private data belongs
// here, or in alsoSecret for a single call.
const std::set<std::string>& APICall::secretNames() {
    // The currency auth hash, e-mail addresses and device ids.
    static const std::set<std::string> names{"auth", "email", "device", "device_id"};
    return names;
}

// Builds the trace text and the real URL alike; only the masked set differs. With auth in the set,
// auth=abc comes out as auth=***, while the name stays readable.
std::string APICall::address(const std::string& root, const std::string& call, const Arguments& arguments,
                             const std::set<std::string>& masked) {
    std::string url = root + "api/" + call + "?";
    bool first = true;
    for (const auto& [name, value] : arguments) {
        if (!first) url += "&";
        first = false;
        url += TextTools::percentEncode(name) + "=" + (masked.count(name) ? "***" : TextTools::percentEncode(value));
    }
    return url;
}

std::shared_ptr<APICall> APICall::send(const std::string& root, const std::string& call, const Arguments& arguments,
                                       ErrorRule rule, const std::set<std::string>& alsoSecret) {
    auto request = std::make_shared<APICall>(rule);
    std::set<std::string> masked = secretNames();
    masked.insert(alsoSecret.begin(), alsoSecret.end());
    Trace::write("[APICall] " + address(root, call, arguments, masked));

    // The object points to itself on purpose, which keeps it alive until release breaks the
    // circle.
    request->keepAlive_ = request;
    // The listeners hold a weak pointer: the loader belongs to the request, so a strong one would
    // form a second circle that release does not break.
    std::weak_ptr<APICall> weak = request;
    URLLoader& loader = *request->loader_;
    loader.addEventListener(platform::runtime::events::kComplete, EventListener([weak](Event&) {
        if (auto self = weak.lock()) self->replied(self->loader_->data());
    }));
    auto onFailure = EventListener([weak](Event& e) {
        if (auto self = weak.lock()) self->failed(e.data.get("text").toText());
    });
    loader.addEventListener(platform::runtime::events::kIoError, onFailure);
    loader.addEventListener(platform::runtime::events::kSecurityError, onFailure);
    // Started after the listeners are attached, so that no event is missed. This address is built
    // without the mask.
    loader.load(URLRequest(address(root, call, arguments)));
    return request;
}

APICall::APICall(ErrorRule rule) : rule_(rule), loader_(std::make_unique<URLLoader>()) {}

APICall::~APICall() = default;

// A text error is returned as it is; any other kind, such as an object, is given as JSON.
std::string APICall::errorText(const Value& details) {
    const Value& e = details.get("error");
    return e.isText() ? e.toText() : e.toJsonText();
}

void APICall::replied(const std::string& body) {
    error = false;
    responded = true;
    Value reply;
    try {
        reply = Value::parseJson(body);
    } catch (const std::exception& e) {
        // A broken reply is a failed call, never a stopped host.
        failed(std::string("the reply is not JSON: ") + e.what());
        return;
    }
    // The rule decides about a null error: a reply of {"error": null} fails under AnyErrorMember
    // and succeeds otherwise. A reply that is not an object, such as a list, counts as a success.
    const bool failure = reply.isObject() && reply.has("error") &&
                         (rule_ == ErrorRule::AnyErrorMember || !reply.get("error").isNull());
    if (failure) {
        errorDetails = reply;
        response = Value();
        error = true;
        // The callback is copied first, so it can set a new onError on this object without
        // destroying the function that is running.
        auto callback = onError;
        release();
        if (callback) callback(errorDetails);
        return;
    }
    response = reply;
    auto callback = onSuccess;
    release();
    if (callback) callback(response);
}

void APICall::failed(const std::string& why) {
    responded = true;
    error = true;
    response = Value();
    errorDetails = Value::object();
    // Has the same shape as an error reply from the server, so onError and errorText handle both
    // alike.
    errorDetails["error"] = why;
    auto callback = onError;
    release();
    if (callback) callback(errorDetails);
}

// Moving the pointer out empties keepAlive_, so a second call returns early. The posted empty task
// holds the reference until the main loop reaches it; without a loop the reference ends on return.
void APICall::release() {
    // Dropped after its loader's event has run through.
    auto self = std::move(keepAlive_);
    if (!self) return;
    if (auto* loop = platform::runtime::MainLoop::current()) loop->post([self] {});
}

}  // namespace apis
