#pragma once

#include <cstdint>
#include <memory>

#include "title/modes/HOClass.h"

namespace title {

// The express mode: the listed items come one at a time in one place, each
// shown at random as its picture, its silhouette or its name, each on its
// own short clock; an item whose clock runs out is dropped without points.
class HOClassExpress : public HOClass {
public:
    static constexpr int32_t kPicture = 0, kSilhouette = 1, kName = 2;

    // The presentation drawn for the entry shown last.
    int32_t randMode = 0;

    void initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                       int32_t gameMode) override;
    void setListedItems() override;
    void removeItem(int32_t _targetIdx, int32_t UIidx) override;
    void setDisplayedItems() override;
    void touchHOObjects(platform::gpu2d::TouchEvent& event) override;
    void getCorrectItem(int32_t targetIdx, int32_t UIidx) override;
    void tweenFoundItem(int32_t targetIdx, int32_t UIidx, int32_t step) override;
    void revealItem() override;
    void addScore() override;

    // Drops the item on show after its clock ran out; the level screen has
    // marked it found before.
    void removeMissedItem(int32_t _targetIdx, int32_t UIidx);

private:
    // Walks the list with a new draw per entry and shows the first that
    // the draw allows; `next`: only into a free place, skipping entries
    // already on show in the drawn form.
    void showNext(bool next);
    // Both entries of list index k leave; false when k is no entry.
    bool clearEntries(int32_t k);
    bool onShow(int32_t k) const;
    int32_t listIndexOf(int32_t idx) const;
};

}  // namespace title
