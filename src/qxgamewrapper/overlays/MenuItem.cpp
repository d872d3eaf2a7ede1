/*
 * Wraps the drawing of one menu element in a sprite that carries its position, visibility, name
 * and mouse settings. Construction only stores the element; createItem must follow to build the
 * drawing, as MenuScreen does for each item.
 */
#include "qxgamewrapper/overlays/MenuItem.h"

#include "qxgamewrapper/overlays/CustomButton.h"
#include "qxgamewrapper/overlays/OverlayAttributes.h"

namespace qxgamewrapper::overlays {

using A = OverlayAttributes;

MenuItem::MenuItem(pugi::xml_node data, std::string overlayName)
    : myData_(data), overlayName_(std::move(overlayName)) {}

MenuItem::~MenuItem() = default;

void MenuItem::createItem() {
    // A repeated call replaces the earlier drawing instead of stacking a second one on it.
    if (myItem_) removeChild(myItem_);
    myItem_.reset();
    const std::string type = A::text(myData_, "type", "");
    if (type == "static") myItem_ = std::make_shared<MenuItemBase>(myData_, overlayName_);
    else if (type == "button") myItem_ = std::make_shared<CustomButton>(myData_, overlayName_);
    if (myItem_) addChild(myItem_);
    setX(float(A::number(myData_, "x", 0)));
    setY(float(A::number(myData_, "y", 0)));
    // A written value other than "true" hides the item; without the attribute the visibility is
    // left alone.
    if (const auto visible = A::text(myData_, "visible")) setVisible(*visible == "true");
    if (const auto name = A::text(myData_, "name")) setName(*name);
    if (A::text(myData_, "mouseEnabled", "") == "false") {
        // Taps go through to whatever lies beneath.
        setMouseEnabled(false);
        setMouseChildren(false);
    }
}

void MenuItem::dispose() {}

}  // namespace qxgamewrapper::overlays
