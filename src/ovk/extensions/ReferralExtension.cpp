/*
 * Wraps the referral extension's native calls so that a missing extension or a throwing call ends
 * in a fallback value, and starts the two install reports. All calls share one lazily made
 * extension slot and one State with the log, its switch and the partner address. run initializes
 * the native side and then starts a ReferralTransmitter for each receiver, which in turn reads the
 * device, package and referral data through the getters here.
 */
#include "ovk/extensions/ReferralExtension.h"

#include <deque>
#include <memory>

#include "apis/QXGameDataAPI.h"
#include "ovk/extensions/ReferralTransmitter.h"
#include "platform/runtime/ExtensionSlot.h"

namespace ovk::extensions {

using platform::runtime::ExtensionSlot;
using platform::runtime::Value;

namespace {
constexpr const char* kDefaultPartnerRoot = "https://partner-installs.tallowick.com/";

struct State {
    bool logging = false;
    std::deque<std::string> log;
    std::string partnerRoot;
};
// Built on first use, so it is ready even when another file's static initializer calls in early.
State& state() {
    static State s;
    return s;
}
ExtensionSlot& slot() {
    static ExtensionSlot s(ReferralExtension::kExtensionId, ReferralExtension::kContextType);
    return s;
}

// A text call: `absent` without the extension, `failed` when the call
// fails or answers no text.
std::string textCall(const char* name, const char* absent, const char* failed) {
    const auto& ctx = slot().get();
    if (!ctx) return absent;
    try {
        Value answer = ctx->call(name);
        return answer.isText() ? answer.toText() : std::string(failed);
    } catch (...) {
        return failed;
    }
}
}  // namespace

void ReferralExtension::setLoggingEnabled(bool enabled) {
    state().logging = enabled;
    const auto& ctx = slot().get();
    if (!ctx) return;
    try {
        ctx->call("setLogging", {Value(enabled)});
    } catch (...) {
        // The switch holds on this side either way.
    }
}

std::string ReferralExtension::getReferralTag() {
    const auto& ctx = slot().get();
    if (!ctx) return "";
    try {
        // No tag (or no text) is the empty tag.
        return ctx->call("getReferralTag").toText();
    } catch (...) {
        // Differs from the empty tag, so a failed call can be told from an install without a tag.
        return "unknown(2)";
    }
}

std::optional<ReferralExtension::Referral> ReferralExtension::getReferral() {
    const auto& ctx = slot().get();
    if (!ctx) return std::nullopt;
    const Referral failed{{"transmitted", "false"}};
    try {
        Value answer = ctx->call("getReferral");
        const auto* list = answer.asArray();
        if (!list) return failed;
        Referral referral;
        // The list alternates keys and values: [a, 1, b, 2] becomes a=1 and b=2. A repeated key
        // keeps its last value, and an empty list gives an empty map, not the failed one.
        for (size_t i = 0; i < list->size(); i += 2) referral[(*list)[i].toText()] = answer.at(i + 1).toText();
        return referral;
    } catch (...) {
        return failed;
    }
}

std::string ReferralExtension::getDeviceID() { return textCall("getDeviceID", kNoContextDeviceId, kFailedDeviceId); }

std::string ReferralExtension::getPackageName() { return textCall("getPackageName", "unknown(1)", "unknown(2)"); }

void ReferralExtension::init() {
    const auto& ctx = slot().get();
    if (!ctx) return;
    try {
        ctx->call("init");
    } catch (...) {
        // A failed start still lets the reports go out with the fallbacks.
    }
}

void ReferralExtension::run(const std::string& context) {
    if (!slot().get()) return;
    init();
    // Must be owned by a shared_ptr, since the transmitter takes a reference to itself while its
    // request runs; the pointer made here is gone after this statement. This receiver has to
    // answer exactly "true", while the one below accepts any reply but requires its own referral
    // tag.
    std::make_shared<ReferralTransmitter>("ovk", context, apis::QXGameDataAPI::serviceRoot() + "api/logInstall", "true")
        ->run();
    std::make_shared<ReferralTransmitter>("appebee", context,
                                          partnerRoot() + "web_services/google_play_notification.php", "", "appebee")
        ->run();
}

void ReferralExtension::log(const std::vector<std::string>& parts) {
    auto& s = state();
    if (!s.logging) return;
    std::string line;
    for (size_t i = 0; i < parts.size(); ++i) line += (i ? " " : "") + parts[i];
    s.log.push_back(line);
}

// Trimming changes the stored log, not just the returned text: with three lines and a limit of 2
// the oldest is gone for good, and a limit of 0 empties the log.
std::string ReferralExtension::getLog(size_t truncateTo) {
    auto& lines = state().log;
    while (lines.size() > truncateTo) lines.pop_front();
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

std::string ReferralExtension::partnerRoot() {
    // An empty setting stands for the default, so setPartnerRoot with an empty text restores it.
    // run appends its path directly, which is why the address must end in a slash.
    return state().partnerRoot.empty() ? kDefaultPartnerRoot : state().partnerRoot;
}

void ReferralExtension::setPartnerRoot(const std::string& root) { state().partnerRoot = root; }

void ReferralExtension::reset() {
    state() = State{};
    slot().reset();
}

}  // namespace ovk::extensions
