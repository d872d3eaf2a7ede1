/*
 * Forwards reward calls by name to a native extension. The public methods pack their arguments and
 * hand them to call(), which drops the call when there is no context and turns a standard
 * exception into a trace line.
 */
#include "ovk/lootsieswc/LootsieExtension.h"

#include <exception>

#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/Trace.h"

namespace ovk::lootsieswc {

using platform::runtime::Value;

LootsieExtension::LootsieExtension() { context_.get(); }

bool LootsieExtension::available() { return context_.get() != nullptr; }

void LootsieExtension::call(const std::string& name, const std::vector<Value>& args) {
    const auto& context = context_.get();
    if (!context) return;
    try {
        context->call(name, args);
    } catch (const std::exception& e) {
        platform::runtime::Trace::write(std::string("LootsieExtension: ") + name + " failed: " + e.what());
    }
}

void LootsieExtension::init(const std::optional<std::string>& key) {
    // Without a key the argument list is empty, while an empty key still travels as one empty
    // text.
    call("initFunctionKey", key ? std::vector<Value>{Value(*key)} : std::vector<Value>{});
}

void LootsieExtension::awardAchievement(const std::string& achievementId, const std::string& positionId) {
    call("showAchievementFunctionKey", {Value(achievementId), Value(positionId)});
}

void LootsieExtension::showWebView() { call("showWebViewFunctionKey", {}); }

}  // namespace ovk::lootsieswc
