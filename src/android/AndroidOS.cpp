#include "android/AndroidOS.h"

#include "platform/runtime/ExtensionContext.h"

namespace android {

void AndroidOS::launchViewIntent(const std::string& url) {
    try {
        if (auto ctx = platform::runtime::ExtensionContext::create(kExtensionId)) ctx->call("launchViewIntent", {url});
    } catch (...) {
        // The intent's failure is the device's business.
    }
}

}  // namespace android
