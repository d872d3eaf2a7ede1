#pragma once

#include <string>

namespace android {

// The side of the Android OS extension: the system's view intent, the
// device log and toasts. Without the extension (a desktop without it)
// nothing happens; a failing call stays here.
class AndroidOS {
public:
    static constexpr const char* kExtensionId = "com.tallowick.android";
    static constexpr const char* kContextType = "OSExtension";

    static void launchViewIntent(const std::string& url);
    static void logDebug(const std::string& text);
    static void logError(const std::string& text);
    static void makeToast(const std::string& text);
};

}  // namespace android
