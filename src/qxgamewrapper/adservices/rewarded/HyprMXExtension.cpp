/*
 * Joins two event sources into one dispatcher: status codes from the extension context and the
 * application's invocations both leave here as events of this object, while outgoing calls go to
 * the context by function key. Both subscriptions last from constructor to destructor.
 */
#include "qxgamewrapper/adservices/rewarded/HyprMXExtension.h"

#include <stdexcept>

#include "platform/runtime/ExtensionContext.h"

namespace qxgamewrapper::adservices::rewarded {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::Value;

HyprMXExtension::HyprMXExtension(platform::runtime::EventDispatcher& invocations) : invocations_(invocations) {
    context_ = platform::runtime::ExtensionContext::create(EXTENSION_ID);
    // The throw comes before either listener is added, so a failed construction leaves nothing
    // registered.
    if (!context_) throw std::runtime_error(std::string("the extension ") + EXTENSION_ID + " is not on this device");
    onStatus_ = EventListener([this](Event& e) {
        const std::string code = e.data.get("code").toText();
        // Other codes are dropped, so an offer outcome such as "onOfferCompleted" is raised
        // through an invocation, not through a status.
        if (code == EVENT_OFFER_AVAILABLE || code == EVENT_NO_OFFERS_AVAILABLE || code == EVENT_ERROR)
            dispatchEvent(code);
    });
    context_->addEventListener("status", onStatus_);
    onInvoke_ = EventListener([this](Event& e) {
        if (e.data.isArray() && e.data.size() > 0) dispatchEvent(e.data.at(0).toText(), e.data);
    });
    invocations_.addEventListener(INVOKE, onInvoke_);
}

HyprMXExtension::~HyprMXExtension() {
    // Both listeners capture this, so they have to go before the object does; the invocations
    // dispatcher is held by reference and must still exist here.
    context_->removeEventListener("status", onStatus_);
    invocations_.removeEventListener(INVOKE, onInvoke_);
}

void HyprMXExtension::init(const std::string& distributorId, const std::string& propertyId) {
    context_->call("initFunctionKey", {Value(distributorId), Value(propertyId)});
}

void HyprMXExtension::overrideUserId(const std::string& userId) { context_->call("overrideFunctionKey", {Value(userId)}); }

void HyprMXExtension::prepare() { context_->call("prepareFunctionKey"); }

void HyprMXExtension::show() { context_->call("showFunctionKey"); }

}  // namespace qxgamewrapper::adservices::rewarded
