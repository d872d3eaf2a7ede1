#pragma once

#include <string>

namespace qxgamewrapper::quicklaunch {

// The lock-screen launcher ("qui"): offered with its settings button at
// "main_menu", the button removed at any other state. Without the instance
// host start-up installs, nothing shows.
class QuickLaunchManager {
public:
    virtual ~QuickLaunchManager() = default;
    static void checkOverlaysWithGameLocation(const std::string& state);

protected:
    virtual void gameState(const std::string& state) = 0;
};

}  // namespace qxgamewrapper::quicklaunch
