#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/runtime/Sprite.h"

namespace qxgamewrapper::overlays {

class MenuItemBase;

// One item of a shown menu: its element and its drawing ("static" or
// "button"; any other type leaves the item empty).
class MenuItem : public platform::runtime::Sprite {
public:
    MenuItem(pugi::xml_node data, std::string overlayName);
    ~MenuItem() override;

    const pugi::xml_node& myData() const { return myData_; }
    const std::shared_ptr<MenuItemBase>& myItem() const { return myItem_; }

    void createItem();
    void dispose();

private:
    pugi::xml_node myData_;
    std::string overlayName_;
    std::shared_ptr<MenuItemBase> myItem_;
};

}  // namespace qxgamewrapper::overlays
