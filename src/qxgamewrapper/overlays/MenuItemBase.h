#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/runtime/Sprite.h"

namespace platform::runtime {
class TextField;
}

namespace qxgamewrapper::overlays {

// The drawing of one static item of an overlay menu: a text, a picture of
// the asset library, an invisible tap area or a filled rectangle, with its
// scale, drop shadows and opacity.
class MenuItemBase : public platform::runtime::Sprite {
public:
    static constexpr const char* kDefaultAction = "undefined";
    static constexpr uint32_t kDefaultColor = 0x000000;
    static constexpr uint32_t kDefaultRollover = 0xFF0000;
    static constexpr const char* kDefaultText = "default text";
    static constexpr double kDefaultFontSize = 10;

    // Draws at once; `data` must outlive the item (the overlay keeps its document).
    MenuItemBase(pugi::xml_node data, std::string overlayName);
    ~MenuItemBase() override;

    const std::string& action() const { return action_; }
    uint32_t color() const { return color_; }
    uint32_t rolloverColor() const { return rollover_; }
    const std::string& textValue() const { return text_; }
    double fontSize() const { return fontSize_; }
    const std::string& paragraphAlign() const { return align_; }
    double opacity() const { return alpha_; }
    const std::string& overlayName() const { return overlayName_; }
    // The text field of a text item, else null.
    const std::shared_ptr<platform::runtime::TextField>& textField() const { return field_; }

    void createText();
    // Braces expanded, each backslash and "n" a line break; the field is
    // centred vertically in its box, one unit higher.
    void setText();

protected:
    bool isText() const { return medium_ == "text"; }
    void setTextColor(uint32_t rgb);
    // The drop shadows, with the rollover values while the pointer is over.
    void applyFilters(bool over);

private:
    void draw();

    pugi::xml_node data_;
    std::string overlayName_;
    std::string medium_;
    std::string action_;
    uint32_t color_ = kDefaultColor;
    uint32_t rollover_ = kDefaultRollover;
    std::string text_;
    double fontSize_ = kDefaultFontSize;
    std::string align_;
    double alpha_ = 1;
    std::shared_ptr<platform::runtime::TextField> field_;
    std::string lastText_;
};

}  // namespace qxgamewrapper::overlays
