#include "android/NookDeviceTools.h"

#include "platform/runtime/ExtensionContext.h"

namespace android {

void NookDeviceTools::showProductDetails(const std::string& itemId) {
    try {
        if (auto ctx = platform::runtime::ExtensionContext::create(kExtensionId))
            ctx->call("showProductDetails", {itemId});
    } catch (...) {
        // The shop's failure is the device's business.
    }
}

}  // namespace android
