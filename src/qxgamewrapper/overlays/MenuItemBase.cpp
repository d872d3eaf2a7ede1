/*
 * Draws one menu item from its XML element and keeps the values that buttons need later.
 * Construction runs the whole drawing: attributes are read into members, the medium decides what
 * is drawn, then scale, shadows and opacity go on top. Text passes through createText, which
 * builds and formats the field, and setText, which expands and centres the words. The rollover
 * look comes from subclasses calling setTextColor and applyFilters again.
 */
#include "qxgamewrapper/overlays/MenuItemBase.h"

#include <cstring>

#include "platform/runtime/Bitmap.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/HostFont.h"
#include "qxgamewrapper/overlays/AssetLibrary.h"
#include "qxgamewrapper/overlays/OverlayAttributes.h"

namespace qxgamewrapper::overlays {

namespace {

using A = OverlayAttributes;
using platform::runtime::DropShadowFilter;
using platform::runtime::TextFormat;

TextFormat::Align alignOf(const std::string& name) {
    if (name == "center") return TextFormat::Align::Center;
    if (name == "right") return TextFormat::Align::Right;
    return TextFormat::Align::Left;
}

// A filter attribute: the rollover child's while the pointer is over, else the filter's own.
double filterNumber(const pugi::xml_node& filter, bool over, const char* name, double fallback) {
    // The filter's own value is the fallback for the rollover's: with distance 4 and a rollover
    // child that names only blurX, the distance stays 4 while the pointer is over.
    const double own = A::number(filter, name, fallback);
    const pugi::xml_node rollover = filter.child("rollover");
    return over && rollover ? A::number(rollover, name, own) : own;
}

DropShadowFilter dropShadowOf(const pugi::xml_node& filter, bool over) {
    DropShadowFilter f;
    f.distance = float(filterNumber(filter, over, "distance", 0));
    f.angle = float(filterNumber(filter, over, "angle", 45));
    std::string colour = A::text(filter, "color", "0");
    // The colour is chosen as text and parsed once afterwards, so a rollover colour that cannot be
    // read gives black, not the filter's own colour.
    if (const pugi::xml_node rollover = filter.child("rollover"); over && rollover)
        colour = A::text(rollover, "color", colour);
    f.color = A::color(colour, 0);
    f.alpha = float(filterNumber(filter, over, "alpha", 1));
    f.blurX = float(filterNumber(filter, over, "blurX", 5));
    f.blurY = float(filterNumber(filter, over, "blurY", 5));
    f.strength = float(filterNumber(filter, over, "strength", 2));
    // The cast drops the fraction: a quality of 2.9 becomes 2.
    f.quality = int(filterNumber(filter, over, "quality", 3));
    return f;
}

}  // namespace

MenuItemBase::MenuItemBase(pugi::xml_node data, std::string overlayName)
    : data_(data), overlayName_(std::move(overlayName)) {
    draw();
}

MenuItemBase::~MenuItemBase() = default;

// The members are filled before the medium is looked at, because createText takes its text, size,
// colour and alignment from them. An unknown medium draws nothing but still gets scale, filters
// and opacity.
void MenuItemBase::draw() {
    medium_ = A::text(data_, "medium", "");
    action_ = A::text(data_, "action", kDefaultAction);
    color_ = A::color(A::text(data_, "color", "0x000000"), kDefaultColor);
    rollover_ = A::color(A::text(data_, "rollover", "0xFF0000"), kDefaultRollover);
    text_ = A::text(data_, "text", kDefaultText);
    fontSize_ = A::number(data_, "fontsize", kDefaultFontSize);
    align_ = A::text(data_, "align", "left");
    alpha_ = A::number(data_, "alpha", 1);
    const float width = float(A::number(data_, "width", 0)), height = float(A::number(data_, "height", 0));

    if (medium_ == "text") {
        createText();
    } else if (medium_ == "bitmap") {
        const std::string source = A::text(data_, "source", "");
        if (auto picture = AssetLibrary::getInstance(source)) {
            addChild(picture);
        } else {
            platform::runtime::Trace::write("Overlay " + overlayName_ + ": no picture named \"" + source + "\"");
        }
    } else if (medium_ == "rect" || medium_ == "rectFilled") {
        // An invisible rectangle still takes taps.
        graphics().beginFill(medium_ == "rect" ? 0x000000 : color_, medium_ == "rect" ? 0.f : 1.f);
        graphics().drawRect(0, 0, width, height);
        graphics().endFill();
    }
    // Scale is touched only when the attribute is written; a written value that is not a number
    // counts as 1.
    if (A::text(data_, "scaleX")) setScaleX(float(A::number(data_, "scaleX", 1)));
    if (A::text(data_, "scaleY")) setScaleY(float(A::number(data_, "scaleY", 1)));
    applyFilters(false);
    setAlpha(float(alpha_));
}

// Builds a fresh field each time and removes the previous one first, so a second call does not
// leave two texts on top of each other.
void MenuItemBase::createText() {
    if (field_) removeChild(field_);
    field_ = std::make_shared<platform::runtime::TextField>();
    // Only the exact value "false" turns the embedded font off; an absent attribute keeps it on.
    const bool embedded = A::text(data_, "embedFont", "") != "false";
    if (embedded) HostFont::ensureRegistered();
    field_->setEmbedFonts(embedded);
    TextFormat format;
    // Every overlay text is set in the host's own face, whatever the document names.
    format.font = embedded ? HostFont::FACE : "_sans";
    format.size = float(fontSize_);
    format.color = color_;
    format.align = alignOf(align_);
    format.bold = A::text(data_, "bold", "") == "true";
    if (const auto leading = A::text(data_, "leading")) format.leading = float(A::parseNumber(*leading).value_or(0));
    field_->setDefaultTextFormat(format);
    const bool selectable = A::text(data_, "selectable", "") == "true";
    field_->setSelectable(selectable);
    // The item takes the pointer as a whole, unless its text can be selected.
    field_->setMouseEnabled(selectable);
    setMouseChildren(selectable);
    field_->setMultiline(true);
    field_->setWordWrap(true);
    // Format, wrapping and box size are set before setText, which measures the height of the
    // laid-out text to centre it.
    field_->setBoxSize(float(A::number(data_, "width", 0)), float(A::number(data_, "height", 0)));
    // Forgets the text of the previous field; otherwise setText would find the value unchanged and
    // leave the new field empty.
    lastText_.clear();
    setText();
    addChildAt(field_, 0);
}

void MenuItemBase::setText() {
    std::string value = GameConfig::replaceText(text_);
    // The document writes a line break as two characters, a backslash and an "n". Each pair
    // shrinks to one character, so the search goes on at the next position.
    for (size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1))
        value.replace(at, 2, "\n");
    // An unchanged text costs no new layout. A text that expands to nothing equals the cleared
    // lastText_ and leaves the new field as it is.
    if (!field_ || value == lastText_) return;
    field_->setText(value);
    lastText_ = value;
    // A box of height 40 with text 20 high puts the field at (40 - 20) / 2 - 1 = 9; text taller
    // than its box starts above the top edge.
    field_->setY((float(A::number(data_, "height", 0)) - field_->textHeight()) / 2 - 1);
}

void MenuItemBase::setTextColor(uint32_t rgb) {
    if (!field_) return;
    // Starts from the current format so that font, size and alignment survive the colour change.
    TextFormat format = field_->defaultTextFormat();
    format.color = rgb;
    field_->setDefaultTextFormat(format);
}

// Rebuilds the complete list from the document on each change, in document order. An item without
// drop shadows hands over an empty list.
void MenuItemBase::applyFilters(bool over) {
    std::vector<DropShadowFilter> filters;
    for (const pugi::xml_node filter : data_.children("filter")) {
        if (A::text(filter, "type", "") == "dropShadow") filters.push_back(dropShadowOf(filter, over));
    }
    setFilters(std::move(filters));
}

}  // namespace qxgamewrapper::overlays
