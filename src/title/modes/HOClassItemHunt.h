#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "title/modes/HOClass.h"

namespace title {

// The item hunt: the first findable items of a scene share a category and
// are all on show at once; the find-list area shows a heading with the
// category and the count found so far in place of the entries.
class HOClassItemHunt : public HOClass {
public:
    std::vector<std::string> sceneCategories;
    std::shared_ptr<ExtendTextField> itemsFoundText;
    std::shared_ptr<pugi::xml_document> languageXML;

    void Kill() override;
    void initHOItems(int32_t selectedDuzo, int32_t itemCount,
                     std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) override;
    void initUIObjects(std::shared_ptr<platform::gpu2d::TextureAtlas> atlas, int32_t listMode,
                       int32_t gameMode) override;
    void setListedItems() override;
    void setDisplayedItems() override;
    void reload() override;

    // "Find " + category, a line break, the count found "  OF  " the count to find.
    std::string headingText() const;

private:
    void loadCategories();
};

}  // namespace title
