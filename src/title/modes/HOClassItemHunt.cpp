/*
 * Lists the first findable items of a scene in file order and replaces the visible find list with
 * a heading. initHOItems must run before initUIObjects, because the heading needs the categories
 * and the counts set there. From then on setDisplayedItems rewrites the heading from maxItems and
 * totalItems, which it reads afresh on each call.
 */
#include "title/modes/HOClassItemHunt.h"

#include <algorithm>

#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/runtime/Trace.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/HOObjects.h"
#include "title/modes/PixelPerfectObject.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/UIText.h"

namespace title {

namespace {

constexpr int32_t kCategoryKeys = 13;
constexpr float kSpotX = 300.f;

void log(const std::string& line) { platform::runtime::Trace::write("HOClassItemHunt: " + line); }

// Caldrin's categories by 0-based scene number; it has no UI text file.
const std::vector<std::string> kCaldrinCategories = {
    "Seahorses", "Starfishes",       "Aquatic Animals", "Fruits", "Butterflies",
    "Pearls",    "Human Belongings", "Shells",          "Fishes", "Treasures",
};

}  // namespace

void HOClassItemHunt::loadCategories() {
    // Emptied first, so loading again does not append a second set.
    sceneCategories.clear();
    if (!TitleProfile::current().hasLanguageXml) {
        sceneCategories = kCaldrinCategories;
        return;
    }
    languageXML = TGlobalClass::LanguageXMLList;
    const UIText texts(languageXML);
    // Keys count from 1 and scenes from 0, so the text of key 1 lands at index 0 and serves scene
    // 0.
    for (int32_t n = 1; n <= kCategoryKeys; ++n) sceneCategories.push_back(texts.get("G_HO_Special_" + std::to_string(n)));
}

void HOClassItemHunt::initHOItems(int32_t selectedDuzo, int32_t itemCount,
                                 std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) {
    loadCategories();
    listedItemAr = std::make_shared<std::vector<int32_t>>();
    loadedDuzo = selectedDuzo;
    maxItems = itemCount;
    totalItems = itemCount;
    buildSceneItems(atlas);
    // The first findable items of the file that are not listed yet.
    auto pick = [this](int32_t n) {
        // Only newly listed items use up n. After a partial restore, a call for 2 passes over
        // those already listed and adds the next 2 in file order, or fewer if the file runs out.
        for (int32_t idx : itemAsNormal) {
            if (n <= 0) break;
            if (itemHOAr[size_t(idx)]->listed) continue;
            listedItemAr->push_back(idx);
            itemHOAr[size_t(idx)]->listed = true;
            --n;
        }
    };
    // A saved list is tried only when a game is being loaded; if the restore returns false, a new
    // list is picked. The picker is handed over so that restoring can use the same order.
    if (!TGlobalClass::loadGame || !restoreSaved(pick)) {
        const int32_t count = std::min(std::max(itemCount, 0), int32_t(itemAsNormal.size()));
        if (count < itemCount) {
            log("scene " + std::to_string(loadedDuzo + 1) + " has " + std::to_string(itemAsNormal.size()) +
                " findable items, fewer than the " + std::to_string(itemCount) + " to find; all of them are listed");
            // Asked for 12 with 9 findable, both counts become 9; otherwise the total could never
            // be reached.
            maxItems = count;
            totalItems = count;
        }
        pick(count);
    }
    setHitRules();
}

void HOClassItemHunt::initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                                   int32_t gameMode) {
    HOClass::initUIObjects(atlas, listMode, gameMode);
    // The picture entries stay in itemUIAr and keep their indices and flags; they are just not
    // drawn.
    for (auto& entry : itemUIAr) entry->image->setVisible(false);

    const GameScreen* screen = gameScreen();
    // The level screen's scene has priority; without a screen, the scene given to initHOItems is
    // used.
    const int32_t scene = screen ? screen->selectedDuzo : loadedDuzo;
    if (scene < 0 || size_t(scene) >= sceneCategories.size())
        log("no category for scene " + std::to_string(scene + 1) + "; the heading names none");

    const TitleProfile::Heading& heading = TitleProfile::current().itemHuntHeading;
    itemsFoundText = std::make_shared<ExtendTextField>(500, 100, "", heading.font, 32.f, 0x000000);
    itemsFoundText->setHAlign(platform::gpu2d::HAlign::center);
    itemsFoundText->setVAlign(platform::gpu2d::VAlign::center);
    itemsFoundText->setPivotX(250);
    itemsFoundText->setPivotY(50);
    itemsFoundText->setX(heading.x);
    itemsFoundText->setY(heading.y);
    itemsFoundText->setTouchable(false);
    itemsFoundText->setText(headingText());
    if (_global && _global->_gameS) _global->_gameS->addChild(itemsFoundText);
}

std::string HOClassItemHunt::headingText() const {
    const GameScreen* screen = gameScreen();
    const int32_t scene = screen ? screen->selectedDuzo : loadedDuzo;
    std::string category;
    if (scene >= 0 && size_t(scene) < sceneCategories.size()) category = sceneCategories[size_t(scene)];
    // Found is the difference of the two counts: with 10 to find and 7 left, the second line reads
    // "3  OF  10". A scene outside the categories leaves the name empty.
    return "Find " + category + "\n" + std::to_string(maxItems - totalItems) + "  OF  " + std::to_string(maxItems);
}

// All unfound entries are stacked on one spot and marked displayed together, which makes the whole
// list open to finds at once. Their overlap does not show because the pictures are invisible.
void HOClassItemHunt::setListedItems() {
    const float top = listedItemsPlace ? listedItemsPlace->y() : TitleProfile::current().findListY;
    for (size_t k = 0; k < itemUIAr.size(); ++k) {
        HOObjects& entry = *itemUIAr[k];
        if (entry.itemIsFound) continue;
        entry.display->setX(kSpotX);
        entry.display->setY(top + 50.f);
        entry.displayed = true;
        entry.placeNumber = int32_t(k);
    }
}

void HOClassItemHunt::setDisplayedItems() {
    if (itemsFoundText) itemsFoundText->setText(headingText());
}

void HOClassItemHunt::reload() {
    if (!itemsFoundText) return;
    // Emptying the text first makes the next call a real change, even when the counts are the
    // same.
    itemsFoundText->setText("");
    itemsFoundText->setText(headingText());
}

void HOClassItemHunt::Kill() {
    HOClass::Kill();
    if (itemsFoundText) itemsFoundText->removeFromParent(true);
    // With the pointer cleared, setDisplayedItems and reload do nothing after Kill.
    itemsFoundText.reset();
}

}  // namespace title
