/*
 * Draws a level's items from a pool that is kept per scene in TGlobalClass and therefore outlives
 * the level. initHOItems builds the scene items first, then restores a saved pick or draws a new
 * one, with setUnusedIfEmpty as the refill step.
 */
#include "title/modes/HOClassSurvival.h"

#include <algorithm>

#include "platform/runtime/Trace.h"
#include "title/modes/HOObjects.h"

namespace title {

namespace {

void log(const std::string& line) { platform::runtime::Trace::write("HOClassSurvival: " + line); }

}  // namespace

IntList& HOClassSurvival::scenePool() {
    IntListList& pools = TGlobalClass::unusedItemAr;
    if (!pools) pools = std::make_shared<std::vector<IntList>>();
    // A negative scene number falls back to the first pool.
    const size_t scene = size_t(std::max(loadedDuzo, 0));
    if (pools->size() <= scene) {
        log("the survival pools hold " + std::to_string(pools->size()) + " scenes, not scene " +
            std::to_string(scene + 1) + "; empty pools are added");
        // With 3 pools and scene index 5 the list grows to 6. The new places are null until the
        // step below fills the requested one.
        pools->resize(scene + 1);
    }
    IntList& pool = (*pools)[scene];
    if (!pool) pool = std::make_shared<std::vector<int32_t>>();
    return pool;
}

void HOClassSurvival::setUnusedIfEmpty() {
    IntList& pool = scenePool();
    if (!pool->empty()) return;
    // Items already listed in this level are left out, so a refill in mid-draw cannot list one
    // twice.
    for (int32_t idx : itemAsNormal)
        if (validItem(idx) && !itemHOAr[size_t(idx)]->listed) pool->push_back(idx);
}

void HOClassSurvival::initHOItems(int32_t selectedDuzo, int32_t itemCount,
                                  std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) {
    listedItemAr = std::make_shared<std::vector<int32_t>>();
    loadedDuzo = selectedDuzo;
    maxItems = itemCount;
    totalItems = itemCount;
    buildSceneItems(atlas);

    // A stored pool may name items that this scene file lacks.
    auto pick = [this](int32_t n) { drawFromPool(*scenePool(), n, [this] { setUnusedIfEmpty(); }); };
    // A new draw is made when no game is being loaded or when restoreSaved reports failure.
    if (!TGlobalClass::loadGame || !restoreSaved(pick)) pick(itemCount);
    setHitRules();
}

}  // namespace title
