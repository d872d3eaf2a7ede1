#include "qxgamewrapper/overlays/MenuScreenManager.h"

#include "qxgamewrapper/overlays/MenuScreen.h"

namespace qxgamewrapper::overlays {

MenuScreenManager::MenuScreenManager(pugi::xml_node gd, std::string mName)
    : document_(gd), overlayName_(std::move(mName)) {
    handler_ = ActionManager::makeHandler([this](const std::vector<std::string>& args) {
        if (args.size() == 1) renderMenu(args[0]);
    });
    ActionManager::registerAction(kMenuVerb + overlayName_, handler_);
}

MenuScreenManager::~MenuScreenManager() { ActionManager::unregisterAction(kMenuVerb + overlayName_, handler_); }

void MenuScreenManager::renderMenu(const std::string& mName) {
    const pugi::xml_node menu = document_.find_child_by_attribute("menu", "id", mName.c_str());
    if (currentMenu_) {
        // Kept alive until the switch is done: a button of it may be running its action.
        const auto previous = currentMenu_;
        previous->dispose();
        if (previous->parent() == this) removeChild(previous);
    }
    currentMenu_ = std::make_shared<MenuScreen>(menu, overlayName_);
    addChild(currentMenu_);
    currentMenu_->renderMenu();
}

}  // namespace qxgamewrapper::overlays
