/*
 * Forwards host operations to the module's API class by method name; the class pointer is used
 * without a test, so it must not be null.
 */
#include "qxgamewrapper/ApiProxy.h"

#include "platform/runtime/Dynamic.h"

namespace qxgamewrapper {

using platform::runtime::Value;
using platform::runtime::ValueArray;

ApiProxy::ApiProxy(std::shared_ptr<platform::runtime::Dynamic> apiClass, Value apiCallback)
    : apiClass_(std::move(apiClass)), apiCallback_(std::move(apiCallback)) {}

void ApiProxy::tellGameAPIReady() { apiClass_->call("__containerReady", {apiCallback_}); }

void ApiProxy::notifyGame(const std::string& message) {
    // The arguments travel as one array value beside the message.
    apiClass_->call("__onContainerMessage", {Value(message), Value(ValueArray{Value(0)})});
}

void ApiProxy::dispose() {
    if (apiClass_->has("__dispose")) apiClass_->call("__dispose", {});
}

}  // namespace qxgamewrapper
