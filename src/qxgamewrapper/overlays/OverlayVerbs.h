#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "qxgamewrapper/overlays/ActionManager.h"

namespace qxgamewrapper::overlays {

// The verbs an overlay document may use, registered while this object
// lives. Documents are data that a content update can replace, so each verb
// does only what an overlay needs: "setVar" writes only keys an overlay
// declared, "openApp" takes only a package name, and the reward answers
// count only from the overlay a rewarded flow waits on (the test network's),
// once per flow.
class OverlayVerbs {
public:
    struct Host {
        // Writes the device-store key and flushes the store at once.
        std::function<void(const std::string& key, const std::string& value)> storeValue;
        std::function<void(const std::string& packageName)> openStorePage;
        // Marks every overlay of that name closed by the player and closes it.
        std::function<void(const std::string& overlayName)> closeOverlay;
    };
    struct RewardWait {
        std::function<void()> success;
        std::function<void()> fail;
    };

    static constexpr const char* SET_VAR = "setVar";
    static constexpr const char* OPEN_APP = "openApp";
    static constexpr const char* CLOSE_OVERLAY = "closeOverlay";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* REWARD_SUCCESS = "rewardedVideoSuccess";
    static constexpr const char* REWARD_FAIL = "rewardedVideoFail";

    explicit OverlayVerbs(Host host);
    ~OverlayVerbs();
    OverlayVerbs(const OverlayVerbs&) = delete;
    OverlayVerbs& operator=(const OverlayVerbs&) = delete;

    // A device-store key "setVar" may write: the key an overlay's document
    // chooses its first menu by. Service keys and the ad switch never are.
    void allowKey(const std::string& key);
    static bool isWritableKey(const std::string& key);
    // Letters, digits, "." and "_", at least one.
    static bool isPackageName(const std::string& text);

    // A rewarded flow shows the named overlay and waits for its answer.
    void awaitReward(const std::string& overlayName, RewardWait wait);
    void cancelReward();

    // Runs an action text on behalf of the named overlay's buttons.
    static void runFrom(const std::string& overlayName, const std::string& action);

private:
    void setVar(const std::vector<std::string>& args);
    void openApp(const std::vector<std::string>& args);
    void close(const std::vector<std::string>& args);
    void reward(bool success);

    Host host_;
    std::set<std::string> allowedKeys_;
    std::string rewardOverlay_;
    RewardWait rewardWait_;
    std::vector<std::pair<std::string, ActionManager::Handler>> registered_;
};

}  // namespace qxgamewrapper::overlays
