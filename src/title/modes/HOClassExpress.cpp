/*
 * Gives each valid listed item two entries, a picture and a name, and brings them one at a time to
 * a single place. showNext puts an entry there and records it in occupiedPlace[0], currentItemIdx
 * and currentItemUIIdx. A tap counts as a find when onShow confirms that the tapped item is the
 * one at the place; getCorrectItem then marks both entries found. removeItem or removeMissedItem
 * later frees the place and asks for the next entry, or ends the level when totalItems reaches
 * zero.
 */
#include "title/modes/HOClassExpress.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Juggler.h"
#include "platform/tween/Transitions.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/BezierPath.h"
#include "title/modes/HOObjects.h"
#include "title/modes/PixelPerfectObject.h"
#include "title/save/ScoreManager.h"
#include "title/windows/ExtendTextField.h"

namespace title {

using platform::gpu2d::Point;
using platform::gpu2d::Sprite;
using platform::gpu2d::TouchPhase;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPlaceX = 300.f, kPlaceY = 900.f;
constexpr float kMarkerWidth = 400.f, kMarkerHeight = 100.f;
constexpr float kOutOfSightEntryX = -100.f, kOutOfSightItemX = -200.f;

void log(const std::string& line) { platform::runtime::Trace::write("HOClassExpress: " + line); }

}  // namespace

// --- entries ----------------------------------------------------------------------

void HOClassExpress::initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                                   int32_t gameMode) {
    (void)listMode;
    (void)gameMode;
    const TitleProfile& profile = TitleProfile::current();
    Sprite* layer = _global ? _global->_gameS.get() : nullptr;

    // The marker has alpha 0 and takes no touches, so it serves as a position alone. With the x
    // pivot at half the width, x 300 is its centre and it spans 100 to 500.
    listedItemsPlace = std::make_shared<platform::gpu2d::Quad>(kMarkerWidth, kMarkerHeight, 0xffffff);
    listedItemsPlace->setAlpha(0);
    listedItemsPlace->setTouchable(false);
    listedItemsPlace->setPivotX(kMarkerWidth / 2);
    listedItemsPlace->setX(300.f);
    listedItemsPlace->setY(850.f);
    if (layer) layer->addChild(listedItemsPlace);

    for (size_t k = 0; k < listedItemAr->size(); ++k) {
        const int32_t idx = (*listedItemAr)[k];
        // An invalid index gets no entry at all. The three UI lists are filled together further
        // down, so they stay parallel to each other but can be shorter than listedItemAr; a list
        // index therefore belongs to them, not to listedItemAr.
        if (!validItem(idx)) continue;
        std::shared_ptr<platform::gpu2d::Texture> texture = atlas ? atlas->getTexture(itemFileNameAr[size_t(idx)]) : nullptr;
        // A missing picture becomes a single pixel, so the entry still exists and the lists keep
        // their common index.
        if (!texture) texture = platform::gpu2d::Texture::fromPixels(1, 1, {0u});
        auto picture = std::make_shared<HOObjects>(texture, itemNameAr[size_t(idx)], itemTypeAr[size_t(idx)], idx,
                                                   -200.0, 100.0 + 70.0 * double(k), pixelHitArea);
        const float w = picture->image->width(), h = picture->image->height();
        float scale = 1;
        // A picture 200 high gets 100 / 200 - 0.1 = 0.4 and stands 80 high, which leaves a margin
        // inside the marker. The width test below uses the scaled width, but its new scale is
        // worked out from the full width and replaces this one.
        if (h > kMarkerHeight) scale = kMarkerHeight / h - 0.1f;
        if (w * scale > profile.pictureEntryMaxWidth) scale = profile.pictureEntryMaxWidth / w;
        picture->display->setScaleX(scale);
        picture->display->setScaleY(scale);

        auto name = std::make_shared<ExtendTextField>(210, 90, "", profile.nameEntryFont, 28, 0);
        name->setHAlign(platform::gpu2d::HAlign::center);
        name->setVAlign(platform::gpu2d::VAlign::center);
        // Half of 210 by 90, so the name is placed by its centre.
        name->setPivotX(105);
        name->setPivotY(45);
        name->setTouchable(false);
        name->setText(titleCase(itemNameAr[size_t(idx)]));
        name->idx = idx;
        name->setX(kPlaceX);
        name->setY(-300);

        itemTextUIAr.push_back(name);
        itemDisplayUIAr.push_back(picture->display);
        itemUIAr.push_back(picture);
        if (layer) {
            layer->addChild(picture->display);
            layer->addChild(name);
        }
        // Items found before the entries were built get both flags, because showNext may draw
        // either form and must pass over both.
        if (std::find(itemFoundAr->begin(), itemFoundAr->end(), idx) != itemFoundAr->end()) {
            picture->itemIsFound = true;
            name->itemIsFound = true;
        }
        HOItem = picture;
        HOText = name;
    }
    // Comes after the loop because showNext walks the finished lists.
    setListedItems();
}

void HOClassExpress::setListedItems() { showNext(false); }

void HOClassExpress::setDisplayedItems() { showNext(true); }

// Shows the first entry that is not found yet, in the form drawn for it, and returns at once. If
// the walk ends without a match, the place and the current indices stay as they were.
void HOClassExpress::showNext(bool next) {
    const size_t count = std::min(itemUIAr.size(), itemTextUIAr.size());
    for (size_t k = 0; k < count; ++k) {
        if (next && occupiedPlace[0]) return;
        // Drawn again for each entry passed, found ones included, so randMode belongs to an entry
        // on show only when the walk stopped at one.
        randMode = TGlobalClass::RandomRange(kPicture, kName);
        if (randMode == kName) {
            ExtendTextField& name = *itemTextUIAr[k];
            if (name.itemIsFound || (next && name.aktif)) continue;
            name.setX(kPlaceX);
            name.setY(kPlaceY);
            name.aktif = true;
            name.placeNumber = 0;
            occupiedPlace[0] = true;
            // Two kinds of index are kept: currentItemIdx points into the scene's items,
            // currentItemUIIdx into the parallel entry lists.
            currentItemIdx = name.idx;
            currentItemUIIdx = int32_t(k);
            return;
        }
        HOObjects& picture = *itemUIAr[k];
        if (picture.itemIsFound || (next && picture.displayed)) continue;
        // A silhouette is the picture entry with another texture. It uses the same displayed flag
        // and placeNumber, so the rest of the class does not tell the two apart.
        if (randMode == kSilhouette) {
            const GameScreen* screen = gameScreen();
            const std::string& file = itemFileNameAr[size_t(picture.itemIdx)];
            std::shared_ptr<platform::gpu2d::Texture> silhouette =
                screen && screen->selectedDuzoAtlasSht ? screen->selectedDuzoAtlasSht->getTexture(file) : nullptr;
            if (silhouette)
                picture.setTexture(silhouette);
            else
                log("no silhouette of \"" + file + "\"; the entry shows its picture");
        }
        picture.display->setX(kPlaceX);
        picture.display->setY(kPlaceY);
        picture.displayed = true;
        picture.placeNumber = 0;
        occupiedPlace[0] = true;
        currentItemIdx = picture.itemIdx;
        currentItemUIIdx = int32_t(k);
        return;
    }
}

// Bad indices give false, so the -1 of listIndexOf can be passed in directly. clearEntries leaves
// displayed and aktif set; it is the found flag that takes an entry off show.
bool HOClassExpress::onShow(int32_t k) const {
    if (k < 0 || size_t(k) >= itemUIAr.size() || size_t(k) >= itemTextUIAr.size()) return false;
    const HOObjects& picture = *itemUIAr[size_t(k)];
    const ExtendTextField& name = *itemTextUIAr[size_t(k)];
    return (picture.displayed && !picture.itemIsFound) || (name.aktif && !name.itemIsFound);
}

// Turns an item index into a list index. Found entries are skipped, so a finished item gives -1.
int32_t HOClassExpress::listIndexOf(int32_t idx) const {
    for (size_t k = 0; k < itemUIAr.size(); ++k)
        if (itemUIAr[k]->itemIdx == idx && !itemUIAr[k]->itemIsFound) return int32_t(k);
    return -1;
}

// --- touches and finds -------------------------------------------------------------

void HOClassExpress::touchHOObjects(platform::gpu2d::TouchEvent& event) {
    auto* sprite = dynamic_cast<platform::gpu2d::DisplayObject*>(event.currentTarget());
    if (!sprite) return;
    int32_t idx = -1;
    const std::string& spriteName = sprite->name();
    // The sprite's name carries the item index in decimal: "12" is item 12. A name that does not
    // start with a number, or whose number is no valid item, ends the touch here without a miss.
    if (std::from_chars(spriteName.data(), spriteName.data() + spriteName.size(), idx).ec != std::errc() ||
        !validItem(idx))
        return;

    if (event.getTouch(sprite, TouchPhase::began)) targetIDBegan = idx;
    if (!event.getTouch(sprite, TouchPhase::ended)) return;
    if (itemFoundCount >= maxItems) return;
    GameScreen* screen = gameScreen();
    if (screen && screen->touchDragged) return;
    // Press and release must meet the same item. Pressing item 5 and letting go over item 7 is
    // neither a find nor a miss.
    if (idx != targetIDBegan) return;
    onClick = true;

    const HOObjects& item = *itemHOAr[size_t(idx)];
    // A listed item whose turn has not come yet fails onShow and falls through to the miss below,
    // just like an unlisted one.
    if (item.listed && !item.found) {
        const int32_t k = listIndexOf(idx);
        if (onShow(k)) {
            getCorrectItem(idx, k);
            playSound(findSound(soundDadar));
            if (revealedItem && revealedItem == itemHOAr[size_t(idx)]) getRevealedItem = true;
            return;
        }
    }
    if (screen) screen->onMissClick();
    ++missClickCount;
    playSound("wrong_click");
}

void HOClassExpress::getCorrectItem(int32_t targetIdx, int32_t UIidx) {
    // The base handles the find first; the flags below then close both forms, so the item cannot
    // be offered again under its other form.
    HOClass::getCorrectItem(targetIdx, UIidx);
    if (UIidx >= 0 && size_t(UIidx) < itemUIAr.size()) itemUIAr[size_t(UIidx)]->itemIsFound = true;
    if (UIidx >= 0 && size_t(UIidx) < itemTextUIAr.size()) itemTextUIAr[size_t(UIidx)]->itemIsFound = true;
}

void HOClassExpress::addScore() { ScoreManager::updateScore(200 * TGlobalClass::difficultyMultiplier); }

void HOClassExpress::tweenFoundItem(int32_t targetIdx, int32_t UIidx, int32_t step) {
    if (step < 1) {
        HOClass::tweenFoundItem(targetIdx, UIidx, step);
        return;
    }
    // A null result means there is no item to fly, and the call ends without a tween.
    HOObjects* item = startItemTween(targetIdx);
    if (!item) return;

    // Whatever the presentation, the item lands on the one place; the
    // curve takes its height from where the picture entry stands.
    const double side = TGlobalClass::RandomRange(1, 2) == 1 ? -100 : 100;
    // The swing takes the sign of the side: with side -100, a draw of 45 becomes -45, so both bend
    // the same way.
    const double swing = TGlobalClass::RandomRange(30, 80) * (side < 0 ? -1 : 1);
    const std::shared_ptr<platform::gpu2d::DisplayObject> entry =
        UIidx >= 0 && size_t(UIidx) < itemDisplayUIAr.size() ? itemDisplayUIAr[size_t(UIidx)] : nullptr;
    // Without a picture entry the curve falls back to the height of the place, 900.
    flyFoundItem(*item, targetIdx, UIidx, side, swing, entry, kPlaceX, kPlaceY, entry ? entry->y() : kPlaceY);
}

// --- the end of an item ----------------------------------------------------------------

bool HOClassExpress::clearEntries(int32_t k) {
    if (k < 0 || size_t(k) >= itemUIAr.size() || size_t(k) >= itemTextUIAr.size()) return false;
    HOObjects& picture = *itemUIAr[size_t(k)];
    ExtendTextField& name = *itemTextUIAr[size_t(k)];
    picture.display->setFilter(nullptr);
    picture.display->setX(kOutOfSightEntryX);
    name.setX(kOutOfSightEntryX);
    // The item was shown in one of its two forms, so both place numbers are looked at. The range
    // check keeps a number outside the array from being used as an index.
    for (int32_t place : {picture.placeNumber, name.placeNumber})
        if (place >= 0 && place < int32_t(MAX_DISPLAYED_ITEMS)) occupiedPlace[size_t(place)] = false;
    return true;
}

void HOClassExpress::removeItem(int32_t _targetIdx, int32_t UIidx) {
    // The place has to be freed before setDisplayedItems runs, since showNext returns at once
    // while occupiedPlace[0] is set.
    clearEntries(UIidx);
    if (validItem(_targetIdx)) {
        itemDisplayAr[size_t(_targetIdx)]->setX(kOutOfSightItemX);
        itemHOAr[size_t(_targetIdx)]->onTween = false;
    }
    --totalItems;
    itemTweening = false;
    // With the last item gone the level ends here, before a new clock is set or another entry is
    // sought.
    if (totalItems <= 0) {
        onLevelComplete();
        return;
    }
    // The clock starts afresh for the entry that comes next.
    if (GameScreen* screen = gameScreen()) screen->gameDuration = TGlobalClass::getGameDuration();
    setDisplayedItems();
}

// Differs from removeItem in that the item's own sprite is not moved out of the scene. totalItems
// still falls, so a level can also complete on a missed item.
void HOClassExpress::removeMissedItem(int32_t _targetIdx, int32_t UIidx) {
    clearEntries(UIidx);
    if (validItem(_targetIdx)) itemHOAr[size_t(_targetIdx)]->onTween = false;
    --totalItems;
    itemTweening = false;
    if (totalItems <= 0) {
        onLevelComplete();
        return;
    }
    if (GameScreen* screen = gameScreen()) screen->gameDuration = TGlobalClass::getGameDuration();
    setDisplayedItems();
}

// --- hints ------------------------------------------------------------------------------

void HOClassExpress::revealItem() {
    // The view zooms back even when no hint can be given, because this precedes the check.
    zoomBack();
    const GameScreen* screen = gameScreen();
    if (!screen || !screen->hasHint) return;
    std::vector<int32_t> candidates;
    for (size_t k = 0; k < itemUIAr.size(); ++k)
        if (onShow(int32_t(k))) candidates.push_back(int32_t(k));
    // The candidates are list indices, not item indices. Just the entry on show qualifies, so the
    // hint cannot point at an item whose turn is still to come.
    revealAmong(candidates);
}

}  // namespace title
