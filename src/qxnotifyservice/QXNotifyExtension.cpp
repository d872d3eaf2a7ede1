/*
 * Keeps one extension context for the whole process and sends poll starts through it. The
 * constructor fills the slot that shared() hands out, and checkPollService validates the channel
 * before it looks at that slot. A change of registry generation empties it, so the next
 * constructed object creates a new context.
 */
#include "qxnotifyservice/QXNotifyExtension.h"

#include <stdexcept>

#include "platform/runtime/ExtensionContext.h"

namespace qxnotifyservice {

using platform::runtime::ExtensionContext;
using platform::runtime::Value;

std::shared_ptr<ExtensionContext>& QXNotifyExtension::shared() {
    static std::shared_ptr<ExtensionContext> context;
    static uint64_t generation = 0;
    // A registry set up anew (tests) has none of the old contexts.
    if (generation != ExtensionContext::registryGeneration()) {
        generation = ExtensionContext::registryGeneration();
        context.reset();
    }
    return context;
}

QXNotifyExtension::QXNotifyExtension() {
    if (shared()) return;
    shared() = ExtensionContext::create(kExtensionId, kContextType);
    // Runs once per created context, since later objects return above.
    if (shared() && shared()->hasFunction("initExtension")) shared()->call("initExtension");
}

void QXNotifyExtension::checkPollService(const std::string& channel, const std::optional<std::string>& context) {
    for (char c : channel) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) throw std::runtime_error(kBadChannel);
    }
    if (!shared()) throw std::runtime_error("the poll-notification extension is not on this device");
    // A missing context still travels as an empty Value, so the native side gets two arguments
    // either way.
    shared()->call("checkPollService", {Value(channel), context ? Value(*context) : Value()});
}

void QXNotifyExtension::reset() { shared().reset(); }

}  // namespace qxnotifyservice
