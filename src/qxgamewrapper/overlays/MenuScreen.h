#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/runtime/Sprite.h"

namespace qxgamewrapper::overlays {

class MenuItem;

// One shown menu of an overlay: its items in document order (later items
// above earlier ones) and its enter actions.
class MenuScreen : public platform::runtime::Sprite {
public:
    // `renderData` may be empty: the document has no menu of that id.
    MenuScreen(pugi::xml_node renderData, std::string parentMenuName);
    ~MenuScreen() override;

    const std::string& parentMenuName() const { return parentMenuName_; }
    const pugi::xml_node& renderData() const { return renderData_; }
    const std::vector<std::shared_ptr<MenuItem>>& menuList() const { return menuList_; }
    bool active() const { return active_; }

    // Builds the items, then runs the enter actions unchanged.
    void renderMenu();
    void dispose();

private:
    pugi::xml_node renderData_;
    std::string parentMenuName_;
    std::vector<std::shared_ptr<MenuItem>> menuList_;
    bool active_ = false;
};

}  // namespace qxgamewrapper::overlays
