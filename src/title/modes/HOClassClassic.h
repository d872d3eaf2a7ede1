#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "title/modes/HOClass.h"

namespace title {

// The classic mode: the items to find come from the classic pool; a bonus
// level shows one entry at a time in a single spot; the anagram list shows
// each name scrambled word by word when it comes on show.
class HOClassClassic : public HOClass {
public:
    void initHOItems(int32_t selectedDuzo, int32_t itemCount,
                     std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) override;
    void setListedItems() override;
    void setDisplayedItems() override;
    void addScore() override;

    // Shows the first entry not yet found in the bonus spot.
    void setBonusLevelItem();
    // Refills an empty classic pool with the findable items this level
    // has not listed.
    void setUnusedIfEmpty();

    // The anagram of a name entry's text: lower case, each word scrambled
    // and different from the word, except a word whose characters are all
    // alike, which no rearrangement can change and so stays as it is.
    static std::string scramble(const std::string& text);
    // One word scrambled under variant v (1 inner letters, 2 after the
    // first two, 3 before the last two, 4 or a word of four letters or
    // fewer: all letters).
    static std::string scrambleWord(const std::string& word, int32_t variant);

private:
    bool onBonusLevel() const;
    void showEntry(int32_t entry, int32_t place, bool bonus, bool names);
};

}  // namespace title
