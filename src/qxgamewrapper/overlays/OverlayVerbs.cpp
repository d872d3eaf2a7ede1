/*
 * Registers the action verbs that overlay documents may use and checks their arguments before
 * anything reaches the host. A button's action enters through runFrom, which notes the overlay's
 * name while ActionManager carries out the text. That name is shared by all instances, and reward
 * compares it with the overlay being awaited. A key has to be declared with allowKey before setVar
 * writes it.
 */
#include "qxgamewrapper/overlays/OverlayVerbs.h"

#include <cctype>

#include "ovk/net/DeviceSharedObject.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/HostDebug.h"

namespace qxgamewrapper::overlays {

namespace {

using platform::runtime::Trace;

// The overlay whose button runs the current action; empty for any other caller.
std::string& currentSource() {
    static std::string source;
    return source;
}

}  // namespace

OverlayVerbs::OverlayVerbs(Host host) : host_(std::move(host)) {
    // Each handler captures this, so it is kept with its verb for the destructor to unregister;
    // one left behind would call into a destroyed object.
    const auto add = [this](const char* verb, ActionManager::Callback callback) {
        auto handler = ActionManager::makeHandler(std::move(callback));
        ActionManager::registerAction(verb, handler);
        registered_.emplace_back(verb, std::move(handler));
    };
    add(SET_VAR, [this](const auto& args) { setVar(args); });
    add(OPEN_APP, [this](const auto& args) { openApp(args); });
    add(CLOSE_OVERLAY, [this](const auto& args) { close(args); });
    add(CLOSE, [this](const auto& args) { close(args); });
    add(REWARD_SUCCESS, [this](const auto&) { reward(true); });
    add(REWARD_FAIL, [this](const auto&) { reward(false); });
}

OverlayVerbs::~OverlayVerbs() {
    for (const auto& [verb, handler] : registered_) ActionManager::unregisterAction(verb, handler);
}

void OverlayVerbs::allowKey(const std::string& key) {
    if (isWritableKey(key)) allowedKeys_.insert(key);
}

bool OverlayVerbs::isWritableKey(const std::string& key) {
    // rfind from position 0 matches only at the start: "s.x" is refused, while "ads.x" passes this
    // test.
    if (key.empty() || key.rfind("s.", 0) == 0 || key.rfind("s:", 0) == 0) return false;
    return key != ovk::net::DeviceSharedObject::disableAdsKey();
}

bool OverlayVerbs::isPackageName(const std::string& text) {
    if (text.empty()) return false;
    // Passing a negative char to isalnum is undefined, so the bytes are read as unsigned.
    for (const unsigned char c : text) {
        if (!std::isalnum(c) && c != '.' && c != '_') return false;
    }
    return true;
}

void OverlayVerbs::awaitReward(const std::string& overlayName, RewardWait wait) {
    rewardOverlay_ = overlayName;
    rewardWait_ = std::move(wait);
}

void OverlayVerbs::cancelReward() {
    rewardOverlay_.clear();
    rewardWait_ = {};
}

void OverlayVerbs::runFrom(const std::string& overlayName, const std::string& action) {
    // The outer name is put back afterwards, so an action that runs another overlay's action keeps
    // its own source for the rest.
    const std::string outer = currentSource();
    currentSource() = overlayName;
    ActionManager::doAction(action);
    currentSource() = outer;
}

void OverlayVerbs::setVar(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        Trace::write("setVar ignored: it takes a key and a value");
        return;
    }
    const std::string& key = args[0];
    if (!isWritableKey(key) || !allowedKeys_.count(key)) {
        Trace::write("setVar ignored: no overlay declares the key \"" + key + "\"");
        return;
    }
    if (host_.storeValue) host_.storeValue(key, args[1]);
}

void OverlayVerbs::openApp(const std::vector<std::string>& args) {
    if (args.size() != 1 || !isPackageName(args[0])) {
        Trace::write("openApp ignored: \"" + (args.empty() ? std::string() : args[0]) + "\" is no package name");
        return;
    }
    HostDebug::textDebug("Opening app:" + args[0]);
    if (host_.openStorePage) host_.openStorePage(args[0]);
}

void OverlayVerbs::close(const std::vector<std::string>& args) {
    if (args.size() == 1 && host_.closeOverlay) host_.closeOverlay(args[0]);
}

void OverlayVerbs::reward(bool success) {
    const char* verb = success ? REWARD_SUCCESS : REWARD_FAIL;
    // The empty test matters: outside runFrom the source is empty too and would equal an empty
    // rewardOverlay_.
    if (rewardOverlay_.empty() || currentSource() != rewardOverlay_) {
        Trace::write(std::string(verb) + " ignored: no rewarded video waits on this overlay");
        return;
    }
    // One answer per flow: the wait ends before its callback runs.
    RewardWait wait = std::move(rewardWait_);
    // A moved-from function has an unspecified state, so the fields are cleared outright; doing
    // this before the callback lets the callback start a new wait.
    cancelReward();
    const auto& answer = success ? wait.success : wait.fail;
    if (answer) answer();
}

}  // namespace qxgamewrapper::overlays
