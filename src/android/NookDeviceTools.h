#pragma once

#include <string>

namespace android {

// The Nook device-tools extension: the Nook shop's details page of an
// item. Without the extension (a desktop) nothing happens.
class NookDeviceTools {
public:
    static constexpr const char* kExtensionId = "com.nook.devicetools";
    static void showProductDetails(const std::string& itemId);
};

}  // namespace android
