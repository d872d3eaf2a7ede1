#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::runtime {
class ExtensionContext;
}

namespace qxnotifyservice {

// The host's side of the native poll-notification service: one shared
// extension context for the run, one poll start per channel.
class QXNotifyExtension {
public:
    static constexpr const char* kExtensionId = "com.tallowick.qxnotifyservice";
    static constexpr const char* kContextType = "QXNotifyExtension";
    static constexpr const char* kBadChannel = "Channel must be alphanumeric, no spaces, periods, symbols, etc.";

    // Creates the shared context when there is none yet.
    QXNotifyExtension();
    // Starts the native poll service for the channel (ASCII letters, digits
    // and "_" only) and the store context, none when the host has none;
    // throws on a bad channel and when the extension is not on this device.
    void checkPollService(const std::string& channel, const std::optional<std::string>& context);

    // Forgets the shared context (tests).
    static void reset();

private:
    static std::shared_ptr<platform::runtime::ExtensionContext>& shared();
};

}  // namespace qxnotifyservice
