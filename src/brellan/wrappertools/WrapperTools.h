#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brellan::wrappertools {

// The device-tools extension: the device log, the Nabi store page and the
// installed packages. Without the extension (a desktop) each call does
// nothing; its errors are swallowed.
class WrapperTools {
public:
    static constexpr const char* kExtensionId = "com.brellan.wrappertools";

    static void logDebug(const std::string& tag, const std::string& text);
    static void launchNabiStore(const std::string& appId);
    // One package id per row of the extension's answer, rows shorter than
    // 10 characters skipped; none without the extension.
    static std::optional<std::vector<std::string>> getInstalledPackageIDs();
};

}  // namespace brellan::wrappertools
