/*
 * Ties a device's lock-screen launcher to the main menu. The constructor either gets all the way
 * through, with launcher started, button built and verb registered, or returns early and leaves
 * active_ false. gameState checks that flag first, so it can use launcher_ and button_ without
 * null checks. A press of the button and the overlay verb both end in showSettings, and the
 * destructor withdraws the verb and the button again.
 */
#include "qxgamewrapper/quicklaunch/QuickLaunchManager.h"

#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostPicture.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/quicklaunch/ILockScreenLauncher.h"
#include "ui/StageButtonAdapter.h"
#include "wintermoss/core/InlineCommand.h"

namespace qxgamewrapper::quicklaunch {

QuickLaunchManager::Host QuickLaunchManager::Host::application() {
    Host host;
    host.stage = overlays::OverlayManager::applicationHost().stage;
    // With a null launcher the constructor stops before it builds anything, so an instance made
    // with this host stays inactive.
    host.createLauncher = [] { return std::shared_ptr<ILockScreenLauncher>(); };
    host.overlayLocation = [](const std::string& location) {
        overlays::OverlayManager::checkOverlaysWithGameLocation(location);
    };
    return host;
}

QuickLaunchManager::QuickLaunchManager() = default;

QuickLaunchManager::QuickLaunchManager(Host host) : host_(std::move(host)) {
    if (!ALSettings::isOn(SETTING)) return;
    HostDebug::textDebug("QuickLaunch Creating");
    launcher_ = host_.createLauncher ? host_.createLauncher() : nullptr;
    if (!launcher_) {
        HostDebug::textDebug("QuickLaunch: no lock-screen launcher on this device");
        return;
    }
    launcher_->start();
    HostDebug::textDebug("QuickLaunch Finished");
    active_ = true;

    // Built only once a launcher exists, since the handlers below reach launcher_ without checking
    // it.
    button_ = HostPicture::button(BUTTON_PICTURE, "quickLaunchSettings");
    // On a stage 800 wide a button 60 wide gets x 740; without a stage the width counts as 0 and x
    // becomes -60.
    platform::runtime::Stage* stage = host_.stage ? host_.stage() : nullptr;
    // The right edge of the stage as it is now; a later resize leaves it.
    button_->setX(float(stage ? stage->stageWidth() : 0) - button_->width());
    button_->setY(0);
    std::weak_ptr<bool> alive = alive_;
    adapter_ = std::make_unique<ui::StageButtonAdapter>(
        button_, std::make_shared<wintermoss::core::InlineCommand>(
                     "quickLaunchSettings", [this, alive](const std::vector<platform::runtime::Value>&) {
                         if (!alive.expired()) showSettings();
                     }));
    // The handler is kept as a member because unregistering needs it again along with the verb.
    verb_ = overlays::ActionManager::makeHandler([this, alive](const std::vector<std::string>&) {
        if (!alive.expired()) showSettings();
    });
    overlays::ActionManager::registerAction(VERB, verb_);
}

QuickLaunchManager::~QuickLaunchManager() {
    *alive_ = false;
    // verb_ is empty when the constructor returned early, and then there is nothing to unregister.
    if (verb_) overlays::ActionManager::unregisterAction(VERB, verb_);
    if (button_ && button_->parent()) button_->parent()->removeChild(button_);
}

std::shared_ptr<QuickLaunchManager> QuickLaunchManager::getInstance() {
    if (auto manager = ServiceInstance<QuickLaunchManager>::get()) return manager;
    auto made = std::make_shared<QuickLaunchManager>(Host::application());
    ServiceInstance<QuickLaunchManager>::set(made);
    return made;
}

void QuickLaunchManager::checkOverlaysWithGameLocation(const std::string& state) {
    // Asks for the installed instance directly, because getInstance would construct a manager as a
    // side effect of a state report.
    if (auto manager = ServiceInstance<QuickLaunchManager>::get()) manager->gameState(state);
}

void QuickLaunchManager::gameState(const std::string& state) {
    if (!active_) return;
    if (state != "main_menu") {
        if (button_->parent()) button_->parent()->removeChild(button_);
        return;
    }
    // Runs on each "main_menu" report, so coming back to the menu asks for the opt-in again.
    launcher_->showOptIn();
    if (platform::runtime::Stage* stage = host_.stage ? host_.stage() : nullptr) stage->addChild(button_);
    if (host_.overlayLocation) host_.overlayLocation(OVERLAY_LOCATION);
}

void QuickLaunchManager::showSettings() { launcher_->showSettings(); }

}  // namespace qxgamewrapper::quicklaunch
