#include "qxgamewrapper/overlays/MenuScreenManager.h"

#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/overlays/MenuScreen.h"

namespace qxgamewrapper::overlays {

namespace {
// Menus of any overlay being entered now. An enter action that shows a menu
// would enter a menu again, for ever when a menu shows itself or two menus
// show each other, and would dispose the menu whose actions are running.
int& entering() {
    static int depth = 0;
    return depth;
}
}  // namespace

MenuScreenManager::MenuScreenManager(pugi::xml_node gd, std::string mName)
    : document_(gd), overlayName_(std::move(mName)) {
    handler_ = ActionManager::makeHandler([this](const std::vector<std::string>& args) {
        if (args.size() == 1) renderMenu(args[0]);
    });
    ActionManager::registerAction(kMenuVerb + overlayName_, handler_);
}

MenuScreenManager::~MenuScreenManager() { ActionManager::unregisterAction(kMenuVerb + overlayName_, handler_); }

void MenuScreenManager::renderMenu(const std::string& mName) {
    if (entering() > 0) {
        HostDebug::textDebug("Menu " + mName + " of overlay " + overlayName_ +
                             " not shown: a menu's enter action cannot show a menu");
        return;
    }
    const pugi::xml_node menu = document_.find_child_by_attribute("menu", "id", mName.c_str());
    if (currentMenu_) {
        // Kept alive until the switch is done: a button of it may be running its action.
        const auto previous = currentMenu_;
        previous->dispose();
        if (previous->parent() == this) removeChild(previous);
    }
    currentMenu_ = std::make_shared<MenuScreen>(menu, overlayName_);
    addChild(currentMenu_);
    const auto shown = currentMenu_;
    struct Entering {
        Entering() { ++entering(); }
        ~Entering() { --entering(); }
    } scope;
    shown->renderMenu();
}

}  // namespace qxgamewrapper::overlays
