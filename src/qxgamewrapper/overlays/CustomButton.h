#pragma once

#include "platform/runtime/EventDispatcher.h"
#include "qxgamewrapper/overlays/MenuItemBase.h"

namespace platform::runtime {
class Event;
}

namespace qxgamewrapper::overlays {

// A menu item that reacts to the pointer: the rollover colour and shadows
// while the pointer is over it, and its action when the pointer is
// released over it, wherever the press began.
class CustomButton : public MenuItemBase {
public:
    CustomButton(pugi::xml_node data, std::string overlayName);
    ~CustomButton() override;

    bool over() const { return over_; }
    // The release handler: each piece of the action, braces expanded and
    // its "showMenu" scoped to this overlay, then the release stops here.
    void buttonClick(platform::runtime::Event& event);

private:
    void pointerOver(bool over);

    bool over_ = false;
    platform::runtime::EventListener overListener_, outListener_, upListener_;
};

}  // namespace qxgamewrapper::overlays
