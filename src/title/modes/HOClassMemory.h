#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu2d/Point.h"
#include "title/modes/HOClass.h"

namespace title {

// The memory mode: the list is shown once, as a grid over the memorize
// window, then hidden for good; only a found counter stays in the HUD.
class HOClassMemory : public HOClass {
public:
    std::shared_ptr<ExtendTextField> itemsFoundText;

    void Kill() override;
    void initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                       int32_t gameMode) override;
    void setListedItems() override;
    void setDisplayedItems() override;
    void reload() override;

    // true: lays the list out as the memorize grid above the window;
    // false: hides every entry at the counter for the rest of the level.
    void setMemoryList(bool show);
    // Moves every entry below the canvas, behind the memory help.
    void moveDisplayItems();

    // The counter text of the running title.
    static std::string counterText(int32_t found, int32_t max);
    // The found counter of the running title at its place, font size
    // `size` (0: the memory mode's), added on top of the main layer.
    static std::shared_ptr<ExtendTextField> makeCounter(fenlow::Global* global, float size);
    // Centre of the picture at column c, row r of the grid of n pictures.
    static platform::gpu2d::Point pictureGridPlace(int32_t n, int32_t c, int32_t r);
    // Columns of the picture grid of n.
    static int32_t pictureGridColumns(int32_t n);
    // Place of name k of n in the name grid.
    static platform::gpu2d::Point nameGridPlace(int32_t n, int32_t k);

private:
    void raise(platform::gpu2d::DisplayObject& entry) const;
};

}  // namespace title
