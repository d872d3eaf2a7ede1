#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qxgamewrapper/overlays/ActionManager.h"

namespace platform::runtime {
class Sprite;
class Stage;
}  // namespace platform::runtime
namespace ui {
class StageButtonAdapter;
}

namespace qxgamewrapper::quicklaunch {

class ILockScreenLauncher;

// The lock-screen launcher ("qui" "true"): at "main_menu" its opt-in is
// asked for, a settings button stands at the stage's top right and the
// overlays hear "showQuickLaunchSettingsOverlay"; the button leaves at any
// other state. Without the instance host start-up installs, nothing shows.
class QuickLaunchManager {
public:
    static constexpr const char* SETTING = "qui";
    static constexpr const char* VERB = "showQuickLaunchSettings";
    static constexpr const char* OVERLAY_LOCATION = "showQuickLaunchSettingsOverlay";
    static constexpr const char* BUTTON_PICTURE = "host/lockscreen.png";

    struct Host {
        std::function<platform::runtime::Stage*()> stage;
        // The device's launcher client; null where there is none.
        std::function<std::shared_ptr<ILockScreenLauncher>()> createLauncher;
        // Reports an overlay location to the overlays.
        std::function<void(const std::string& location)> overlayLocation;
        // The running application's: this desktop has no launcher.
        static Host application();
    };

    // With "qui" "true" and a launcher: starts it, builds the button and
    // registers the verb.
    explicit QuickLaunchManager(Host host);
    virtual ~QuickLaunchManager();
    QuickLaunchManager(const QuickLaunchManager&) = delete;
    QuickLaunchManager& operator=(const QuickLaunchManager&) = delete;

    // The installed instance, made with the application's host when none is.
    static std::shared_ptr<QuickLaunchManager> getInstance();
    static void checkOverlaysWithGameLocation(const std::string& state);

    bool active() const { return active_; }
    const std::shared_ptr<platform::runtime::Sprite>& settingsButton() const { return button_; }

protected:
    // For recording stand-ins: no settings read, nothing started.
    QuickLaunchManager();
    virtual void gameState(const std::string& state);

private:
    void showSettings();

    Host host_;
    bool active_ = false;
    std::shared_ptr<ILockScreenLauncher> launcher_;
    std::shared_ptr<platform::runtime::Sprite> button_;
    std::unique_ptr<ui::StageButtonAdapter> adapter_;
    overlays::ActionManager::Handler verb_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper::quicklaunch
