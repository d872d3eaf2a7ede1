/*
 * Runs a hidden-object scene from its item file to the won level. init reads the items into
 * parallel arrays, initHOItems builds their sprites and chooses which ones are to be found, and
 * initUIObjects makes the find-list entries; they must run in that order, because each reads what
 * the one before it stored. After that touchHOObjects drives play: a right touch marks the item
 * found and starts its flight, and removeItem, called when the flight is over, refills the find
 * list and ends the level after the last landing. Two indexes run through the code: an item's
 * position in the scene file and an entry's position in the find list.
 */
#include "title/modes/HOClass.h"

#include <functional>

#include <algorithm>
#include <set>
#include <charconv>
#include <cmath>

#include <pugixml.hpp>

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "platform/codec/Picture.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/HitMap.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Juggler.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/Tween.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/BezierPath.h"
#include "title/modes/HOObjects.h"
#include "title/modes/PixelPerfectObject.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

namespace title {

using platform::gpu2d::DisplayObject;
using platform::gpu2d::Point;
using platform::gpu2d::Sprite;
using platform::gpu2d::TouchPhase;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTilt = float(kPi / 9);  // 20 degrees
constexpr float kMarkerWidth = 400, kMarkerHeight = 100;
// Pictures less than 25 wide or high can get 5 extra units of touch margin on that axis; see
// setHitRules.
constexpr float kSmallItem = 25, kSmallItemMargin = 5;
// Found items and their entries are parked at these x positions instead of being erased, so the
// indexes into the parallel arrays stay valid.
constexpr float kOutOfSightEntryX = -100, kOutOfSightItemX = -200;

void log(const std::string& line) { platform::runtime::Trace::write("HOClass: " + line); }

bool contains(const IntList& list, int32_t value) {
    // A null list counts as one that holds nothing.
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

// Stands in for a picture the atlas lacks, so that the lists stay parallel.
std::shared_ptr<platform::gpu2d::Texture> placeholderTexture() {
    return platform::gpu2d::Texture::fromPixels(1, 1, {0u});
}

}  // namespace

HOClass::HOClass()
    : listedItemAr(std::make_shared<std::vector<int32_t>>()),
      itemFoundAr(std::make_shared<std::vector<int32_t>>()),
      _global(&fenlow::Global::getInstance()) {
    // The listener captures this object by raw pointer, and setHitRules hands the same listener to
    // every scene item. Which item was touched is read from the event's current target.
    touchListener_ = platform::runtime::EventListener([this](platform::runtime::Event& e) {
        if (auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&e)) touchHOObjects(*touch);
    });
}

HOClass::~HOClass() {
    // Nothing that still holds a callback of this object may reach it.
    touchListener_.reset();
    // The zoom tween moves the level's container, which is not in itemDisplayAr, so the loop below
    // would not reach it, yet its completion callback writes to this object.
    if (zoomTween_) zoomTween_->kill();
    // Through the global it was made with: it may itself be going away.
    if (_global && _global->_gpuDisplay)
        for (auto& sprite : itemDisplayAr) _global->_gpuDisplay->juggler().killTweensOf(sprite);
}

// Looked up anew on each call, as the display may be gone by the time a tween callback runs. The
// result is null without a display, so callers test it or rely on an earlier test in the same call
// chain.
platform::tween::Juggler* HOClass::juggler() {
    fenlow::Global& global = fenlow::Global::getInstance();
    return global._gpuDisplay ? &global._gpuDisplay->juggler() : nullptr;
}

// The global keeps ownership of the screen; the pointer is fetched for each use and not stored. It
// can be null, and callers then skip the part that needs the screen.
GameScreen* HOClass::gameScreen() const { return _global ? _global->gameScreen.get() : nullptr; }

// --- the scene item file ---------------------------------------------------

std::string HOClass::shownNameOf(const std::string& value) {
    // The first comma splits the value: "a,b,c" shows as "a" and has the tag "b,c". A value
    // without a comma has an empty shown name, and tagOf takes the whole value as its tag.
    const size_t comma = value.find(',');
    return comma == std::string::npos ? std::string() : value.substr(0, comma);
}

std::string HOClass::tagOf(const std::string& value) {
    const size_t comma = value.find(',');
    return comma == std::string::npos ? value : value.substr(comma + 1);
}

// The tests run in the profile's order and the first match wins, so a narrow test has to stand
// before a wider one. A test fails when its excluded text occurs in the tag too. Zero means that
// no test matched, and readItemData then makes the item a cover.
uint32_t HOClass::typeOfTag(const std::string& tag) {
    for (const TitleProfile::ItemTagTest& test : TitleProfile::current().itemTagTests) {
        if (tag.find(test.contains) == std::string::npos) continue;
        if (!test.excludes.empty() && tag.find(test.excludes) != std::string::npos) continue;
        return test.type;
    }
    return 0;
}

// Empties the arrays before reading, since readItemData only appends and old entries would shift
// every index. The listed and found lists are replaced by new objects instead of being cleared, so
// a holder of an old list keeps its contents.
void HOClass::init(std::shared_ptr<pugi::xml_document> file) {
    itemFileNameAr.clear();
    itemNameAr.clear();
    itemPosXAr.clear();
    itemPosYAr.clear();
    itemTypeAr.clear();
    itemDisplayAr.clear();
    itemHOAr.clear();
    itemDisplayUIAr.clear();
    itemUIAr.clear();
    itemTextUIAr.clear();
    listedItemAr = std::make_shared<std::vector<int32_t>>();
    itemAsNormal.clear();
    itemFoundAr = std::make_shared<std::vector<int32_t>>();
    itemCounting = 0;
    readItemData(file);
}

void HOClass::readItemData(const std::shared_ptr<pugi::xml_document>& file) {
    itemsData = file;
    if (!file) {
        log("no scene item file; the scene has no items");
        return;
    }
    // Every element child of the root is an item, whatever the names; what
    // follows the root element is not looked at.
    const pugi::xml_node root = file->document_element();
    // Counts items, not nodes: comments and text between the elements take no index. The same k is
    // the item's position in each array filled below, so every pass of the loop must push to all
    // of them.
    int32_t k = 0;
    for (pugi::xml_node item : root.children()) {
        if (item.type() != pugi::node_element) continue;
        const std::string value = item.attribute("name").value();
        uint32_t type = typeOfTag(tagOf(value));
        if (type == 0) {
            log("scene item " + std::to_string(k) + " \"" + value + "\" has no known tag; it is a cover");
            type = AS_BG_ID;
        }
        itemTypeAr.push_back(type);
        if (type == AS_HO_OBJECT_ID) {
            // The pool of findable items that newDraw and drawUnlisted pick from. Each index goes
            // in once, which is what lets the picks be free of repeats.
            itemAsNormal.push_back(k);
            ++itemCounting;
        }
        itemNameAr.push_back(shownNameOf(value));
        itemFileNameAr.push_back(value);
        // A missing or unreadable coordinate is read as 0 by pugixml, so such an item stands at
        // the scene's origin on that axis.
        itemPosXAr.push_back(item.attribute("locX").as_double());
        itemPosYAr.push_back(item.attribute("locY").as_double());
        ++k;
    }
}

// Has to run before initHOItems, because buildSceneItems passes the map to each item and
// setHitRules gives it to the unlisted ones. A map set later would not reach items that are
// already built.
void HOClass::buildPixelHitArea(const platform::codec::Picture& picture) {
    // The hit map gets a bare pointer with no length, so the buffer is checked to hold width times
    // height pixels first. A 100 by 50 picture needs at least 5000. The product is taken in size_t
    // so that it does not overflow a 32-bit int.
    if (picture.empty() || picture.pixels.size() < size_t(picture.width) * size_t(picture.height)) {
        log("the scene atlas picture is empty; covers catch touches on their whole picture");
        pixelHitArea.reset();
        return;
    }
    pixelHitArea =
        std::make_shared<platform::gpu2d::HitMap>(picture.width, picture.height, picture.pixels.data(), 0.5f);
}

// --- level set-up ----------------------------------------------------------

void HOClass::initHOItems(int32_t selectedDuzo, int32_t itemCount,
                          std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) {
    listedItemAr = std::make_shared<std::vector<int32_t>>();
    loadedDuzo = selectedDuzo;
    maxItems = itemCount;
    totalItems = itemCount;
    buildSceneItems(atlas);
    const bool drawsAlways =
        TGlobalClass::gameMode == ConstClass::MEMORY_MODE || TGlobalClass::gameMode == ConstClass::MEMORYFLASH_MODE;
    // The two memory modes draw anew even when a saved game is being loaded. Otherwise a restore
    // is tried, and when it returns false it has not touched the list, so newDraw starts from the
    // empty one made above.
    if (drawsAlways || !TGlobalClass::loadGame || !restoreSaved([this](int32_t n) { drawUnlisted(n); }))
        newDraw(itemCount);
    // Has to follow the choice of items, because the rules depend on each item's listed flag.
    setHitRules();
}

void HOClass::buildSceneItems(const std::shared_ptr<platform::gpu2d::TextureAtlas>& atlas) {
    GameScreen* screen = gameScreen();
    Sprite* zoom = screen ? screen->zoomContainer.get() : nullptr;
    // One object is built for every item of the file, even without a picture, so that position k
    // means the same item in all arrays. Children are added in file order, each item followed by
    // its flight path.
    for (size_t k = 0; k < itemFileNameAr.size(); ++k) {
        const int32_t idx = int32_t(k);
        std::shared_ptr<platform::gpu2d::Texture> texture = atlas ? atlas->getTexture(itemFileNameAr[k]) : nullptr;
        const bool missing = !texture;
        if (missing) {
            log("the scene atlas has no picture \"" + itemFileNameAr[k] + "\"; the item is left out of the play");
            texture = placeholderTexture();
            // Out of the pool, the item cannot be drawn for the find list. Turning its touch off
            // below also keeps restoreSaved from accepting it out of a saved list.
            std::erase(itemAsNormal, idx);
        }
        auto item = std::make_shared<HOObjects>(texture, itemNameAr[k], itemTypeAr[k], idx, itemPosXAr[k],
                                                itemPosYAr[k], pixelHitArea);
        if (missing) item->image->setTouchable(false);
        if (zoom) {
            zoom->addChild(item->display);
            zoom->addChild(item->path);
        }
        itemDisplayAr.push_back(item->display);
        itemHOAr.push_back(item);
        HOItem = item;
    }
}

// Picks items at random without repeats: each pick leaves itemAsNormal, so the next one chooses
// among the rest. With 12 findable items and 15 asked for, all 12 are listed and both maxItems and
// totalItems become 12, or the level would wait for finds that cannot happen.
void HOClass::newDraw(int32_t itemCount) {
    int32_t count = std::max(itemCount, 0);
    if (size_t(count) > itemAsNormal.size()) {
        log("the scene has " + std::to_string(itemAsNormal.size()) + " findable items, fewer than the " +
            std::to_string(itemCount) + " to find; all of them are listed");
        count = int32_t(itemAsNormal.size());
        maxItems = count;
        totalItems = count;
    }
    for (int32_t n = 0; n < count; ++n) {
        const int32_t r = TGlobalClass::RandomRange(0, int32_t(itemAsNormal.size()) - 1);
        // The clamp keeps the index inside the pool whatever RandomRange returns. The pool is not
        // empty here, as count is at most its size at the start and one item leaves per pass.
        const int32_t idx = itemAsNormal[size_t(std::clamp(r, 0, int32_t(itemAsNormal.size()) - 1))];
        itemAsNormal.erase(std::find(itemAsNormal.begin(), itemAsNormal.end(), idx));
        listedItemAr->push_back(idx);
        itemHOAr[size_t(idx)]->listed = true;
    }
}

// Takes the listed and found items from the saved game. It returns false, with the members
// unchanged, when no saved item fits the scene, and the caller then draws a fresh list. topUp
// receives the number of items still lacking and must append them to listedItemAr.
bool HOClass::restoreSaved(const std::function<void(int32_t)>& topUp) {
    IntList listed = TSaveGame::loadListedItems();
    IntList found = TSaveGame::loadFoundItems();
    if (!listed) listed = std::make_shared<std::vector<int32_t>>();
    if (!found) found = std::make_shared<std::vector<int32_t>>();
    const int32_t count = std::max(maxItems, 0);

    // A saved list may name items this scene cannot offer (not in the file,
    // or taking no touch, so never to be found), one item twice, or more
    // than the level lists; a found item must be on the list. The rest is
    // left out.
    std::set<int32_t> offered;
    for (size_t k = 0; k < itemHOAr.size(); ++k)
        if (itemHOAr[k]->image->touchable()) offered.insert(int32_t(k));
    // Keeps the first valid occurrence of each index in saved order, up to the given limit. With
    // items 2 and 4 on offer and a limit of 3, the saved list 4, 4, 9, 2 becomes 4, 2 and two
    // entries are reported as dropped. A list with nothing dropped is left as it is.
    auto keepValid = [this](IntList& list, const char* what, const std::set<int32_t>& members, size_t most) {
        std::set<int32_t> seen;
        auto kept = std::make_shared<std::vector<int32_t>>();
        for (int32_t i : *list)
            if (kept->size() < most && members.count(i) && seen.insert(i).second) kept->push_back(i);
        const size_t dropped = list->size() - kept->size();
        if (dropped == 0) return;
        log(std::string("the saved ") + what + " items hold " + std::to_string(dropped) + " that scene " +
            std::to_string(loadedDuzo + 1) + " cannot offer, that come twice or that go past the " +
            std::to_string(most) + " it lists; they are skipped");
        list = kept;
    };
    keepValid(listed, "listed", offered, size_t(count));
    // Built after the listed items are cleaned, so a found item whose listing was just dropped is
    // dropped as well. Otherwise more finds could be counted than the list has items.
    const std::set<int32_t> onTheList(listed->begin(), listed->end());
    keepValid(found, "found", onTheList, onTheList.size());
    if (listed->empty()) {
        log("the saved game lists no item of this scene; the items are drawn anew");
        return false;
    }

    // From here on the members change, so no return of false may come after this point: newDraw
    // would add its picks to a list that is already filled.
    listedItemAr = listed;
    for (int32_t i : *listedItemAr) itemHOAr[size_t(i)]->listed = true;
    itemFoundAr = found;
    for (int32_t i : *itemFoundAr) {
        // Puts the item in the state it would have after its flight landed: marked found, so
        // touches on it are ignored, and parked out of sight. It also counts as a find, which
        // lowers the number left below.
        HOObjects& item = *itemHOAr[size_t(i)];
        item.found = true;
        item.itemIsFound = true;
        item.display->setX(kOutOfSightItemX);
        ++itemFoundCount;
    }
    // A shorter list is completed by the mode's own pick, so the level asks
    // for as many items as a fresh one; what is left to find is what the
    // list does not have as found.
    if (int32_t(listedItemAr->size()) < count) {
        const int32_t missing = count - int32_t(listedItemAr->size());
        log("the saved game lists " + std::to_string(listedItemAr->size()) + " of the " + std::to_string(count) +
            " items to find; " + std::to_string(missing) + " more are picked");
        topUp(missing);
    }
    // Taken from the list itself, because the top-up may have found fewer items than it was asked
    // for. With 10 listed and 4 of them found, maxItems is 10 and totalItems is 6.
    maxItems = int32_t(listedItemAr->size());
    totalItems = maxItems - itemFoundCount;
    return true;
}

// Works on a copy of the pool, so itemAsNormal keeps its items; the listed flag alone rules out
// those already on the list. There is nothing to refill from, hence the empty function.
void HOClass::drawUnlisted(int32_t itemCount) {
    std::vector<int32_t> pool;
    for (int32_t i : itemAsNormal)
        if (!itemHOAr[size_t(i)]->listed) pool.push_back(i);
    drawFromPool(pool, itemCount, [] {});
}

// Unlisted items test touches against the scene's hit map, while listed ones drop the map and so
// do not depend on the pixels of their picture.
void HOClass::setHitRules() {
    const bool margins = TitleProfile::current().smallItemTouchMargin;
    for (auto& item : itemHOAr) {
        PixelPerfectObject& image = *item->image;
        if (!item->listed) {
            image.setHitMap(pixelHitArea);
        } else {
            image.setHitMap(nullptr);
            // Each axis is judged alone and the limit itself is not small: a picture 20 wide and
            // 60 high gets a margin in x only, and one 25 wide gets none.
            if (margins && image.width() < kSmallItem) image.setTouchMarginX(kSmallItemMargin);
            if (margins && image.height() < kSmallItem) image.setTouchMarginY(kSmallItemMargin);
        }
        item->display->addEventListener(platform::gpu2d::TouchEvent::kTouch, touchListener_);
    }
}

// Turns a shown name into the text of its entry: "jack_QUOTE_s box" becomes "Jack's Box". Each
// word is capitalised first and the two short words are lowered afterwards, so "lock and key"
// passes through "Lock And Key" to "Lock and Key". Only the first quote mark, the first "Of" and
// the first "And" are replaced.
std::string HOClass::titleCase(const std::string& name) {
    std::string text = name;
    static const std::string kQuote = "_QUOTE_";
    if (size_t q = text.find(kQuote); q != std::string::npos) text.replace(q, kQuote.size(), "'");
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == ' ') text[i + 1] = char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    if (size_t p = text.find(" Of "); p != std::string::npos) text.replace(p, 4, " of ");
    if (size_t p = text.find(" And "); p != std::string::npos) text.replace(p, 5, " and ");
    return text;
}

// Makes one entry for each listed item, in list order, so entry e belongs to listedItemAr[e]. It
// needs the finished list from initHOItems. Entries start out of sight on the left, and
// setListedItems at the end brings the first ones into view.
void HOClass::initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                            int32_t gameMode) {
    (void)gameMode;
    const TitleProfile& profile = TitleProfile::current();
    Sprite* layer = _global ? _global->_gameS.get() : nullptr;

    // An invisible marker that takes no touches. Its x is the centre of the find list, thanks to
    // the pivot, and placeEntry reads its y as the top edge.
    listedItemsPlace = std::make_shared<platform::gpu2d::Quad>(kMarkerWidth, kMarkerHeight, 0xffffff);
    listedItemsPlace->setAlpha(0);
    listedItemsPlace->setTouchable(false);
    listedItemsPlace->setPivotX(kMarkerWidth / 2);
    listedItemsPlace->setX(profile.findListX);
    listedItemsPlace->setY(profile.findListY);
    if (layer) layer->addChild(listedItemsPlace);

    if (listMode == ConstClass::PICTURE_MODE || listMode == ConstClass::SILHOUETTE_MODE) {
        GameScreen* screen = gameScreen();
        std::shared_ptr<platform::gpu2d::TextureAtlas> source =
            listMode == ConstClass::SILHOUETTE_MODE && screen ? screen->selectedDuzoAtlasSht : atlas;
        for (size_t k = 0; k < listedItemAr->size(); ++k) {
            const int32_t idx = (*listedItemAr)[k];
            const std::string& name = itemFileNameAr[size_t(idx)];
            std::shared_ptr<platform::gpu2d::Texture> texture = source ? source->getTexture(name) : nullptr;
            if (!texture && source != atlas) {
                log("the silhouette atlas has no picture \"" + name + "\"; the entry shows the item's picture");
                texture = atlas ? atlas->getTexture(name) : nullptr;
            }
            if (!texture) texture = placeholderTexture();
            auto entry = std::make_shared<HOObjects>(texture, itemNameAr[size_t(idx)], itemTypeAr[size_t(idx)], idx,
                                                     -200.0, 100.0 + 70.0 * double(k), pixelHitArea);
            // Fitted from the unscaled picture, so the entry stays within both limits.
            const float w = entry->image->width(), h = entry->image->height();
            float scale = 1;
            // The 0.1 leaves some air: a picture 200 high gets 100 / 200 - 0.1 = 0.4 and shows 80
            // high. The width test that follows uses this scale, so it steps in only when the
            // lowered picture is still too wide.
            if (h > kMarkerHeight) scale = kMarkerHeight / h - 0.1f;
            if (w * scale > profile.pictureEntryMaxWidth) scale = profile.pictureEntryMaxWidth / w;
            entry->display->setScaleX(scale);
            entry->display->setScaleY(scale);
            if (layer) layer->addChild(entry->display);
            itemDisplayUIAr.push_back(entry->display);
            itemUIAr.push_back(entry);
            // In a restored game some listed items are already found. Their entries are made all
            // the same, to keep the positions in step with the list, and the flag keeps them from
            // being given a place.
            if (contains(itemFoundAr, idx)) entry->itemIsFound = true;
            HOItem = entry;
        }
    } else if (listMode == ConstClass::WORD_MODE || listMode == ConstClass::WORDANAGRAM_MODE) {
        for (int32_t idx : *listedItemAr) {
            auto text = std::make_shared<ExtendTextField>(210, 90, "", profile.nameEntryFont, 28, 0);
            text->setHAlign(platform::gpu2d::HAlign::center);
            text->setVAlign(platform::gpu2d::VAlign::center);
            text->setPivotX(105);
            text->setPivotY(45);
            text->setTouchable(false);
            text->setText(titleCase(itemNameAr[size_t(idx)]));
            text->idx = idx;
            text->setX(listedItemsPlace->x());
            text->setY(-300);
            itemTextUIAr.push_back(text);
            if (layer) layer->addChild(text);
            if (contains(itemFoundAr, idx)) text->itemIsFound = true;
            HOText = text;
        }
    }
    setListedItems();
}

// --- find-list places --------------------------------------------------------

bool HOClass::namesListed() {
    return TGlobalClass::HOMode == ConstClass::WORD_MODE || TGlobalClass::HOMode == ConstClass::WORDANAGRAM_MODE;
}

// Moves an entry to a place of the find list, and marks both the entry as shown and the place as
// taken. The caller must pass an existing entry and a place below MAX_DISPLAYED_ITEMS, since
// neither is checked here.
void HOClass::placeEntry(int32_t entry, int32_t place, bool names) {
    const TitleProfile& profile = TitleProfile::current();
    const float top = listedItemsPlace ? listedItemsPlace->y() : profile.findListY;
    if (names) {
        ExtendTextField& text = *itemTextUIAr[size_t(entry)];
        // Places 0, 1 and 2 lie at x 200, 300 and 400. Place 1 hangs 50 units lower than the
        // others.
        text.setX(200.f + 100.f * float(place));
        text.setY(top + (place == 1 ? 80.f : 30.f));
        text.aktif = true;
        text.placeNumber = place;
    } else {
        HOObjects& picture = *itemUIAr[size_t(entry)];
        picture.display->setX(profile.picturePlaceX0 + profile.picturePlaceDX * float(place));
        picture.display->setY(top + 50.f);
        picture.displayed = true;
        picture.placeNumber = place;
    }
    occupiedPlace[size_t(place)] = true;
}

// Fills the places from 0 upwards. The place number advances only for entries still to be found,
// so if entry 0 is already found, entry 1 goes to place 0 and entry 2 to place 1, with no gap.
void HOClass::setListedItems() {
    const bool names = TGlobalClass::HOMode == ConstClass::WORD_MODE;
    const size_t count = names ? itemTextUIAr.size() : itemUIAr.size();
    int32_t place = 0;
    for (size_t e = 0; e < count; ++e) {
        const bool found = names ? itemTextUIAr[e]->itemIsFound : itemUIAr[e]->itemIsFound;
        if (found) continue;
        if (place >= int32_t(MAX_DISPLAYED_ITEMS)) break;
        placeEntry(int32_t(e), place++, names);
    }
}

// Gives each free place the first entry that is neither found nor already shown. The shown flag is
// not cleared when an entry leaves, so an entry is placed once. When no entry is waiting, the
// place stays free.
void HOClass::setDisplayedItems() {
    const bool names = TGlobalClass::HOMode == ConstClass::WORD_MODE;
    const size_t count = names ? itemTextUIAr.size() : itemUIAr.size();
    for (int32_t place = 0; place < int32_t(MAX_DISPLAYED_ITEMS); ++place) {
        if (occupiedPlace[size_t(place)]) continue;
        for (size_t e = 0; e < count; ++e) {
            const bool found = names ? itemTextUIAr[e]->itemIsFound : itemUIAr[e]->itemIsFound;
            const bool shown = names ? itemTextUIAr[e]->aktif : itemUIAr[e]->displayed;
            if (found || shown) continue;
            placeEntry(int32_t(e), place, names);
            break;
        }
    }
}

// Finishes a find once the flight is over: the entry and the item are parked out of sight and the
// next entry moves up. The place must be freed before setDisplayedItems runs, or the new entry
// would find no room.
void HOClass::removeItem(int32_t _targetIdx, int32_t UIidx) {
    const bool pictures =
        TGlobalClass::HOMode == ConstClass::PICTURE_MODE || TGlobalClass::HOMode == ConstClass::SILHOUETTE_MODE;
    int32_t place = -1;
    if (pictures && UIidx >= 0 && size_t(UIidx) < itemUIAr.size()) {
        itemUIAr[size_t(UIidx)]->display->setX(kOutOfSightEntryX);
        place = itemUIAr[size_t(UIidx)]->placeNumber;
    } else if (!pictures && UIidx >= 0 && size_t(UIidx) < itemTextUIAr.size()) {
        itemTextUIAr[size_t(UIidx)]->setX(kOutOfSightEntryX);
        place = itemTextUIAr[size_t(UIidx)]->placeNumber;
    }
    // Modes that number their entries by list position take no place.
    if (place >= 0 && place < int32_t(MAX_DISPLAYED_ITEMS)) occupiedPlace[size_t(place)] = false;
    if (validItem(_targetIdx)) {
        itemDisplayAr[size_t(_targetIdx)]->setX(kOutOfSightItemX);
        itemHOAr[size_t(_targetIdx)]->onTween = false;
    }
    // Counts landings, whereas itemFoundCount has counted the find at the touch. With several
    // items in the air, the level therefore ends when the last one has landed, not when the last
    // one was touched.
    --totalItems;
    itemTweening = false;
    setDisplayedItems();
    if (totalItems <= 0) onLevelComplete();
}

// --- touches, finds and misses --------------------------------------------------

int32_t HOClass::entryOf(int32_t idx) const {
    if (namesListed()) {
        for (size_t e = 0; e < itemTextUIAr.size(); ++e)
            if (itemTextUIAr[e]->idx == idx && !itemTextUIAr[e]->itemIsFound) return int32_t(e);
    } else {
        for (size_t e = 0; e < itemUIAr.size(); ++e)
            if (itemUIAr[e]->itemIdx == idx && !itemUIAr[e]->itemIsFound) return int32_t(e);
    }
    return -1;
}

bool HOClass::entryOnShow(int32_t entry) const {
    if (entry < 0) return false;
    if (namesListed()) return size_t(entry) < itemTextUIAr.size() && itemTextUIAr[size_t(entry)]->aktif;
    return size_t(entry) < itemUIAr.size() && itemUIAr[size_t(entry)]->displayed;
}

bool HOClass::entryFound(int32_t entry) const {
    if (entry < 0) return false;
    if (namesListed()) return size_t(entry) < itemTextUIAr.size() && itemTextUIAr[size_t(entry)]->itemIsFound;
    return size_t(entry) < itemUIAr.size() && itemUIAr[size_t(entry)]->itemIsFound;
}

std::shared_ptr<DisplayObject> HOClass::entryDisplay(int32_t entry, bool names) const {
    if (entry < 0) return nullptr;
    if (names) return size_t(entry) < itemTextUIAr.size() ? itemTextUIAr[size_t(entry)] : nullptr;
    return size_t(entry) < itemDisplayUIAr.size() ? itemDisplayUIAr[size_t(entry)] : nullptr;
}

bool HOClass::isFound(int32_t idx) const { return validItem(idx) && itemHOAr[size_t(idx)]->found; }

void HOClass::playSound(const std::string& name) const {
    if (_global && _global->_soundAsset) _global->_soundAsset->playSFX(name);
}

// The number follows the counter and stops at 8: a counter of 0 gives "click1", 7 gives "click8",
// and so does everything above.
std::string HOClass::findSound(int32_t soundDadar) {
    return "click" + std::to_string(soundDadar > 7 ? 8 : soundDadar + 1);
}

// missClickCount is a run of misses, as getCorrectItem sets it back to 0. Both branches do the
// same three things; the flag decides whether the sound comes after the miss handler or before it.
void HOClass::missOnItem(bool listed) {
    GameScreen* screen = gameScreen();
    // The miss handler sees the misses before this one.
    if (listed) {
        if (screen) screen->onMissClick();
        ++missClickCount;
        playSound("wrong_click");
    } else {
        playSound("wrong_click");
        if (screen) screen->onMissClick();
        ++missClickCount;
    }
}

// Turns a touch into a find, a miss or nothing. A click counts only if it began and ended on the
// same item and the scene was not dragged in between.
void HOClass::touchHOObjects(platform::gpu2d::TouchEvent& event) {
    auto* sprite = dynamic_cast<DisplayObject*>(event.currentTarget());
    if (!sprite) return;
    int32_t idx = -1;
    const std::string& name = sprite->name();
    // The sprite's name has to start with the item's index in decimal; a name that does not parse,
    // or an index outside the scene, ends the handling here.
    if (std::from_chars(name.data(), name.data() + name.size(), idx).ec != std::errc() || !validItem(idx)) return;

    if (event.getTouch(sprite, TouchPhase::began)) targetIDBegan = idx;
    if (!event.getTouch(sprite, TouchPhase::ended)) return;
    // Once the last item is touched, further touches are ignored while it is still flying, so they
    // are not counted as misses.
    if (itemFoundCount >= maxItems) return;
    GameScreen* screen = gameScreen();
    if (screen && screen->touchDragged) return;
    if (idx != targetIDBegan) return;
    onClick = true;

    const HOObjects& item = *itemHOAr[size_t(idx)];
    if (!item.listed) {
        missOnItem(false);
        return;
    }
    // Neither a find nor a miss: the item was already touched and may still be on its way to the
    // list.
    if (item.found) return;
    const int32_t entry = entryOf(idx);
    if (entry < 0) return;
    // The item is on the list but its entry has not got a place yet, so the player could not know
    // of it and the touch counts as a miss.
    if (!entryOnShow(entry)) {
        missOnItem(true);
        return;
    }
    getCorrectItem(idx, entry);
    // Chosen after getCorrectItem has raised soundDadar, so the sound goes by the new count.
    playSound(findSound(soundDadar));
    if (revealedItem && revealedItem == itemHOAr[size_t(idx)]) getRevealedItem = true;
}

// Books the find at once and starts the flight; the find-list place and totalItems change only
// when removeItem runs. It does not test whether the item was found before, so the caller must, as
// a second call would score and list it twice.
void HOClass::getCorrectItem(int32_t targetIdx, int32_t UIidx) {
    if (!validItem(targetIdx)) return;
    addScore();
    HOObjects& item = *itemHOAr[size_t(targetIdx)];
    const std::shared_ptr<Sprite>& sprite = item.display;
    GameScreen* screen = gameScreen();
    Sprite* zoom = screen ? screen->zoomContainer.get() : nullptr;
    Sprite* layer = _global ? _global->_gameS.get() : nullptr;

    const bool staysInScene =
        TGlobalClass::gameMode == ConstClass::MEMORYFLASH_MODE || TGlobalClass::gameMode == ConstClass::DEBUG_MODE;
    if (!staysInScene && zoom && layer) {
        // Lifted onto the main layer where it shows, beneath the element
        // right under the dim layer, so that it flies below every window.
        const Point onScreen = zoom->getTransformationMatrix(layer).map(sprite->x(), sprite->y());
        layer->addChild(sprite);
        const auto& windows = TGlobalClass::_windowDisplay;
        const int32_t dim = windows && windows->_blackScreen ? layer->getChildIndex(windows->_blackScreen.get()) : -1;
        // With the dim layer at index 5, the sprite goes to 4 and the former child 4 moves above
        // it. At index 0 there is nothing beneath the dim layer to slip under, and the sprite
        // stays on top.
        if (dim >= 1) layer->setChildIndex(sprite.get(), dim - 1);
        sprite->setX(onScreen.x);
        sprite->setY(onScreen.y);
        sprite->setScaleX(zoom->scaleX());
        sprite->setScaleY(zoom->scaleY());
    } else if (staysInScene && zoom) {
        const int32_t top = zoom->numChildren() - 1;
        const int32_t current = zoom->getChildIndex(sprite.get());
        if (current >= 0 && current != top) {
            // The old index is stored before the sprite is raised, as it cannot be read back
            // afterwards.
            itemIdx = current;
            zoom->setChildIndex(sprite.get(), top);
        }
    }

    // Set before the flight begins, so that a second touch on the moving item is ignored by
    // touchHOObjects.
    item.found = true;
    itemFoundAr->push_back(targetIdx);
    missClickCount = 0;
    if (namesListed()) {
        if (UIidx >= 0 && size_t(UIidx) < itemTextUIAr.size()) itemTextUIAr[size_t(UIidx)]->itemIsFound = true;
    } else if (UIidx >= 0 && size_t(UIidx) < itemUIAr.size()) {
        itemUIAr[size_t(UIidx)]->itemIsFound = true;
    }
    ++itemFoundCount;
    ++dadarCount;
    ++soundDadar;
    // Finds speed up the timer only while no hint is ready: by 2 in the challenge difficulty, by 1
    // in the others.
    if (screen && !screen->hasHint)
        screen->hintTimer += TGlobalClass::gameDifficulty == ConstClass::CHALLENGE_DIFFICULTY ? 2 : 1;
    tweenFoundItem(targetIdx, UIidx, 0);
}

// --- flight and score -----------------------------------------------------------

void HOClass::addScore() { ScoreManager::updateScore(100 * TGlobalClass::difficultyMultiplier); }

// The time per unit falls with the distance, so long flights do not drag: 100 units take 0.55 s,
// while 400 and 600 both take 0.9 s. A distance of exactly 200 or 500 belongs to the middle band,
// and 0 still takes 0.3 s.
double HOClass::flightDuration(double distance) {
    const double rate = distance < 200 ? 0.0025 : distance <= 500 ? 0.0015 : 0.001;
    return 0.3 + distance * rate;
}

// Runs in two steps. Step 0 swells the item by 0.4 in scale for 0.4 s, and its completion calls
// the method again with step 1, which sends the item off to its entry.
void HOClass::tweenFoundItem(int32_t targetIdx, int32_t UIidx, int32_t step) {
    HOObjects* item = startItemTween(targetIdx);
    if (!item) return;
    const std::shared_ptr<Sprite> sprite = item->display;

    if (step < 1) {
        auto pop = juggler()->tween(sprite, 0.4, "easeOutElastic");
        pop->animate("scaleX", sprite->scaleX() + 0.4);
        pop->animate("scaleY", sprite->scaleY() + 0.4);
        pop->onComplete = [this, targetIdx, UIidx] { tweenFoundItem(targetIdx, UIidx, 1); };
        return;
    }

    // A coin toss picks the side the path bends to, and the swing takes the same sign, so both
    // middle control points lie on one side of the start: for example -100 and -55, or 100 and 55.
    const double side = TGlobalClass::RandomRange(1, 2) == 1 ? -100 : 100;
    const double swing = TGlobalClass::RandomRange(30, 80) * (side < 0 ? -1 : 1);
    const std::shared_ptr<DisplayObject> entry = entryDisplay(UIidx, namesListed());
    // Without an entry the target is the item's own position, so the flight still runs for 0.3 s
    // and the removal that follows it still happens.
    const double tx = entry ? entry->x() : sprite->x(), ty = entry ? entry->y() : sprite->y();
    flyFoundItem(*item, targetIdx, UIidx, side, swing, entry, tx, ty, ty);
}

// Moves up to itemCount random items from the pool to the list. The pool must name an item once
// only, since a pick erases a single position. refill runs before each pick and may add items, but
// after the sweep below, so it must add only valid, unlisted ones.
void HOClass::drawFromPool(std::vector<int32_t>& pool, int32_t itemCount, const std::function<void()>& refill) {
    // A stored pool may name items that this scene file lacks, or items a
    // restored list already holds.
    std::erase_if(pool, [this](int32_t i) {
        return !validItem(i) || std::find(itemAsNormal.begin(), itemAsNormal.end(), i) == itemAsNormal.end() ||
               itemHOAr[size_t(i)]->listed;
    });
    for (int32_t n = 0; n < std::max(itemCount, 0); ++n) {
        refill();
        if (pool.empty()) {
            log("scene " + std::to_string(loadedDuzo + 1) + " has only " + std::to_string(n) +
                " findable items for the " + std::to_string(itemCount) + " to find; the level lists those");
            // The level shrinks to what was found for it. With 7 listed, 5 of them found, 3 more
            // asked for and a pool of 2, maxItems becomes 9 and totalItems 4.
            maxItems = int32_t(listedItemAr->size());
            totalItems = maxItems - itemFoundCount;
            break;
        }
        const int32_t last = int32_t(pool.size()) - 1;
        const int32_t k = std::clamp(TGlobalClass::RandomRange(0, last), 0, last);
        const int32_t idx = pool[size_t(k)];
        pool.erase(pool.begin() + k);
        listedItemAr->push_back(idx);
        itemHOAr[size_t(idx)]->listed = true;
    }
}

// Prepares an item for a new tween and returns null when the index is bad or there is no juggler.
// A non-null result is what lets tweenFoundItem and flyFoundItem use the juggler without testing
// it again.
HOObjects* HOClass::startItemTween(int32_t targetIdx) {
    platform::tween::Juggler* j = juggler();
    if (!validItem(targetIdx) || !j) return nullptr;
    HOObjects& item = *itemHOAr[size_t(targetIdx)];
    item.onTween = true;
    itemTweening = true;
    // Also ends a hint wobble, leaving the tilt where it was.
    j->killTweensOf(item.display);
    return &item;
}

void HOClass::flyFoundItem(HOObjects& item, int32_t targetIdx, int32_t UIidx, double side, double swing,
                           const std::shared_ptr<DisplayObject>& entry, double tx, double ty, double curveY) {
    const std::shared_ptr<Sprite> sprite = item.display;
    const double x = sprite->x(), y = sprite->y();
    // The path first backs away from the goal and then overshoots it, each time by a third of the
    // height. From y 600 with curveY 60, dy is 540 and the middle control points lie at y 780 and
    // -120.
    const double dy = y - curveY;
    const std::vector<Point> points{{float(x), float(y)},
                                    {float(x + side), float(y + dy / 3)},
                                    {float(x + swing), float(y - 4 * dy / 3)},
                                    {float(tx), float(ty)}};
    const double duration = flightDuration(std::hypot(x - tx, y - ty));

    // The follower and the samples must be set before start, which runs the one along the other.
    item.path->setFollower(sprite);
    item.path->init(points);
    item.path->start(duration, targetIdx, UIidx, platform::tween::Transitions::kLinear);

    // Has the same duration and linear ease as the path, so the item reaches the entry's size and
    // completes its turn just as it arrives.
    auto turn = juggler()->tween(sprite, duration, platform::tween::Transitions::kLinear);
    turn->animate("scaleX", entry ? entry->scaleX() : 1.0);
    turn->animate("scaleY", entry ? entry->scaleY() : 1.0);
    turn->animate("rotation", 2 * kPi);
}

// --- hints ------------------------------------------------------------------------

void HOClass::zoomBack() {
    GameScreen* screen = gameScreen();
    platform::tween::Juggler* j = juggler();
    if (!screen || !screen->zoomContainer || !j) return;
    const std::shared_ptr<Sprite>& zoom = screen->zoomContainer;
    if (zoom->scaleX() <= 1) return;
    onScaleBack = true;
    // An earlier zoom tween would go on writing the same properties as the new one.
    if (zoomTween_) zoomTween_->kill();
    zoomTween_ = j->tween(zoom, 0.2, platform::tween::Transitions::kLinear);
    zoomTween_->animate("scaleX", 1);
    zoomTween_->animate("scaleY", 1);
    // At scale 1, a position equal to the pivot puts the container's own origin back on its
    // parent's origin.
    zoomTween_->animate("x", zoom->pivotX());
    zoomTween_->animate("y", zoom->pivotY());
    zoomTween_->onComplete = [this] {
        onScaleBack = false;
        zoomTween_.reset();
    };
}

// The zoom goes back even if no hint is ready. Only entries that are on show and not yet found can
// be hinted at, so a hint does not point to an item the player has not been asked for.
void HOClass::revealItem() {
    zoomBack();
    GameScreen* screen = gameScreen();
    if (!screen || !screen->hasHint) return;
    const bool names = namesListed();
    std::vector<int32_t> candidates;
    for (size_t e = 0; e < listedItemAr->size(); ++e) {
        const int32_t entry = int32_t(e);
        const bool onShow = names ? e < itemTextUIAr.size() && itemTextUIAr[e]->aktif
                                  : e < itemUIAr.size() && itemUIAr[e]->displayed;
        if (onShow && !entryFound(entry)) candidates.push_back(entry);
    }
    revealAmong(candidates);
}

void HOClass::revealAmong(const std::vector<int32_t>& candidates) {
    GameScreen* screen = gameScreen();
    if (candidates.empty() || !screen) return;
    const int32_t pick = TGlobalClass::RandomRange(0, int32_t(candidates.size()) - 1);
    const int32_t entry = candidates[size_t(std::clamp(pick, 0, int32_t(candidates.size()) - 1))];
    const int32_t idx = namesListed() ? itemTextUIAr[size_t(entry)]->idx : itemUIAr[size_t(entry)]->itemIdx;
    if (!validItem(idx)) return;
    // The hint is spent only after a valid item is chosen, so an empty candidate list costs
    // nothing. revealedItem lets touchHOObjects notice when the hinted item is the one found.
    revealedItem = itemHOAr[size_t(idx)];
    screen->useHint();
    tweenRevealedItem(idx);
}

// Starts the hint: the item shrinks to 0.8 in 0.3 s, then swells to 1.4 while it tilts to one
// side, and tweenRotation takes over. The whole hint lasts 0.3 + 0.3 + 6 * 0.6 + 0.3 = 4.5 s.
void HOClass::tweenRevealedItem(int32_t revealedIdx) {
    platform::tween::Juggler* j = juggler();
    if (!validItem(revealedIdx) || !j) return;
    const std::shared_ptr<Sprite> sprite = itemDisplayAr[size_t(revealedIdx)];
    auto shrink = j->tween(sprite, 0.3, platform::tween::Transitions::kLinear);
    shrink->scaleTo(0.8);
    shrink->onComplete = [this, revealedIdx, sprite] {
        // Screen and juggler are fetched again, since 0.3 s have passed and either may be gone.
        // The captured sprite is kept alive by its shared pointer.
        platform::tween::Juggler* jj = juggler();
        GameScreen* screen = gameScreen();
        Sprite* zoom = screen ? screen->zoomContainer.get() : nullptr;
        if (!jj) return;
        // Raised above its covers while it wobbles.
        if (zoom && sprite->parent() == zoom) {
            // Remembered so that tweenRotation can put the item back among its covers when the
            // wobble ends.
            revealedDisplayIdx = zoom->getChildIndex(sprite.get());
            itemIdx = revealedDisplayIdx;
            zoom->setChildIndex(sprite.get(), zoom->numChildren() - 1);
        }
        auto swell = jj->tween(sprite, 0.6, "easeOutExpo");
        swell->scaleTo(1.4);
        auto tilt = jj->tween(sprite, 0.3, platform::tween::Transitions::kLinear);
        tilt->animate("rotation", -kTilt);
        tilt->onComplete = [this, revealedIdx] { tweenRotation(revealedIdx, 0); };
    };
}

void HOClass::tweenRotation(int32_t revealedIdx, int32_t count) {
    platform::tween::Juggler* j = juggler();
    if (!validItem(revealedIdx) || !j) return;
    const std::shared_ptr<Sprite> sprite = itemDisplayAr[size_t(revealedIdx)];
    // Counts 0 to 5 give six swings of 0.6 s each. Both halves are made together, and the delay of
    // 0.3 s keeps the left one from writing the rotation while the right one still does.
    if (count <= 5) {
        ++count;
        auto right = j->tween(sprite, 0.3, platform::tween::Transitions::kLinear);
        right->animate("rotation", kTilt);
        auto left = j->tween(sprite, 0.3, platform::tween::Transitions::kLinear);
        left->setDelay(0.3);
        left->animate("rotation", -kTilt);
        left->onComplete = [this, revealedIdx, count] { tweenRotation(revealedIdx, count); };
        return;
    }
    auto settle = j->tween(sprite, 0.3, platform::tween::Transitions::kLinear);
    settle->scaleTo(1);
    settle->animate("rotation", 0);
    settle->onComplete = [this, sprite] {
        GameScreen* screen = gameScreen();
        Sprite* zoom = screen ? screen->zoomContainer.get() : nullptr;
        // If the item was found during the hint, it may have been lifted to another layer, where
        // the stored index means nothing.
        if (!zoom || sprite->parent() != zoom) return;
        // The container may have lost children since the index was stored, so it is clamped to the
        // present range.
        zoom->setChildIndex(sprite.get(), std::clamp(revealedDisplayIdx, 0, zoom->numChildren() - 1));
    };
}

void HOClass::reload() {}

// --- level completion -------------------------------------------------------------

void HOClass::onLevelComplete() {
    GameScreen* screen = gameScreen();
    if (!screen) {
        log("a won level has no level screen to route it");
        return;
    }
    const TitleProfile& profile = TitleProfile::current();
    auto show = [](int32_t window) {
        if (TGlobalClass::_windowDisplay) TGlobalClass::_windowDisplay->showWindow(window);
    };
    auto report = [&profile](const std::string& state) {
        if (profile.hostForwardsInGameState)
            TGlobalClass::ReportGameState(state);
        else
            tamrow::QXGameLib::ReportGameState(state);
    };
    auto interstitial = [&profile] {
        if (profile.interstitialThroughAdsClass)
            AdsClass::ShowAds2(profile.interstitialPlacement);
        else
            tamrow::QXGameLib::Show3rdPartyAd(profile.interstitialPlacement);
    };

    if (TGlobalClass::arcadeMode) {
        const int32_t level = screen->currentLevelArcade;
        const int32_t last =
            TGlobalClass::MAX_LEVEL_ARCADE != 0 ? TGlobalClass::MAX_LEVEL_ARCADE : profile.lastArcadeLevel;
        if (level >= last) {
            show(TWindowState::ARCADE_COMPLETE_ALL);
            report(TGlobalClass::GAMESTATE_GAME_END);
            return;
        }
        // Level 20 gets the window for every tenth level and an interstitial, level 12 the usual
        // window and an interstitial, level 13 the usual window alone. The last level has returned
        // above without an interstitial.
        show(level % 10 == 0 ? TWindowState::ARCADE_LEVEL_COMPLETE_ADS : TWindowState::ARCADE_LEVEL_COMPLETE);
        // After every second level.
        const bool even = level % 2 == 0;
        if (profile.levelEndReportFirst) {
            report(TGlobalClass::GAMESTATE_LEVEL_END);
            if (even) interstitial();
        } else {
            if (even) interstitial();
            report(TGlobalClass::GAMESTATE_LEVEL_END);
        }
        return;
    }

    const int32_t scene = screen->selectedDuzo;
    const int32_t scenes = TGlobalClass::MAX_LEVEL_EXTRAS != 0 ? TGlobalClass::MAX_LEVEL_EXTRAS : profile.sceneCount;
    const bool twoLevelsPerScene = TGlobalClass::gameMode == ConstClass::CLASSIC_MODE &&
                                   (TGlobalClass::gameDifficulty == ConstClass::NORMAL_DIFFICULTY ||
                                    TGlobalClass::gameDifficulty == ConstClass::CHALLENGE_DIFFICULTY);
    // Scenes count from 0. With 20 scenes the limit is 20 in the classic mode's two named
    // difficulties and 19 otherwise. In the first case, scene 19 leads to the congratulations only
    // after its bonus level; in the second, a won bonus level of scene 18 or any win in scene 19
    // does, except that survival goes on from scene 19.
    const int32_t limit = twoLevelsPerScene ? scenes : scenes - 1;
    if (scene < limit) {
        if (screen->bonusLevel && scene == limit - 1) {
            show(TWindowState::CONGRATULATIONS);
            report(TGlobalClass::GAMESTATE_GAME_END);
        } else if (screen->bonusLevel) {
            show(TWindowState::BONUS_LEVEL_COMPLETE);
            report(TGlobalClass::GAMESTATE_LEVEL_END);
        } else {
            show(TWindowState::LEVEL_COMPLETE);
            report(TGlobalClass::GAMESTATE_LEVEL_END);
        }
    } else if (TGlobalClass::gameMode == ConstClass::SURVIVAL_MODE) {
        show(TWindowState::LEVEL_COMPLETE);
        report(TGlobalClass::GAMESTATE_LEVEL_END);
    } else {
        show(TWindowState::CONGRATULATIONS);
        report(TGlobalClass::GAMESTATE_GAME_END);
    }
    // Scenes 1, 3, 5 and so on bring an interstitial, which is every second one as they count from
    // 0. It comes after the window and the report.
    if ((scene + 1) % 2 == 0) interstitial();
}

// --- release ------------------------------------------------------------------------

void HOClass::Kill() {
    platform::tween::Juggler* j = juggler();
    if (zoomTween_) zoomTween_->kill();
    zoomTween_.reset();
    onScaleBack = false;
    for (size_t k = 0; k < itemDisplayAr.size(); ++k) {
        const std::shared_ptr<Sprite>& sprite = itemDisplayAr[k];
        if (j) j->killTweensOf(sprite);
        sprite->removeEventListener(platform::gpu2d::TouchEvent::kTouch, touchListener_);
        sprite->removeFromParent(true);
        if (k < itemHOAr.size()) itemHOAr[k]->Kill();
    }
    itemDisplayAr.clear();
    itemHOAr.clear();

    for (size_t k = 0; k < itemUIAr.size(); ++k) {
        const std::shared_ptr<Sprite>& sprite = itemUIAr[k]->display;
        if (j) j->killTweensOf(sprite);
        sprite->removeFromParent(true);
        itemUIAr[k]->Kill();
        sprite->setFilter(nullptr);
    }
    itemDisplayUIAr.clear();
    itemUIAr.clear();

    for (auto& text : itemTextUIAr) {
        if (j) j->killTweensOf(text);
        text->removeFromParent(true);
    }
    itemTextUIAr.clear();

    itemFileNameAr.clear();
    itemNameAr.clear();
    itemPosXAr.clear();
    itemPosYAr.clear();
    itemTypeAr.clear();

    // Disposed only after the items and entries are released, as they were built with this same
    // map.
    if (pixelHitArea) pixelHitArea->dispose();
    pixelHitArea.reset();

    HOText.reset();
    if (HOItem && HOItem->display) HOItem->display->setFilter(nullptr);
    HOItem.reset();
    revealedItem.reset();
    if (listedItemsPlace) listedItemsPlace->removeFromParent(true);
    listedItemsPlace.reset();
    itemsData.reset();
    itemAsNormal.clear();
}

}  // namespace title
