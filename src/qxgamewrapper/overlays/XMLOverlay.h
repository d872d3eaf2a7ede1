#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/runtime/Sprite.h"

namespace qxgamewrapper::overlays {

class MenuScreenManager;
class OverlayManager;

// One promotion overlay: loads its asset module, lays its document out on
// the design area, and at each reported location shows itself with its
// first menu or closes.
class XMLOverlay {
public:
    static constexpr const char* kUseDefault = "useDefault";
    static constexpr const char* kNotSetYet = "notSetYet";
    static constexpr int kDesignLong = 1024;
    static constexpr int kDesignShort = 600;

    // Starts loading the module "<oName>.assets"; `owner` outlives the overlay.
    XMLOverlay(const std::string& oName, OverlayManager& owner);
    ~XMLOverlay();
    XMLOverlay(const XMLOverlay&) = delete;
    XMLOverlay& operator=(const XMLOverlay&) = delete;

    std::string overlayName;
    // Set by the close verbs; the two notification overlays then stay away.
    bool closedByUser = false;

    void setAlign(const std::string& xA, const std::string& yA);
    void checkOverlay(const std::string& location);
    void setMenuLocationAndDisplay();
    void showMenu(const std::string& menuName);
    void close();

    bool loaded() const { return loaded_; }
    bool failed() const { return failed_; }
    // The layer is on the stage.
    bool showing() const;
    // It takes every tap while it shows (a background) or stays until the
    // player closes it (no auto-hide): the module beneath gets no touches.
    bool waitsForPlayer() const;
    const std::string& currentLocation() const { return location_; }
    const std::shared_ptr<platform::runtime::Sprite>& layer() const { return layer_; }
    const std::shared_ptr<MenuScreenManager>& menus() const { return menus_; }
    // Its document lists this location.
    bool listed(const std::string& location) const;

private:
    void onLoaded();
    void onFailed();
    // Places the background and the menu area on the stage as it is now.
    void layOut();
    static bool scaledToStage();

    OverlayManager& owner_;
    std::shared_ptr<platform::runtime::Sprite> layer_;
    std::shared_ptr<platform::runtime::Sprite> background_;
    std::shared_ptr<MenuScreenManager> menus_;
    pugi::xml_document document_;
    pugi::xml_node config_;
    bool loaded_ = false;
    bool failed_ = false;
    bool checkAfterLoad_ = false;
    std::string location_ = kNotSetYet;
    std::string alignX_ = kUseDefault;
    std::string alignY_ = kUseDefault;
    platform::runtime::EventListener resizeListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper::overlays
