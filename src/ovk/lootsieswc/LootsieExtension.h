#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/ExtensionSlot.h"
#include "platform/runtime/Value.h"

namespace ovk::lootsieswc {

// The host's side of the Lootsie reward library. Without the native side
// every call does nothing; a failing call is written to the console and
// goes no further (no caller reads a result).
class LootsieExtension {
public:
    static constexpr const char* kExtensionId = "com.ovk.LootsieExtension";

    // Creates the extension context.
    LootsieExtension();

    // Starts the service for this application; without a key the call
    // carries none.
    void init(const std::optional<std::string>& key);
    // Records the achievement and shows its reward notice.
    void awardAchievement(const std::string& achievementId, const std::string& positionId = "");
    void showWebView();

    // Whether the native side is on this device.
    bool available();

private:
    void call(const std::string& name, const std::vector<platform::runtime::Value>& args);
    platform::runtime::ExtensionSlot context_{kExtensionId, ""};
};

}  // namespace ovk::lootsieswc
