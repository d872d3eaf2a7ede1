#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ovk::extensions {

// The host's side of the install-referral extension: the install referral,
// its tag, the package name and the referral's own device id. Each call
// answers a fixed text without the extension and another when the native
// call fails; none passes a failure on.
class ReferralExtension {
public:
    static constexpr const char* kExtensionId = "com.ovk.extensions.referral";
    static constexpr const char* kContextType = "SampleExtension";
    static constexpr const char* kNoContextDeviceId = "x0000000-00000000";
    static constexpr const char* kFailedDeviceId = "x100000-00000000";

    using Referral = std::map<std::string, std::string>;

    static void setLoggingEnabled(bool enabled);
    static std::string getReferralTag();
    // None without the extension; {transmitted: "false"} when the call fails.
    static std::optional<Referral> getReferral();
    static std::string getDeviceID();
    static std::string getPackageName();
    static void init();
    // Reports the install to the game-data service and, for installs of the
    // promotion partner, to the partner; each receiver once per device.
    static void run(const std::string& context = "unknown");

    // The internal log, kept only while logging is on.
    static void log(const std::vector<std::string>& parts);
    static std::string getLog(size_t truncateTo = 100);

    // The promotion partner's address, ending in "/" (https).
    static std::string partnerRoot();
    static void setPartnerRoot(const std::string& root);

    // Forgets the context, the log and the switch (tests).
    static void reset();
};

}  // namespace ovk::extensions
