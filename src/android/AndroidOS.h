#pragma once

#include <string>

namespace android {

// The system view intent of an Android device. Without the extension (a
// desktop) nothing happens; its errors are swallowed.
class AndroidOS {
public:
    static constexpr const char* kExtensionId = "com.android.os";
    static void launchViewIntent(const std::string& url);
};

}  // namespace android
