/*
 * Asks a native extension for the device id and package name through one shared slot. Whatever the
 * native call throws is caught, so callers get a fallback text, nothing, or a dropped log line.
 */
#include "ovk/oudi/OUDI.h"

#include <algorithm>

#include "platform/runtime/ExtensionSlot.h"

namespace ovk::oudi {

using platform::runtime::ExtensionSlot;
using platform::runtime::Value;

namespace {
ExtensionSlot& slot() {
    // Created at first use and shared by all calls, so reset() affects every later one.
    static ExtensionSlot s(OUDI::kExtensionId, OUDI::kContextType);
    return s;
}

std::optional<std::string> textCall(const char* name) {
    const auto& ctx = slot().get();
    if (!ctx) return std::string("unknown");
    try {
        Value answer = ctx->call(name);
        if (!answer.isText()) return std::nullopt;
        return answer.toText();
    } catch (...) {
        return std::string();
    }
}
}  // namespace

std::optional<std::string> OUDI::getOUDI() { return textCall("getOUDI"); }

std::optional<std::string> OUDI::getPackageName() { return textCall("getPackageName"); }

void OUDI::logcat(const std::vector<Value>& values) {
    const auto& ctx = slot().get();
    if (!ctx) return;
    try {
        ctx->call("log", values);
    } catch (...) {
        // The device log is best effort.
    }
}

std::string OUDI::shortForm(const std::string& id) {
    // Enough to tell devices apart in a log, never enough to stand in for one.
    if (id.empty() || id == "unknown") return id;
    // At most half of the id is shown, and no more than four characters: "abcdef" gives "abc...",
    // a 36-character id gives its first four, and a single character gives just "...".
    return id.substr(0, std::min<size_t>(4, id.size() / 2)) + "...";
}

void OUDI::reset() { slot().reset(); }

}  // namespace ovk::oudi
