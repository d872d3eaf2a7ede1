/*
 * Builds the items of one menu from its XML element and then runs its enter actions. The items are
 * made and added first, so the actions find the menu complete. renderMenu appends to the list
 * without clearing it, so it is meant to run once per screen; MenuScreenManager makes a new screen
 * for each switch.
 */
#include "qxgamewrapper/overlays/MenuScreen.h"

#include "qxgamewrapper/overlays/MenuItem.h"
#include "qxgamewrapper/overlays/OverlayAttributes.h"
#include "qxgamewrapper/overlays/OverlayVerbs.h"

namespace qxgamewrapper::overlays {

MenuScreen::MenuScreen(pugi::xml_node renderData, std::string parentMenuName)
    : renderData_(renderData), parentMenuName_(std::move(parentMenuName)) {}

MenuScreen::~MenuScreen() = default;

void MenuScreen::renderMenu() {
    active_ = true;
    // A menu id missing from the document leaves an empty screen that still counts as active.
    if (!renderData_) return;
    for (const pugi::xml_node item : renderData_.children("item")) {
        auto menuItem = std::make_shared<MenuItem>(item, parentMenuName_);
        menuItem->createItem();
        menuList_.push_back(menuItem);
        addChild(menuItem);
    }
    // Enter actions run as written: no braces expanded, no "showMenu" scoped.
    for (const pugi::xml_node enter : renderData_.children("enterAction"))
        OverlayVerbs::runFrom(parentMenuName_, OverlayAttributes::text(enter, "action", ""));
}

void MenuScreen::dispose() {
    active_ = false;
    for (auto it = menuList_.rbegin(); it != menuList_.rend(); ++it) (*it)->dispose();
}

}  // namespace qxgamewrapper::overlays
