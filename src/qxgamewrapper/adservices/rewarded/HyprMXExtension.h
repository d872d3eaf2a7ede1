#pragma once

#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class ExtensionContext;
}

namespace qxgamewrapper::adservices::rewarded {

// Our side of the partner's HyprMX extension "com.ovk.HyprMX": four calls,
// three status codes raised again as events, and the application
// invocations that bring an offer's outcome back, raised as events named by
// their first argument.
class HyprMXExtension : public platform::runtime::EventDispatcher {
public:
    static constexpr const char* EXTENSION_ID = "com.ovk.HyprMX";
    static constexpr const char* EVENT_OFFER_AVAILABLE = "offersAvailable";
    static constexpr const char* EVENT_NO_OFFERS_AVAILABLE = "noOffersAvailable";
    static constexpr const char* EVENT_ERROR = "error";
    static constexpr const char* EVENT_NO_CONTENT_AVAILABLE = "onNoContentAvailable";
    static constexpr const char* EVENT_OFFER_CANCELLED = "onOfferCancelled";
    static constexpr const char* EVENT_OFFER_COMPLETED = "onOfferCompleted";
    static constexpr const char* EVENT_USER_OPTED_OUT = "onUserOptedOut";
    // The type of the application's invocation events.
    static constexpr const char* INVOKE = "invoke";

    // `invocations`: where the application's invocations arrive (their data
    // is the list of arguments). Throws when the extension is missing.
    explicit HyprMXExtension(platform::runtime::EventDispatcher& invocations);
    ~HyprMXExtension() override;

    void init(const std::string& distributorId, const std::string& propertyId);
    void overrideUserId(const std::string& userId);
    void prepare();
    void show();

private:
    std::shared_ptr<platform::runtime::ExtensionContext> context_;
    platform::runtime::EventDispatcher& invocations_;
    platform::runtime::EventListener onStatus_, onInvoke_;
};

}  // namespace qxgamewrapper::adservices::rewarded
