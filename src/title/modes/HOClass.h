#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "title/core/TGlobalClass.h"

namespace fenlow {
class Global;
}
namespace pugi {
class xml_document;
}
namespace platform::codec {
struct Picture;
}
namespace platform::gpu2d {
class DisplayObject;
class HitMap;
class Quad;
class Sprite;
class TextureAtlas;
class TouchEvent;
}  // namespace platform::gpu2d
namespace platform::tween {
class Juggler;
class Tween;
}  // namespace platform::tween

namespace title {

class ExtendTextField;
class GameScreen;
class HOObjects;

// The play-mode object of one hidden-object level: its scene items, the
// items to find and the find list, touches, flights, hints and the routing
// of a won level. The play modes derive from it and replace some of its
// operations. The level screen makes one for every level and calls
// buildPixelHitArea, init, initHOItems and initUIObjects in that order,
// then play, then Kill.
class HOClass {
public:
    HOClass();
    virtual ~HOClass();
    HOClass(const HOClass&) = delete;
    HOClass& operator=(const HOClass&) = delete;

    bool onScaleBack = false;
    std::vector<std::string> itemNameAr;
    std::vector<uint32_t> itemTypeAr;
    std::vector<double> itemPosXAr;
    std::vector<double> itemPosYAr;
    std::vector<std::string> itemFileNameAr;
    std::vector<std::shared_ptr<platform::gpu2d::Sprite>> itemDisplayAr;
    std::vector<std::shared_ptr<HOObjects>> itemHOAr;
    std::vector<int32_t> itemAsNormal;
    std::vector<std::shared_ptr<platform::gpu2d::Sprite>> itemDisplayUIAr;
    std::vector<std::shared_ptr<ExtendTextField>> itemTextUIAr;
    std::vector<std::shared_ptr<HOObjects>> itemUIAr;
    std::shared_ptr<platform::gpu2d::Quad> listedItemsPlace;
    std::shared_ptr<HOObjects> HOItem;
    std::shared_ptr<ExtendTextField> HOText;
    std::shared_ptr<platform::gpu2d::HitMap> pixelHitArea;
    // The parsed scene item file.
    std::shared_ptr<pugi::xml_document> itemsData;
    std::shared_ptr<HOObjects> revealedItem;
    // Scene indices of the items to find, in list order, and of the found
    // ones in finding order. The save on exit hands these very lists to the
    // player record, so Kill leaves them alone.
    IntList listedItemAr;
    IntList itemFoundAr;
    bool missClick = false;
    int32_t missClickCount = 0;
    int32_t allowedMissClick = 0;
    int32_t itemCounting = 0;
    int32_t maxItems = 0;
    int32_t totalItems = 0;
    bool itemTweening = false;
    int32_t loadedDuzo = 0;
    bool getRevealedItem = false;
    int32_t itemFoundCount = 0;
    int32_t dadarCount = 0;
    int32_t soundDadar = 0;
    int32_t revealedDisplayIdx = 0;
    bool onClick = false;
    int32_t itemIdx = 0;
    int32_t currentItemIdx = 0;
    int32_t currentItemUIIdx = 0;
    fenlow::Global* _global = nullptr;
    std::array<bool, 3> occupiedPlace{};

    // Releases the level's items, entries, texts, hit map and find-list area.
    virtual void Kill();
    // Creates the lists and reads the scene item file.
    virtual void init(std::shared_ptr<pugi::xml_document> file);
    // The hit map the scene items share: the atlas picture's alpha at half
    // resolution.
    virtual void buildPixelHitArea(const platform::codec::Picture& picture);
    // Creates the scene items, picks or restores the items to find, sets
    // the hit rules and the touch handler.
    virtual void initHOItems(int32_t selectedDuzo, int32_t itemCount,
                             std::shared_ptr<platform::gpu2d::TextureAtlas> atlas);
    // Builds the find-list entries of the list mode and places the first.
    virtual void initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                               int32_t gameMode);
    virtual void setListedItems();
    // After a flight: the entry leaves, its place is freed and refilled;
    // the level is won when nothing is left.
    virtual void removeItem(int32_t _targetIdx, int32_t UIidx);
    // Opens the result window of a won level and reports to the host.
    virtual void onLevelComplete();
    // Fills the free places of the find list.
    virtual void setDisplayedItems();
    virtual void readItemData(const std::shared_ptr<pugi::xml_document>& file);
    // The touch handler of every scene item's sprite.
    virtual void touchHOObjects(platform::gpu2d::TouchEvent& event);
    virtual void getCorrectItem(int32_t targetIdx, int32_t UIidx);
    virtual void tweenFoundItem(int32_t targetIdx, int32_t UIidx, int32_t step);
    virtual void revealItem();
    virtual void tweenRevealedItem(int32_t revealedIdx);
    virtual void tweenRotation(int32_t revealedIdx, int32_t count = 0);
    virtual void addScore();
    // Redraws the mode's own texts after the textures were rebuilt.
    virtual void reload();

    // The juggler of the title's display engine (null when there is none).
    static platform::tween::Juggler* juggler();

    // Shown name and tag of a scene item's name value, and the type the
    // running title gives a tag (0 when no test of the title holds).
    static std::string shownNameOf(const std::string& value);
    static std::string tagOf(const std::string& value);
    static uint32_t typeOfTag(const std::string& tag);
    // The name entry text: the first "_QUOTE_" as an apostrophe, each word
    // capitalised, the first " Of " and " And " in lower case.
    static std::string titleCase(const std::string& name);
    // Seconds of a flight over `distance` units.
    static double flightDuration(double distance);
    // The find sound after `soundDadar` finds in a row.
    static std::string findSound(int32_t soundDadar);

protected:
    // Lists itemCount items drawn at random from `pool`, after dropping what
    // this scene lacks; `refill` runs before each draw. An exhausted pool
    // ends the draw and lowers maxItems and totalItems to what was listed.
    // Items already listed are never drawn.
    void drawFromPool(std::vector<int32_t>& pool, int32_t itemCount, const std::function<void()>& refill);
    // The start of a found item's tweens: marks it and stops what moved it.
    // Null when there is no such item or no juggler.
    HOObjects* startItemTween(int32_t targetIdx);
    // The flight along the curve onto (tx, ty); the curve's height follows
    // curveY and the entry (if any) gives the landing scale.
    void flyFoundItem(HOObjects& item, int32_t targetIdx, int32_t UIidx, double side, double swing,
                      const std::shared_ptr<platform::gpu2d::DisplayObject>& entry, double tx, double ty,
                      double curveY);
    int32_t targetIDBegan = 0;
    static constexpr uint32_t MAX_DISPLAYED_ITEMS = 3;
    static constexpr uint32_t AS_HO_OBJECT_ID = 1;
    static constexpr uint32_t AS_BG_ID = 2;
    static constexpr uint32_t AS_UNTOUCHED_BG = 3;

    // The level screen of the run (null when there is none).
    GameScreen* gameScreen() const;
    // The list mode: name entries in the word and anagram lists.
    static bool namesListed();
    // First unfound entry of scene item `idx` in list order, -1 when none.
    int32_t entryOf(int32_t idx) const;
    // On show (placed in the find list) and not found.
    bool entryOnShow(int32_t entry) const;
    bool entryFound(int32_t entry) const;
    // The entry's display object: its name entry or its picture sprite.
    std::shared_ptr<platform::gpu2d::DisplayObject> entryDisplay(int32_t entry, bool names) const;
    bool isFound(int32_t idx) const;
    bool validItem(int32_t idx) const { return idx >= 0 && size_t(idx) < itemHOAr.size(); }
    void playSound(const std::string& name) const;
    // A miss on a scene item: the level screen's miss handler, the count, the sound.
    void missOnItem(bool listed);
    // The item shown by one hint, picked among the candidates.
    void revealAmong(const std::vector<int32_t>& candidates);
    void zoomBack();
    // Puts entry `entry` of the list family into place `place`.
    void placeEntry(int32_t entry, int32_t place, bool names);
    // The steps of initHOItems that every play mode keeps: the scene items
    // with their flight paths, the restore of a saved game, the hit rules
    // and the touch handler.
    void buildSceneItems(const std::shared_ptr<platform::gpu2d::TextureAtlas>& atlas);
    // Restores the saved lists into the level, checked (copies once, items
    // the scene cannot offer skipped, no more than the level's count); a
    // shorter list gets the missing items from `topUp` (the mode's own pick).
    // False when the save lists nothing this scene holds.
    bool restoreSaved(const std::function<void(int32_t)>& topUp);
    void newDraw(int32_t itemCount);
    // Lists itemCount more items drawn at random from the findable ones not listed.
    void drawUnlisted(int32_t itemCount);
    void setHitRules();

    platform::runtime::EventListener touchListener_;
    // The zoom-back of a hint, whose end clears onScaleBack.
    std::shared_ptr<platform::tween::Tween> zoomTween_;
};

}  // namespace title
