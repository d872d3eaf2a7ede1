/*
 * Passes four requests to the device through one extension context, each as a method name with a
 * single text. They all go through callQuietly, which drops the call when there is no context and
 * swallows whatever the call throws.
 */
#include "android/AndroidOS.h"

#include "platform/runtime/ExtensionSlot.h"

namespace android {

namespace {
void callQuietly(const char* name, const std::string& text) {
    // Static, so the four functions share one slot, made on the first call.
    static platform::runtime::ExtensionSlot slot(AndroidOS::kExtensionId, AndroidOS::kContextType);
    const auto& ctx = slot.get();
    if (!ctx) return;
    try {
        ctx->call(name, {text});
    } catch (...) {
        // The device's own business.
    }
}
}  // namespace

void AndroidOS::launchViewIntent(const std::string& url) { callQuietly("launchViewIntent", url); }

void AndroidOS::logDebug(const std::string& text) { callQuietly("logDebug", text); }

void AndroidOS::logError(const std::string& text) { callQuietly("logError", text); }

void AndroidOS::makeToast(const std::string& text) { callQuietly("makeToast", text); }

}  // namespace android
