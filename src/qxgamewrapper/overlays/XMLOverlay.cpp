/*
 * Loads an overlay's module, reads its XML document and puts its layer on the stage or takes it
 * off as locations are reported. Loading ends in onLoaded or onFailed; a location reported earlier
 * is remembered and checked once the document is ready. checkOverlay then either picks a menu and
 * shows the layer or closes it. Whether the overlay shows is read from the layer's parent, so the
 * owner is told only after the parent has changed.
 */
#include "qxgamewrapper/overlays/XMLOverlay.h"

#include <algorithm>
#include <sstream>

#include "platform/runtime/Stage.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/overlays/AssetLibrary.h"
#include "qxgamewrapper/overlays/MenuScreenManager.h"
#include "qxgamewrapper/overlays/OverlayAttributes.h"
#include "qxgamewrapper/overlays/OverlayManager.h"

namespace qxgamewrapper::overlays {

namespace {

using A = OverlayAttributes;

// Stream output drops trailing zeros: 1.25 gives "1.25", where std::to_string would give
// "1.250000".
std::string formatted(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

XMLOverlay::XMLOverlay(const std::string& oName, OverlayManager& owner)
    : overlayName(oName), owner_(owner),
      layer_(std::make_shared<platform::runtime::Sprite>()),
      background_(std::make_shared<platform::runtime::Sprite>()) {
    layer_->setName("overlay_" + oName);
    // The background goes in before the menus are added in onLoaded, so it is drawn beneath them.
    layer_->addChild(background_);
    const std::string file = oName + ".assets";
    HostDebug::textDebug("Loading:" + file);
    // The callbacks hold only a weak reference to alive_, which goes with the overlay, so a load
    // that ends later does not touch a destroyed object.
    std::weak_ptr<bool> alive = alive_;
    AssetLibrary::loadAssetModule(
        file, [this, alive] { if (alive.lock()) onLoaded(); }, [this, alive] { if (alive.lock()) onFailed(); });
}

XMLOverlay::~XMLOverlay() {
    resizeListener_.reset();
    if (layer_->parent()) layer_->parent()->removeChild(layer_);
}

void XMLOverlay::setAlign(const std::string& xA, const std::string& yA) {
    alignX_ = xA;
    alignY_ = yA;
}

void XMLOverlay::onFailed() {
    failed_ = true;
    HostDebug::textDebug("OVERLAY - Error loading the assets of:" + overlayName);
}

void XMLOverlay::onLoaded() {
    HostDebug::textDebug("OVERLAY - Assets Loaded:" + overlayName);
    const auto text = AssetLibrary::getText(overlayName + ".xml");
    // A default parse result counts as failed, so a missing text also stops below; the message
    // tests for the text first to name the right cause.
    const pugi::xml_parse_result parsed =
        text ? document_.load_buffer(text->data(), text->size()) : pugi::xml_parse_result();
    // config_ is only a handle into document_, so the document has to stay loaded as long as the
    // overlay reads its configuration.
    config_ = document_.document_element().child("config");
    if (!text || !parsed || !config_) {
        // Without its document or configuration the overlay cannot be laid out.
        failed_ = true;
        HostDebug::textDebug("OVERLAY - " + overlayName + ": " +
                             (!text ? std::string("the module carries no ") + overlayName + ".xml"
                              : !parsed ? overlayName + ".xml cannot be read: " + parsed.description()
                                        : overlayName + ".xml has no config"));
        return;
    }
    menus_ = std::make_shared<MenuScreenManager>(document_.document_element(), overlayName);
    layer_->addChild(menus_);
    loaded_ = true;
    // The key is declared after the same replaceText step that setMenuLocationAndDisplay applies
    // before reading, so both use one spelling.
    if (const auto varName = A::text(config_.child("initialMenu"), "varName"))
        owner_.allowKey(GameConfig::replaceText(*varName));

    // layOut needs both menus_ and loaded_ to be set, so it comes after them.
    layOut();
    if (platform::runtime::Stage* stage = owner_.host().stage()) {
        std::weak_ptr<bool> alive = alive_;
        resizeListener_ = platform::runtime::EventListener([this, alive](platform::runtime::Event&) {
            if (alive.lock()) layOut();
        });
        stage->addEventListener(platform::runtime::events::kResize, resizeListener_);
    }
    // Only the latest location is replayed; earlier ones reported during loading were overwritten.
    if (checkAfterLoad_) checkOverlay(location_);
}

// An unset setting compares unequal, so scaling is off unless the exact text is set.
bool XMLOverlay::scaledToStage() { return ALSettings::getSetting("stg") == std::optional<std::string>("noScaleForced"); }

void XMLOverlay::layOut() {
    if (!loaded_) return;
    // The panel stands against the stage the player sees, whatever the
    // window's size; only a layer that is scaled to the stage keeps the
    // design area.
    const bool landscape = owner_.host().orientation() == "landscape";
    float W = landscape ? kDesignLong : kDesignShort, H = landscape ? kDesignShort : kDesignLong;
    platform::runtime::Stage* stage = owner_.host().stage();
    if (stage && !scaledToStage()) {
        W = float(stage->stageWidth());
        H = float(stage->stageHeight());
    }
    const pugi::xml_node background = config_.child("background");
    const std::string fill = A::text(background, "type", "");
    // layOut runs again on every resize and show, so the old fill is cleared first or the
    // rectangles would pile up.
    background_->graphics().clear();
    if (fill == "black" || fill == "white") {
        background_->graphics().beginFill(fill == "black" ? 0x000000 : 0xFFFFFF,
                                          float(A::number(background, "alpha", 0)));
        background_->graphics().drawRect(0, 0, W, H);
        background_->graphics().endFill();
    }
    const float width = float(A::number(config_, "width", 0)), height = float(A::number(config_, "height", 0));
    const std::string yA = alignY_ == kUseDefault ? A::text(config_, "alignY", "top") : alignY_;
    const std::string xA = alignX_ == kUseDefault ? A::text(config_, "alignX", "left") : alignX_;
    // With a stage height of 720 and a panel height of 300, "center" gives 210 and "bottom" 420;
    // any other word means the top. A panel larger than the stage gets a negative offset when
    // centred.
    menus_->setY(yA == "center" ? (H - height) / 2 : yA == "bottom" ? H - height : 0);
    menus_->setX(xA == "center" ? (W - width) / 2 : xA == "right" ? W - width : 0);
}

bool XMLOverlay::listed(const std::string& location) const {
    const std::string visibleOn = A::text(config_, "visibleOn", "");
    size_t start = 0;
    for (;;) {
        const size_t end = visibleOn.find(',', start);
        // Items must match whole and spaces count: in "menu,message" the second item, from
        // position 5, matches "message", but in "menu, message" it would not. An empty list
        // matches only an empty location.
        if (visibleOn.compare(start, end == std::string::npos ? std::string::npos : end - start, location) == 0)
            return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

void XMLOverlay::checkOverlay(const std::string& location) {
    location_ = location;
    HostDebug::textDebug("game location:" + location);
    if (!loaded_) {
        // After a failed load loaded_ stays false, so locations are only noted and the overlay
        // never shows.
        checkAfterLoad_ = true;
        return;
    }
    checkAfterLoad_ = false;
    if (listed(location)) {
        setMenuLocationAndDisplay();
    } else if (A::text(config_, "autoHide", "") != "false") {
        close();
    }
}

void XMLOverlay::setMenuLocationAndDisplay() {
    if (!loaded_) return;
    if (closedByUser && (overlayName == "notifyDynamic" || overlayName == "notifyHiddenObject")) return;
    std::string first = A::text(config_, "defaultMenu", "root");
    // The choice goes from general to specific: the default menu, then an attribute named like the
    // location, then the stored variable, which overrides both.
    if (const auto atLocation = A::text(config_, location_.c_str())) first = *atLocation;
    const pugi::xml_node initial = config_.child("initialMenu");
    if (A::text(initial, "type", "") == "determinedByVariable") {
        const std::string key = GameConfig::replaceText(A::text(initial, "varName", ""));
        const auto stored = owner_.host().readValue(key);
        // Only the exact text "true" selects ifTrue; a missing value or "1" selects ifFalse.
        first = A::text(initial, stored == std::optional<std::string>("true") ? "ifTrue" : "ifFalse", "");
    }
    HostDebug::textDebug(overlayName + " Showing Menu " + first);
    showMenu(first);
    layOut();

    platform::runtime::Stage* stage = owner_.host().stage();
    if (!stage) return;
    const double written = A::number(config_, "layerPosition", 1);
    // A negative position would put the overlay under the running module.
    const int wanted = written < 0 ? 1 : int(written);
    // A layer already on the stage counts among its children, so its highest index is one lower.
    // With three children and a layerPosition of 5, a present layer moves to 2 and a new one is
    // added at 3.
    if (layer_->parent() == stage) {
        stage->setChildIndex(layer_, std::min(wanted, stage->numChildren() - 1));
    } else {
        stage->addChildAt(layer_, std::min(wanted, stage->numChildren()));
    }
    // Here layOut worked in design units and the layer is stretched on each axis separately: a
    // 1280 x 720 landscape stage gives 1.25 and 1.2.
    if (scaledToStage()) {
        const bool landscape = owner_.host().orientation() == "landscape";
        const double sx = double(stage->stageWidth()) / (landscape ? kDesignLong : kDesignShort);
        const double sy = double(stage->stageHeight()) / (landscape ? kDesignShort : kDesignLong);
        layer_->setScaleX(float(sx));
        layer_->setScaleY(float(sy));
        HostDebug::textDebug("Scaling Overlay. x:" + formatted(sx) + "  y:" + formatted(sy));
    }
    owner_.overlayChanged();
}

void XMLOverlay::showMenu(const std::string& menuName) {
    if (menus_) menus_->renderMenu(menuName);
}

void XMLOverlay::close() {
    // A layer that is not shown returns early, so the owner hears only of real changes.
    if (!layer_->parent()) return;
    layer_->parent()->removeChild(layer_);
    owner_.overlayChanged();
}

bool XMLOverlay::showing() const { return layer_->parent() != nullptr; }

bool XMLOverlay::waitsForPlayer() const {
    if (!loaded_) return false;
    // This answers from the document alone, whether or not the layer is on the stage; showing()
    // tells that.
    const std::string fill = A::text(config_.child("background"), "type", "");
    return fill == "black" || fill == "white" || A::text(config_, "autoHide", "") == "false";
}

}  // namespace qxgamewrapper::overlays
