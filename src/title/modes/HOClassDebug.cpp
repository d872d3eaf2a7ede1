/*
 * Runs a walk through the scene files that brings up one item to find at a time, as a row of its
 * picture, its silhouette and its name. initUIObjects builds these parts for every listed item,
 * and index k means the same item in itemUIAr, itemUIAr2 and itemTextUIAr. A touch on an item
 * whose entry is displayed goes to getCorrectItem. tweenFoundItem pops a found item and then calls
 * removeItem, which puts its row away, brings up the next and, when no items are left, moves on
 * through nextScene.
 */
#include "title/modes/HOClassDebug.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Juggler.h"
#include "title/core/Game.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/menu/MainMenuScreen.h"
#include "title/modes/HOObjects.h"
#include "title/modes/PixelPerfectObject.h"
#include "title/windows/ExtendTextField.h"

namespace title {

using platform::gpu2d::Sprite;
using platform::gpu2d::TouchPhase;

namespace {

constexpr float kRowY = 900.f;
constexpr float kMarkerWidth = 400.f, kMarkerHeight = 100.f;
constexpr float kTallEntry = 110.f, kEntryHeight = 100.f, kEntryMaxWidth = 140.f;
constexpr float kOutOfSightEntryX = -100.f;

void log(const std::string& line) { platform::runtime::Trace::write("HOClassDebug: " + line); }

std::shared_ptr<platform::gpu2d::Texture> textureOf(const std::shared_ptr<platform::gpu2d::TextureAtlas>& atlas,
                                                    const std::string& name) {
    return atlas ? atlas->getTexture(name) : nullptr;
}

}  // namespace

int32_t HOClassDebug::walkLength() { return 3 * TitleProfile::current().sceneCount; }

// Only the first character and the one after the first blank are capitalised, so "baker_QUOTE_s
// old straw hat" becomes "Baker's Old straw hat".
std::string HOClassDebug::nameText(const std::string& name) {
    std::string text = name;
    static const std::string kQuote = "_QUOTE_";
    if (size_t q = text.find(kQuote); q != std::string::npos)
        text = text.substr(0, q) + "'" + text.substr(q + kQuote.size());
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (size_t blank = text.find(' '); blank != std::string::npos && blank + 1 < text.size())
        text[blank + 1] = char(std::toupper(static_cast<unsigned char>(text[blank + 1])));
    return text;
}

void HOClassDebug::init(std::shared_ptr<pugi::xml_document> file) {
    HOClass::init(std::move(file));
    itemDisplayUIAr2.clear();
    itemUIAr2.clear();
}

// --- entries ---------------------------------------------------------------------------

void HOClassDebug::initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                                 int32_t gameMode) {
    (void)listMode;
    (void)gameMode;
    const TitleProfile& profile = TitleProfile::current();
    Sprite* layer = _global ? _global->_gameS.get() : nullptr;
    const GameScreen* screen = gameScreen();
    const std::shared_ptr<platform::gpu2d::TextureAtlas> silhouettes =
        screen && screen->selectedDuzoAtlasSht ? screen->selectedDuzoAtlasSht : atlas;

    listedItemsPlace = std::make_shared<platform::gpu2d::Quad>(kMarkerWidth, kMarkerHeight, 0xffffff);
    listedItemsPlace->setAlpha(0);
    listedItemsPlace->setTouchable(false);
    listedItemsPlace->setPivotX(kMarkerWidth / 2);
    listedItemsPlace->setX(300.f);
    listedItemsPlace->setY(850.f);
    if (layer) layer->addChild(listedItemsPlace);

    for (size_t k = 0; k < listedItemAr->size(); ++k) {
        const int32_t idx = (*listedItemAr)[k];
        const std::string& file = itemFileNameAr[size_t(idx)];
        std::shared_ptr<platform::gpu2d::Texture> picture = textureOf(atlas, file);
        // A missing picture still gets a one-pixel texture, because skipping the entry would shift
        // the later indices against itemTextUIAr.
        if (!picture) picture = platform::gpu2d::Texture::fromPixels(1, 1, {0u});
        std::shared_ptr<platform::gpu2d::Texture> silhouette = textureOf(silhouettes, file);
        if (!silhouette) {
            log("the silhouette atlas has no picture \"" + file + "\"; the entry shows the item's picture");
            silhouette = picture;
        }
        // Entries wait at x -200, one below the other (the third at y 240), until placeRow moves
        // them.
        const double y = 100.0 + 70.0 * double(k);
        auto entry = std::make_shared<HOObjects>(picture, itemNameAr[size_t(idx)], itemTypeAr[size_t(idx)], idx,
                                                 -200.0, y, pixelHitArea);
        auto entry2 = std::make_shared<HOObjects>(silhouette, itemNameAr[size_t(idx)], itemTypeAr[size_t(idx)], idx,
                                                  -200.0, y, pixelHitArea);
        if (entry->display->height() > kTallEntry) {
            for (auto* e : {entry.get(), entry2.get()}) {
                // At a height of 200 the scale is 100 / 200 - 0.1 = 0.4. Each twin uses its own
                // height, though the picture's height decides for both.
                const float s = kEntryHeight / e->display->height() - 0.1f;
                e->display->setScaleX(s);
                e->display->setScaleY(s);
            }
        }
        // This step replaces any scale from the height step and works from the image's width, so
        // 280 gives 0.5. The test on w avoids a division by zero.
        if (entry->display->width() > kEntryMaxWidth) {
            for (auto* e : {entry.get(), entry2.get()}) {
                const float w = e->image->width();
                if (w <= 0) continue;
                e->display->setScaleX(kEntryMaxWidth / w);
                e->display->setScaleY(kEntryMaxWidth / w);
            }
        }
        if (layer) {
            layer->addChild(entry->display);
            layer->addChild(entry2->display);
        }
        itemDisplayUIAr.push_back(entry->display);
        itemDisplayUIAr2.push_back(entry2->display);
        itemUIAr.push_back(entry);
        itemUIAr2.push_back(entry2);
        HOItem = entry;
        HOItem2 = entry2;
    }

    // Goes over the same list in the same order as the pictures, so that text k belongs to entry
    // k.
    for (int32_t idx : *listedItemAr) {
        auto text = std::make_shared<ExtendTextField>(190, 90, "", profile.nameEntryFont, 28, 0);
        text->setHAlign(platform::gpu2d::HAlign::center);
        text->setVAlign(platform::gpu2d::VAlign::center);
        text->setPivotX(95);
        text->setPivotY(45);
        text->setTouchable(false);
        text->setText(nameText(itemNameAr[size_t(idx)]));
        text->idx = idx;
        text->setX(300.f);
        text->setY(-300.f);
        itemTextUIAr.push_back(text);
        if (layer) layer->addChild(text);
        HOText = text;
    }
    // Comes last because placeRow reaches into all three lists.
    setListedItems();
}

void HOClassDebug::placeRow(int32_t k, float x0, float x1, float x2) {
    // One range test serves all three lists, since initUIObjects fills them to the same length.
    if (k < 0 || size_t(k) >= itemUIAr.size()) return;
    for (auto* e : {itemUIAr[size_t(k)].get(), itemUIAr2[size_t(k)].get()}) {
        e->displayed = true;
        e->placeNumber = 0;
        e->display->setY(kRowY);
    }
    itemUIAr[size_t(k)]->display->setX(x0);
    itemUIAr2[size_t(k)]->display->setX(x1);
    ExtendTextField& name = *itemTextUIAr[size_t(k)];
    name.setX(x2);
    name.setY(kRowY);
    name.aktif = true;
    name.placeNumber = 0;
}

void HOClassDebug::setListedItems() {
    for (size_t k = 0; k < itemUIAr.size(); ++k) {
        if (itemUIAr[k]->itemIsFound) continue;
        placeRow(int32_t(k), 150.f, 280.f, 410.f);
        return;
    }
}

void HOClassDebug::setDisplayedItems() {
    // The cast comes before the subtraction, so an empty list gives -1 and not a huge unsigned
    // number. The counter stops at the last index: with five entries it goes no further than 4.
    if (itemDebugCount < int32_t(itemUIAr.size()) - 1) ++itemDebugCount;
    placeRow(itemDebugCount, 120.f, 260.f, 400.f);
}

// --- touches and finds ---------------------------------------------------------------

void HOClassDebug::touchHOObjects(platform::gpu2d::TouchEvent& event) {
    auto* sprite = dynamic_cast<platform::gpu2d::DisplayObject*>(event.currentTarget());
    if (!sprite || !event.getTouch(sprite, TouchPhase::began)) return;
    // The sprite's name carries the scene index as decimal digits. A name that does not start with
    // a number, or an index outside the scene, is ignored.
    int32_t idx = -1;
    const std::string& spriteName = sprite->name();
    if (std::from_chars(spriteName.data(), spriteName.data() + spriteName.size(), idx).ec != std::errc() ||
        !validItem(idx))
        return;
    if (itemFoundCount >= maxItems) return;
    const HOObjects& item = *itemHOAr[size_t(idx)];
    // Touching an item that is not listed, or one already found, costs nothing. A miss is counted
    // only for a listed item whose entry has not been displayed yet.
    if (!item.listed || item.found) return;
    const int32_t k = entryOf(idx);
    if (k < 0) return;
    if (itemUIAr[size_t(k)]->displayed) {
        getCorrectItem(idx, k);
        playSound("right_click");
        return;
    }
    if (GameScreen* screen = gameScreen()) screen->onMissClick();
    ++missClickCount;
    playSound("wrong_click");
}

void HOClassDebug::tweenFoundItem(int32_t targetIdx, int32_t UIidx, int32_t step) {
    platform::tween::Juggler* j = juggler();
    if (!validItem(targetIdx)) return;
    HOObjects& item = *itemHOAr[size_t(targetIdx)];
    const std::shared_ptr<Sprite> sprite = item.display;
    item.onTween = true;
    itemTweening = true;
    if (j) j->killTweensOf(sprite);
    // Without a juggler no tween could ever complete, so the item is removed at once.
    if (step >= 1 || !j) {
        removeItem(targetIdx, UIidx);
        return;
    }
    auto pop = j->tween(sprite, 0.4, "easeOutElastic");
    pop->scaleTo(1.4);
    // The callback enters step 1, which goes straight to removeItem. It holds a bare pointer to
    // this object, so the tween must be stopped before the object goes.
    pop->onComplete = [this, targetIdx, UIidx] { tweenFoundItem(targetIdx, UIidx, 1); };
}

void HOClassDebug::removeItem(int32_t _targetIdx, int32_t UIidx) {
    if (UIidx >= 0 && size_t(UIidx) < itemUIAr.size()) {
        itemUIAr[size_t(UIidx)]->display->setX(kOutOfSightEntryX);
        itemUIAr2[size_t(UIidx)]->display->setX(kOutOfSightEntryX);
        itemTextUIAr[size_t(UIidx)]->setX(kOutOfSightEntryX);
    }
    if (validItem(_targetIdx)) {
        HOObjects& item = *itemHOAr[size_t(_targetIdx)];
        if (platform::tween::Juggler* j = juggler()) {
            const std::shared_ptr<Sprite> sprite = item.display;
            // The layer it came from, as this find left it.
            const int32_t back = itemIdx;
            auto settle = j->tween(sprite, 0.3);
            settle->scaleTo(1);
            settle->animate("rotation", 0);
            // The index is held by value, since a later find may change itemIdx within the 0.3
            // seconds, and the sprite is held so that it outlives the tween. The clamp covers a
            // layer that has lost children meanwhile; a sprite without a parent Sprite is left
            // alone.
            settle->onComplete = [sprite, back] {
                Sprite* zoom = dynamic_cast<Sprite*>(sprite->parent());
                if (zoom) zoom->setChildIndex(sprite.get(), std::clamp(back, 0, zoom->numChildren() - 1));
            };
        }
        item.onTween = false;
    }
    itemTweening = false;
    // The count goes down even when an index was out of range, so each call must stand for exactly
    // one find.
    --totalItems;
    setDisplayedItems();
    if (totalItems <= 0) nextScene();
}

void HOClassDebug::nextScene() {
    GameScreen* screen = gameScreen();
    if (!screen) return;
    // With a sceneCount of 10 the walk has 30 scene files, and the one at index 29 is the last.
    if (screen->selectedDuzo + 1 >= walkLength()) {
        log("the training walk has ended after its last scene file; back to the title screen");
        Game* game = _global ? _global->_game.get() : nullptr;
        if (game && _global->_mainMenuScreen) game->fadeToScreen(_global->_mainMenuScreen.get());
        return;
    }
    screen->onLevelComplete();
}

// --- hints ---------------------------------------------------------------------------------

void HOClassDebug::revealItem() {
    const GameScreen* screen = gameScreen();
    if (!screen || !screen->hasHint) return;
    std::vector<int32_t> candidates;
    // The candidates are entry indices, not scene indices, and rows not yet brought up are left
    // out.
    for (size_t k = 0; k < itemUIAr.size(); ++k)
        if (itemUIAr[k]->displayed && !itemUIAr[k]->itemIsFound) candidates.push_back(int32_t(k));
    revealAmong(candidates);
}

// --- release ---------------------------------------------------------------------------------

void HOClassDebug::Kill() {
    // The base releases its own lists; the silhouettes exist only in this class and are released
    // below.
    HOClass::Kill();
    platform::tween::Juggler* j = juggler();
    for (auto& entry : itemUIAr2) {
        // This copy keeps the sprite alive through the entry's Kill, because its filter is cleared
        // afterwards.
        const std::shared_ptr<Sprite> sprite = entry->display;
        if (j) j->killTweensOf(sprite);
        sprite->removeFromParent(true);
        entry->Kill();
        sprite->setFilter(nullptr);
    }
    itemUIAr2.clear();
    itemDisplayUIAr2.clear();
    // HOItem2 is the last silhouette entry built, so the loop has already killed it, and its
    // display is tested before use.
    if (HOItem2 && HOItem2->display) HOItem2->display->removeFromParent(true);
    HOItem2.reset();
}

}  // namespace title
