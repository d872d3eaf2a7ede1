#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "title/modes/HOClass.h"

namespace title {

// The memory-flash mode: the listed items come into the scene one at a
// time under a white flash, and the player taps the newcomer. Five unlisted
// findable items, the decoys, stand in the scene from the start.
class HOClassMemoryFlash : public HOClass {
public:
    static constexpr int32_t kDecoys = 5;
    static constexpr double kFlashFade = 0.4;
    static constexpr double kNextFlashDelay = 1.0;
    static constexpr double kPop = 0.4, kShrink = 0.3;

    std::shared_ptr<ExtendTextField> itemsFoundText;

    void Kill() override;
    void initHOItems(int32_t selectedDuzo, int32_t itemCount,
                     std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) override;
    void initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                       int32_t gameMode) override;
    void setListedItems() override;
    void removeItem(int32_t _targetIdx, int32_t UIidx) override;
    void setDisplayedItems() override;
    void touchHOObjects(platform::gpu2d::TouchEvent& event) override;
    void tweenFoundItem(int32_t targetIdx, int32_t UIidx, int32_t step) override;
    void revealItem() override;
    void reload() override;

    // The level screen's flash step: the white quad fades in, the next
    // listed item comes into the scene, the white fades out; each tween in
    // turn is held in the level screen's memory2Tween. Does nothing once
    // every listed item has come in or when no level is ready.
    static void bonusFlash();
    // The start tap: the prompt goes, the counter comes, the first flash runs.
    static void bonusTouch();

private:
    // The findable items that may still become decoys.
    std::vector<int32_t> idxs;
    bool promptShowing() const;
};

}  // namespace title
