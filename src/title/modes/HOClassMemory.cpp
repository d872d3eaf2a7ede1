/*
 * Lays out the listed entries as a grid for memorising, moves them away again, and keeps a counter
 * of the items found. namesListed decides in each layout method whether the name or the picture
 * entries are handled. setMemoryList(true) places and raises the unfound entries,
 * setMemoryList(false) hides and parks them all, and moveDisplayItems shifts them far down. The
 * counter is built in initUIObjects and rewritten by setDisplayedItems from maxItems and
 * totalItems.
 */
#include "title/modes/HOClassMemory.h"

#include <algorithm>

#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "title/core/TitleProfile.h"
#include "title/modes/HOObjects.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/UIText.h"

namespace title {

using platform::gpu2d::Point;

namespace {

constexpr float kHiddenX = 300.f, kHiddenY = 900.f;
constexpr float kHelpX = 300.f, kHelpY = 1500.f;
constexpr float kGridMaxWidth = 100.f, kGridMaxHeight = 80.f, kGridScale = 0.6f;
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// --- per-title texts and grids ------------------------------------------------

std::string HOClassMemory::counterText(int32_t found, int32_t max) {
    // Caldrin has fixed wording, as in "ITEMS FOUND : 3  OF  10". The others take two texts from
    // UIText, and only Selvane gets a space added between the first text and the count.
    const TitleId id = TitleProfile::current().id;
    const std::string count = std::to_string(found), all = std::to_string(max);
    if (id == TitleId::Caldrin) return "ITEMS FOUND : " + count + "  OF  " + all;
    const UIText texts;
    const std::string first = texts.get("G_memory_itemsfound1"), second = texts.get("G_memory_itemsfound2");
    if (id == TitleId::Selvane) return first + " " + count + "  " + second + "  " + all;
    return first + count + "  " + second + "  " + all;
}

std::shared_ptr<ExtendTextField> HOClassMemory::makeCounter(fenlow::Global* global, float size) {
    const TitleProfile& profile = TitleProfile::current();
    const TitleProfile::Counter& counter = profile.memoryCounter;
    // A copy, so a size given by the caller does not change the profile. A size of 0 keeps the
    // profile's face.
    FontFace face = counter.face;
    if (size > 0) {
        face.size = size;
        // Here the font's name includes its size, cut to a whole number: size 36 gives "mulan 36".
        // Name and size must change together.
        if (counter.faceBySize) face.font = "mulan " + std::to_string(int(size));
    }
    auto text = std::make_shared<ExtendTextField>(500, 100, "", face.font, face.size, kWhite);
    text->setHAlign(platform::gpu2d::HAlign::center);
    text->setVAlign(platform::gpu2d::VAlign::center);
    text->setPivotX(250);
    text->setPivotY(50);
    text->setX(counter.x);
    text->setY(counter.y);
    text->setTouchable(false);
    if (global && global->_gameS) global->_gameS->addChild(text);
    return text;
}

// Seven entries make rows of 4 and 3, six make two rows of 3.
int32_t HOClassMemory::pictureGridColumns(int32_t n) { return n >= 7 ? 4 : 3; }

Point HOClassMemory::pictureGridPlace(int32_t n, int32_t c, int32_t r) {
    const bool selvane = TitleProfile::current().id == TitleId::Selvane;
    // Odd lengths shift their second row half a step to the right.
    const float shift = n % 2 == 1 ? 50.f * float(r) : 0.f;
    if (selvane) {
        const float top = n >= 8 ? 350.f : 375.f;
        return {175.f + 130.f * float(c) + shift, top + 130.f * float(r)};
    }
    const float left = n >= 7 ? 150.f : 200.f;
    // For n = 7 the first row stands at x 150 to 450 and the second, shifted by 50, at 200 to 400,
    // so both are centred on 300.
    return {left + 100.f * float(c) + shift, 440.f + 100.f * float(r)};
}

Point HOClassMemory::nameGridPlace(int32_t n, int32_t k) {
    const bool selvane = TitleProfile::current().id == TitleId::Selvane;
    const float top = selvane ? 335.f : 400.f, step = selvane ? 80.f : 50.f;
    float x = 200.f + 200.f * float(k % 2);
    // A last name without a partner moves to the middle. For n = 5 and k = 4 outside Selvane, x is
    // 200 + 100 = 300 and y is 400 + 2 * 50 + 30 = 530.
    if (k == n - 1 && k % 2 == 0) x += 100.f;
    const float y = top + step * float(k / 2) + (n < 7 ? 30.f : 0.f);
    return {x, y};
}

// --- the mode ---------------------------------------------------------------------

void HOClassMemory::initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                                  int32_t gameMode) {
    HOClass::initUIObjects(atlas, listMode, gameMode);
    itemsFoundText = makeCounter(_global, 0);
    itemsFoundText->setText(counterText(maxItems - totalItems, maxItems));
}

void HOClassMemory::setListedItems() {
    const bool names = namesListed();
    const float top = listedItemsPlace ? listedItemsPlace->y() : TitleProfile::current().findListY;
    const size_t count = names ? itemTextUIAr.size() : itemUIAr.size();
    for (size_t k = 0; k < count; ++k) {
        if (entryFound(int32_t(k))) {
            // Adds to the running count, so a second call without a reset would count the same
            // found entries again.
            ++itemFoundCount;
            continue;
        }
        std::shared_ptr<platform::gpu2d::DisplayObject> entry = entryDisplay(int32_t(k), names);
        // The position follows k, so found entries leave gaps: entry 3 stands at 275 whether or
        // not the ones before it are found.
        entry->setX(170.f + 35.f * float(k));
        entry->setY(top + 50.f);
        if (names) {
            itemTextUIAr[k]->aktif = true;
            itemTextUIAr[k]->placeNumber = int32_t(k);
        } else {
            itemUIAr[k]->displayed = true;
            itemUIAr[k]->placeNumber = int32_t(k);
        }
    }
}

void HOClassMemory::raise(platform::gpu2d::DisplayObject& entry) const {
    platform::gpu2d::Sprite* layer = _global ? _global->_gameS.get() : nullptr;
    if (!layer) return;
    // The last child is drawn on top. An entry already in the layer is moved there; one that is
    // not is added, which puts it last as well.
    if (entry.parent() == layer)
        layer->setChildIndex(&entry, layer->numChildren() - 1);
    else
        layer->addChild(entry.shared_from_this());
}

void HOClassMemory::setMemoryList(bool show) {
    const bool names = namesListed();
    // The length of the whole list, found entries included, so columns and row shift stay the same
    // as items are found.
    const int32_t n = int32_t(listedItemAr->size());
    const size_t count = names ? itemTextUIAr.size() : itemUIAr.size();
    if (!show) {
        // Found entries are hidden and parked too, unlike in the layout below, which skips them.
        for (size_t k = 0; k < count; ++k) {
            std::shared_ptr<platform::gpu2d::DisplayObject> entry = entryDisplay(int32_t(k), names);
            entry->setVisible(false);
            entry->setX(kHiddenX);
            entry->setY(kHiddenY);
        }
        return;
    }
    int32_t c = 0, r = 0;
    for (size_t k = 0; k < count; ++k) {
        if (entryFound(int32_t(k))) continue;
        if (names) {
            ExtendTextField& text = *itemTextUIAr[k];
            text.setColor(kWhite);
            // Names keep the cell of their list index and leave gaps where items were found.
            // Pictures use c and r, which advance only for unfound entries, so they close up.
            const Point place = nameGridPlace(n, int32_t(k));
            text.setX(place.x);
            text.setY(place.y);
            text.aktif = true;
            text.placeNumber = int32_t(k);
            raise(text);
            continue;
        }
        HOObjects& picture = *itemUIAr[k];
        platform::gpu2d::Sprite& sprite = *picture.display;
        const Point place = pictureGridPlace(n, c, r);
        sprite.setX(place.x);
        sprite.setY(place.y);
        if (sprite.width() > kGridMaxWidth || sprite.height() > kGridMaxHeight) {
            // The scale is set, not multiplied, so laying out again does not shrink a picture
            // further. A picture 150 wide at full scale becomes 90 wide.
            sprite.setScaleX(kGridScale);
            sprite.setScaleY(kGridScale);
        }
        if (++c >= pictureGridColumns(n)) {
            c = 0;
            ++r;
        }
        picture.displayed = true;
        picture.placeNumber = int32_t(k);
        raise(sprite);
    }
}

// Changes positions only: visibility, displayed and placeNumber stay as they are, and found
// entries move along.
void HOClassMemory::moveDisplayItems() {
    const bool names = namesListed();
    const size_t count = names ? itemTextUIAr.size() : itemUIAr.size();
    for (size_t k = 0; k < count; ++k) {
        std::shared_ptr<platform::gpu2d::DisplayObject> entry = entryDisplay(int32_t(k), names);
        entry->setX(kHelpX);
        entry->setY(kHelpY);
    }
}

void HOClassMemory::setDisplayedItems() {
    if (itemsFoundText) itemsFoundText->setText(counterText(maxItems - totalItems, maxItems));
}

void HOClassMemory::reload() {
    if (!itemsFoundText) return;
    // The empty text in between makes the following call a change even when the count is the same.
    itemsFoundText->setText("");
    setDisplayedItems();
}

void HOClassMemory::Kill() {
    HOClass::Kill();
    if (itemsFoundText) itemsFoundText->removeFromParent(true);
    // Once this is null, setDisplayedItems and reload return without touching the removed counter.
    itemsFoundText.reset();
}

}  // namespace title
