#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace ovk::oudi {

// The side of the partner device-identifier extension: the host's device id
// and the application's package name. No failure leaves it.
class OUDI {
public:
    static constexpr const char* kExtensionId = "com.ovk.oudi";
    static constexpr const char* kContextType = "OUDIExtension";

    // "unknown" without the extension, "" when the call fails, none when the
    // native side answers something other than text.
    static std::optional<std::string> getOUDI();
    static std::optional<std::string> getPackageName();
    // Calls "log" with the values; nothing happens without the extension or
    // when the call fails.
    static void logcat(const std::vector<platform::runtime::Value>& values);

    // How an id appears in logs: never whole.
    static std::string shortForm(const std::string& id);

    // Forgets the context (tests).
    static void reset();
};

}  // namespace ovk::oudi
