#include "brellan/wrappertools/WrapperTools.h"

#include <sstream>

#include "platform/runtime/ExtensionContext.h"

namespace brellan::wrappertools {

using platform::runtime::ExtensionContext;
using platform::runtime::Value;

namespace {
std::optional<Value> callQuietly(const std::string& name, const std::vector<Value>& args) {
    try {
        auto ctx = ExtensionContext::create(WrapperTools::kExtensionId);
        if (!ctx) return std::nullopt;
        return ctx->call(name, args);
    } catch (...) {
        return std::nullopt;
    }
}
}  // namespace

void WrapperTools::logDebug(const std::string& tag, const std::string& text) { callQuietly("logDebug", {tag, text}); }

void WrapperTools::launchNabiStore(const std::string& appId) { callQuietly("launchNabiStore", {appId}); }

std::optional<std::vector<std::string>> WrapperTools::getInstalledPackageIDs() {
    auto answer = callQuietly("getInstalledPackageIDs", {});
    if (!answer) return std::nullopt;
    std::vector<std::string> ids;
    std::istringstream rows(answer->toText());
    for (std::string row; std::getline(rows, row);) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (row.size() >= 10) ids.push_back(row);
    }
    return ids;
}

}  // namespace brellan::wrappertools
