#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "title/modes/HOClass.h"

namespace title {

// The training walk through every findable item of every scene file: one
// item at a time, its entry shown as picture, silhouette and name side by
// side; a find pops the item in place and the next item comes.
class HOClassDebug : public HOClass {
public:
    std::vector<std::shared_ptr<platform::gpu2d::Sprite>> itemDisplayUIAr2;
    std::vector<std::shared_ptr<HOObjects>> itemUIAr2;
    std::shared_ptr<HOObjects> HOItem2;
    int32_t itemDebugCount = 0;

    void Kill() override;
    void init(std::shared_ptr<pugi::xml_document> file) override;
    void initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                       int32_t gameMode) override;
    void setListedItems() override;
    void touchHOObjects(platform::gpu2d::TouchEvent& event) override;
    void tweenFoundItem(int32_t targetIdx, int32_t UIidx, int32_t step) override;
    void revealItem() override;
    void setDisplayedItems() override;
    void removeItem(int32_t _targetIdx, int32_t UIidx) override;

    // Entries in the walk of scene files: sets A and B scene by scene, then set C.
    static int32_t walkLength();
    // The name entry text: the first "_QUOTE_" as an apostrophe, the first
    // letter and the letter after the first blank in upper case.
    static std::string nameText(const std::string& name);

private:
    void placeRow(int32_t k, float x0, float x1, float x2);
    // The level screen moves on to the next scene file; after the last one
    // the walk ends on the title screen.
    void nextScene();
};

}  // namespace title
