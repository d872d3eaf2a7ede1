#pragma once

namespace qxgamewrapper::quicklaunch {

// The client of the device's lock-screen launcher; a desktop has none. Its
// own failures are not reported back.
class ILockScreenLauncher {
public:
    virtual ~ILockScreenLauncher() = default;
    // Starts the client, which then sends its status reports.
    virtual void start() = 0;
    // Whether the opt-in shows is the launcher's decision.
    virtual void showOptIn() = 0;
    virtual void showSettings() = 0;
};

}  // namespace qxgamewrapper::quicklaunch
