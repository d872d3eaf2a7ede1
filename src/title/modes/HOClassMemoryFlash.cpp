/*
 * Brings the listed items into the scene one by one under a white flash and handles the taps on
 * them. Set-up hides the scene items and the find list, then shows up to kDecoys unlisted items;
 * bonusTouch starts the first flash, and removeItem schedules the next one after a find. The
 * position in the list is memory2ItemCount, which lives in the level screen with the white quad
 * and the held tween. The flash steps are static and look the screen up again in each callback,
 * because a level can end while a tween or delay is still running.
 */
#include "title/modes/HOClassMemoryFlash.h"

#include <algorithm>
#include <charconv>

#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Juggler.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/HOClassMemory.h"
#include "title/modes/HOObjects.h"
#include "title/modes/PixelPerfectObject.h"
#include "title/windows/ExtendTextField.h"

namespace title {

using platform::gpu2d::Sprite;
using platform::gpu2d::TouchPhase;

namespace {

// Goes to makeCounter in place of 0, which would select the memory mode's own size.
constexpr float kCounterSize = 25.f;

void log(const std::string& line) { platform::runtime::Trace::write("HOClassMemoryFlash: " + line); }

// The level screen while a level is up; flash steps may outlive their level.
GameScreen* readyScreen() {
    // Gives null both when there is no level screen and when it exists but is not ready, so
    // callers need one test. The result is a plain pointer without ownership; the callbacks fetch
    // it anew instead of capturing it.
    GameScreen* screen = fenlow::Global::getInstance().gameScreen.get();
    return screen && screen->ready ? screen : nullptr;
}

}  // namespace

// --- set-up -----------------------------------------------------------------------

void HOClassMemoryFlash::initHOItems(int32_t selectedDuzo, int32_t itemCount,
                                     std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) {
    idxs = itemAsNormal;
    HOClass::initHOItems(selectedDuzo, itemCount, atlas);
}

void HOClassMemoryFlash::initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                                       int32_t gameMode) {
    HOClass::initUIObjects(atlas, listMode, gameMode);
    // The display sprite is hidden here, and the same visibility is what bonusFlash turns on and
    // revealItem tests.
    for (auto& item : itemHOAr)
        if (item->itemType == AS_HO_OBJECT_ID) item->display->setVisible(false);
    // Only the picture inside the entry is hidden. The entry itself stays in itemUIAr, since
    // touches and hints still look their items up there.
    for (auto& entry : itemUIAr) entry->image->setVisible(false);

    // Pictures the atlas lacks were left out of the play; they make no decoy.
    std::erase_if(idxs, [this](int32_t i) {
        // validItem has to come first, as it guards the two array reads after it. A listed item
        // must not become a decoy, or it would stand in the scene before its own flash.
        return !validItem(i) || itemHOAr[size_t(i)]->listed || !itemHOAr[size_t(i)]->image->touchable();
    });
    if (idxs.size() < size_t(kDecoys))
        log("scene " + std::to_string(loadedDuzo + 1) + " has " + std::to_string(idxs.size()) +
            " unlisted findable items for the " + std::to_string(kDecoys) + " decoys; all of them are shown");
    // Stops early when the candidates run out: with three left, three decoys are shown.
    for (int32_t n = 0; n < kDecoys && !idxs.empty(); ++n) {
        // Cannot be negative, because the loop condition has just checked that idxs is not empty.
        const int32_t last = int32_t(idxs.size()) - 1;
        // The clamp keeps p a valid position whatever RandomRange returns; with 8 candidates p
        // lies in 0 to 7.
        const int32_t p = std::clamp(TGlobalClass::RandomRange(0, last), 0, last);
        itemHOAr[size_t(idxs[size_t(p)])]->display->setVisible(true);
        // Taking the index out keeps the next pass from drawing the same position again and
        // showing one decoy fewer.
        idxs.erase(idxs.begin() + p);
    }

    itemsFoundText = HOClassMemory::makeCounter(_global, kCounterSize);
    // The number found is what is no longer left: with maxItems 10 and totalItems 8 the counter
    // gets 2 of 10. It stays hidden until bonusTouch.
    itemsFoundText->setText(HOClassMemory::counterText(maxItems - totalItems, maxItems));
    itemsFoundText->setVisible(false);
}

// Gives each unfound entry a place although its picture is hidden, because the entry must count as
// displayed for revealItem to consider it.
void HOClassMemoryFlash::setListedItems() {
    const float top = listedItemsPlace ? listedItemsPlace->y() : TitleProfile::current().findListY;
    for (size_t k = 0; k < itemUIAr.size(); ++k) {
        HOObjects& entry = *itemUIAr[k];
        if (entry.itemIsFound) {
            // Entries that are already found add to the count that touchHOObjects compares with
            // maxItems.
            ++itemFoundCount;
            continue;
        }
        // The place follows k, so a found entry leaves a gap: k = 3 lies at x = 275 whether or not
        // the earlier ones were skipped.
        entry.display->setX(170.f + 35.f * float(k));
        entry.display->setY(top + 50.f);
        entry.displayed = true;
        entry.placeNumber = int32_t(k);
    }
}

// --- the flashes --------------------------------------------------------------------

void HOClassMemoryFlash::bonusFlash() {
    GameScreen* screen = readyScreen();
    platform::tween::Juggler* j = juggler();
    if (!screen || !j || !screen->whiteQuad || !screen->_HOClass) return;
    // A null list counts as length 0, which ends the method at the next test.
    const size_t listed = screen->_HOClass->listedItemAr ? screen->_HOClass->listedItemAr->size() : 0;
    // A negative count is read as 0 before the cast, since as a size_t it would be huge and pass
    // for the end of the list.
    if (screen->memory2ItemCount >= screen->MAX_ITEMS || size_t(std::max(screen->memory2ItemCount, 0)) >= listed)
        return;
    const std::shared_ptr<platform::gpu2d::Quad> white = screen->whiteQuad;
    // The previous fade-out left the quad hidden, so it must be made visible again or the fade
    // would not be seen.
    white->setVisible(true);
    auto fadeIn = j->tween(white, kFlashFade);
    fadeIn->fadeTo(1);
    // Nothing is captured, so a fade that ends after its level finds no ready screen and stops
    // here.
    fadeIn->onComplete = [] {
        GameScreen* s = readyScreen();
        platform::tween::Juggler* jj = juggler();
        if (!s || !jj || !s->_HOClass || !s->whiteQuad) return;
        HOClass& mode = *s->_HOClass;
        // Read when the white is full, not when the flash started. With a count of 2 the third
        // listed item appears and the count becomes 3.
        const int32_t k = s->memory2ItemCount;
        if (k >= 0 && size_t(k) < mode.listedItemAr->size()) {
            // The list holds scene indices, so the position k is turned into an index before the
            // display array is read.
            const int32_t idx = (*mode.listedItemAr)[size_t(k)];
            if (idx >= 0 && size_t(idx) < mode.itemDisplayAr.size()) mode.itemDisplayAr[size_t(idx)]->setVisible(true);
        }
        // Also advances when the position or index was out of range, so one unusable entry does
        // not hold up those behind it.
        ++s->memory2ItemCount;
        const std::shared_ptr<platform::gpu2d::Quad> w = s->whiteQuad;
        auto fadeOut = jj->tween(w, kFlashFade);
        fadeOut->fadeTo(0);
        // The lambda owns a reference to the quad, which keeps it alive until the fade ends even
        // if the screen lets go of it.
        fadeOut->onComplete = [w] { w->setVisible(false); };
        s->memory2Tween = fadeOut;
    };
    screen->memory2Tween = fadeIn;
}

// Hiding the prompt also makes promptShowing false, and only then does touchHOObjects accept taps.
void HOClassMemoryFlash::bonusTouch() {
    GameScreen* screen = readyScreen();
    if (!screen) return;
    if (screen->startText) screen->startText->setVisible(false);
    // The screen holds the mode as its base class, which has to be cast to reach this mode's
    // counter.
    if (auto* mode = dynamic_cast<HOClassMemoryFlash*>(screen->_HOClass.get()); mode && mode->itemsFoundText)
        mode->itemsFoundText->setVisible(true);
    bonusFlash();
}

// --- touches and finds -------------------------------------------------------------

bool HOClassMemoryFlash::promptShowing() const {
    const GameScreen* screen = gameScreen();
    return screen && screen->startText && screen->startText->visible();
}

void HOClassMemoryFlash::touchHOObjects(platform::gpu2d::TouchEvent& event) {
    auto* sprite = dynamic_cast<platform::gpu2d::DisplayObject*>(event.currentTarget());
    if (!sprite) return;
    int32_t idx = -1;
    const std::string& name = sprite->name();
    // The name is the scene index written by the HOObjects constructor. A name that does not start
    // with a number, or whose number is no valid item, is ignored.
    if (std::from_chars(name.data(), name.data() + name.size(), idx).ec != std::errc() || !validItem(idx)) return;

    // Remembers where the press began; a release on another item is dropped further down and is
    // not counted as a miss.
    if (event.getTouch(sprite, TouchPhase::began)) targetIDBegan = idx;
    if (!event.getTouch(sprite, TouchPhase::ended)) return;
    if (itemFoundCount >= maxItems || promptShowing()) return;
    const GameScreen* screen = gameScreen();
    if (screen && screen->touchDragged) return;
    if (idx != targetIDBegan) return;
    onClick = true;

    const HOObjects& item = *itemHOAr[size_t(idx)];
    if (item.listed && !item.found) {
        const int32_t entry = entryOf(idx);
        // A listed item whose entry is not on show falls through and is counted as a wrong click.
        if (entry >= 0 && entryOnShow(entry)) {
            getCorrectItem(idx, entry);
            playSound(findSound(soundDadar));
            if (revealedItem && revealedItem == itemHOAr[size_t(idx)]) getRevealedItem = true;
            return;
        }
    }
    // Decoys, covers and found items count, but the penalty is the level
    // screen's to test on its next background miss.
    playSound("wrong_click");
    missClick = true;
    ++missClickCount;
}

// Runs twice for one find: step 0 enlarges the sprite, and its end calls step 1, which removes the
// item. Without a juggler the first call goes straight to the removal, so the find still counts.
void HOClassMemoryFlash::tweenFoundItem(int32_t targetIdx, int32_t UIidx, int32_t step) {
    platform::tween::Juggler* j = juggler();
    if (!validItem(targetIdx)) return;
    HOObjects& item = *itemHOAr[size_t(targetIdx)];
    const std::shared_ptr<Sprite> sprite = item.display;
    item.onTween = true;
    itemTweening = true;
    // Old tweens would go on changing the sprite's scale against the new one.
    if (j) j->killTweensOf(sprite);
    if (step >= 1 || !j) {
        removeItem(targetIdx, UIidx);
        return;
    }
    auto pop = j->tween(sprite, kPop, "easeOutElastic");
    // Relative to the present scale: a sprite at 1 grows to 1.4, and removeItem later brings it
    // back to 1.
    pop->animate("scaleX", sprite->scaleX() + 0.4);
    pop->animate("scaleY", sprite->scaleY() + 0.4);
    pop->onComplete = [this, targetIdx, UIidx] { tweenFoundItem(targetIdx, UIidx, 1); };
}

// The found item stays in the scene; it shrinks back to normal size and returns to its old depth.
// The counting below does not wait for that animation.
void HOClassMemoryFlash::removeItem(int32_t _targetIdx, int32_t UIidx) {
    (void)UIidx;
    if (validItem(_targetIdx)) {
        HOObjects& item = *itemHOAr[size_t(_targetIdx)];
        if (platform::tween::Juggler* j = juggler()) {
            const std::shared_ptr<Sprite> sprite = item.display;
            // Copied now because itemIdx is a member and may hold another value when the tween
            // ends.
            const int32_t back = itemIdx;
            auto shrink = j->tween(sprite, kShrink);
            shrink->scaleTo(1);
            shrink->animate("rotation", 0);
            shrink->onComplete = [sprite, back] {
                GameScreen* screen = readyScreen();
                platform::tween::Juggler* jj = juggler();
                if (!screen || !jj) return;
                if (Sprite* zoom = screen->zoomContainer.get(); zoom && sprite->parent() == zoom)
                    zoom->setChildIndex(sprite.get(), std::clamp(back, 0, zoom->numChildren() - 1));
                // Starts the next flash only after the item has settled. After the last find the
                // call comes too, but bonusFlash ends at once when the whole list has come in.
                screen->memory2Tween = jj->delayCall([] { bonusFlash(); }, kNextFlashDelay);
            };
        }
        item.onTween = false;
    }
    // Must precede setDisplayedItems and the completion test, as both read the number left.
    --totalItems;
    itemTweening = false;
    setDisplayedItems();
    if (totalItems <= 0) onLevelComplete();
}

void HOClassMemoryFlash::revealItem() {
    zoomBack();
    const GameScreen* screen = gameScreen();
    if (!screen || !screen->hasHint) return;
    std::vector<int32_t> candidates;
    for (size_t k = 0; k < itemUIAr.size(); ++k) {
        const HOObjects& entry = *itemUIAr[k];
        if (!entry.displayed || entry.itemIsFound || !validItem(entry.itemIdx)) continue;
        // Items still waiting for their flash are invisible and are left out, so a hint cannot
        // point at something the player cannot see.
        if (itemDisplayAr[size_t(entry.itemIdx)]->visible()) candidates.push_back(int32_t(k));
    }
    revealAmong(candidates);
}

// --- the counter -------------------------------------------------------------------

void HOClassMemoryFlash::setDisplayedItems() {
    // The counter is null before initUIObjects has made it and after Kill, so a call at those
    // times does nothing.
    if (itemsFoundText) itemsFoundText->setText(HOClassMemory::counterText(maxItems - totalItems, maxItems));
}

void HOClassMemoryFlash::reload() {
    if (!itemsFoundText) return;
    itemsFoundText->setText("");
    setDisplayedItems();
}

void HOClassMemoryFlash::Kill() {
    HOClass::Kill();
    if (itemsFoundText) itemsFoundText->removeFromParent(true);
    itemsFoundText.reset();
}

}  // namespace title
