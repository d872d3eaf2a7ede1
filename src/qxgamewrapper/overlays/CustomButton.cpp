/*
 * Gives a menu item its pointer behaviour on top of the base class's drawing. The constructor lets
 * the base draw the item, then attaches three listeners that are kept as members. Rolling in or
 * out switches the text colour and the shadows, while a release cuts the action at its semicolons
 * and passes the pieces, in order, to the overlay verbs.
 */
#include "qxgamewrapper/overlays/CustomButton.h"

#include "platform/runtime/MouseEvent.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/overlays/OverlayVerbs.h"

namespace qxgamewrapper::overlays {

using platform::runtime::MouseEvent;

CustomButton::CustomButton(pugi::xml_node data, std::string overlayName)
    : MenuItemBase(data, std::move(overlayName)) {
    setButtonMode(true);
    overListener_ = platform::runtime::EventListener([this](platform::runtime::Event&) { pointerOver(true); });
    outListener_ = platform::runtime::EventListener([this](platform::runtime::Event&) { pointerOver(false); });
    upListener_ = platform::runtime::EventListener([this](platform::runtime::Event& e) { buttonClick(e); });
    addEventListener(MouseEvent::kRollOver, overListener_);
    addEventListener(MouseEvent::kRollOut, outListener_);
    addEventListener(MouseEvent::kMouseUp, upListener_);
}

CustomButton::~CustomButton() = default;

void CustomButton::pointerOver(bool over) {
    over_ = over;
    if (isText()) setTextColor(over ? rolloverColor() : color());
    applyFilters(over);
}

void CustomButton::buttonClick(platform::runtime::Event& event) {
    event.stopPropagation();
    // A menu switch among the pieces disposes this button's menu: keep it
    // alive and work on copies until the last piece has run.
    const auto keep = weak_from_this().lock();
    const std::string name = overlayName();
    const std::string action = this->action();
    size_t start = 0;
    for (;;) {
        const size_t end = action.find(';', start);
        // When no semicolon is left, `end` is npos and substr takes the rest, so an action without
        // semicolons runs as a single piece.
        std::string piece = GameConfig::replaceText(action.substr(start, end == std::string::npos ? end : end - start));
        const size_t menuVerb = piece.find("showMenu");
        // The name goes in right after the 8 letters of "showMenu": in overlay "promo" the verb
        // becomes "showMenupromo", the one its MenuScreenManager registers.
        if (menuVerb != std::string::npos) piece.insert(menuVerb + 8, name);
        OverlayVerbs::runFrom(name, piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace qxgamewrapper::overlays
