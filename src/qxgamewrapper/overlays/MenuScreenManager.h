#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/runtime/Sprite.h"
#include "qxgamewrapper/overlays/ActionManager.h"

namespace qxgamewrapper::overlays {

class MenuScreen;

// The menu area of one overlay: shows one menu of its document at a time,
// switched by the verb "showMenu" followed directly by the overlay name.
class MenuScreenManager : public platform::runtime::Sprite {
public:
    static constexpr const char* kMenuVerb = "showMenu";

    // `gd`: the document's root element, kept alive by the overlay.
    MenuScreenManager(pugi::xml_node gd, std::string mName);
    ~MenuScreenManager() override;
    MenuScreenManager(const MenuScreenManager&) = delete;
    MenuScreenManager& operator=(const MenuScreenManager&) = delete;

    // Shows the first menu of that id, or an empty menu area when none has it.
    void renderMenu(const std::string& mName);
    const std::shared_ptr<MenuScreen>& currentMenu() const { return currentMenu_; }
    const std::string& overlayName() const { return overlayName_; }

private:
    pugi::xml_node document_;
    std::string overlayName_;
    std::shared_ptr<MenuScreen> currentMenu_;
    ActionManager::Handler handler_;
};

}  // namespace qxgamewrapper::overlays
