/*
 * Picks the items to find from a shared pool or a save, places their entries on show and scores
 * the finds. initHOItems must run before any entry is placed, because it makes the list the
 * entries come from. setListedItems does the opening placement; setDisplayedItems later fills free
 * places through showEntry, which also scrambles a name in the anagram mode. The pool is static in
 * TGlobalClass, so on bonus levels outside arcade mode its leftovers carry over from level to
 * level.
 */
#include "title/modes/HOClassClassic.h"

#include <algorithm>
#include <cctype>

#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/runtime/Trace.h"
#include "title/core/ConstClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/HOObjects.h"
#include "title/save/ScoreManager.h"
#include "title/windows/ExtendTextField.h"

namespace title {

namespace {

constexpr float kBonusSpotX = 300.f;
// A word that keeps coming back unchanged gets a rotation, which always
// differs when not every character is alike.
constexpr int kMaxRedraws = 1000;


// An empty word counts as alike too, since all_of holds on an empty range and front() is then not
// called. scramble relies on this to pass over the empty words that two blanks in a row give.
bool allAlike(const std::string& word) {
    return std::all_of(word.begin(), word.end(), [&word](char c) { return c == word.front(); });
}

// Appends the characters of `part` in a uniform random order.
void shuffleInto(std::string& out, std::string part) {
    while (!part.empty()) {
        // The clamp keeps the index inside the remaining characters whatever RandomRange returns.
        const int32_t k = std::clamp(TGlobalClass::RandomRange(0, int32_t(part.size()) - 1), 0,
                                     int32_t(part.size()) - 1);
        out += part[size_t(k)];
        part.erase(size_t(k), 1);
    }
}

}  // namespace

bool HOClassClassic::onBonusLevel() const {
    const GameScreen* screen = gameScreen();
    return screen && screen->bonusLevel;
}

// --- item pick ------------------------------------------------------------------

void HOClassClassic::initHOItems(int32_t selectedDuzo, int32_t itemCount,
                                 std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) {
    listedItemAr = std::make_shared<std::vector<int32_t>>();
    loadedDuzo = selectedDuzo;
    // Both counts must be set before the pick, because drawFromPool lowers them when the pool runs
    // dry.
    maxItems = itemCount;
    totalItems = itemCount;
    buildSceneItems(atlas);

    if (!TGlobalClass::unusedItemArClassic) TGlobalClass::unusedItemArClassic = std::make_shared<std::vector<int32_t>>();
    IntList& pool = TGlobalClass::unusedItemArClassic;
    // Clearing makes the first draw refill from this scene. A bonus level outside arcade mode
    // keeps the leftovers instead.
    if (!onBonusLevel() || TGlobalClass::arcadeMode) pool->clear();

    // A pool from a save may name items this scene does not have.
    auto pick = [this, &pool](int32_t n) { drawFromPool(*pool, n, [this] { setUnusedIfEmpty(); }); };
    // A loaded game tops up a short list through pick. When the save holds nothing for this scene,
    // the full count is drawn as in a new game.
    if (!TGlobalClass::loadGame || !restoreSaved(pick)) pick(itemCount);
    setHitRules();
}

void HOClassClassic::setUnusedIfEmpty() {
    IntList& pool = TGlobalClass::unusedItemArClassic;
    if (!pool) pool = std::make_shared<std::vector<int32_t>>();
    if (!pool->empty()) return;
    // Listed items are left out so that a refill in the middle of a draw cannot offer them again.
    // When all are listed the pool stays empty, which ends the draw.
    for (int32_t idx : itemAsNormal)
        if (validItem(idx) && !itemHOAr[size_t(idx)]->listed) pool->push_back(idx);
}

// --- the find list --------------------------------------------------------------

void HOClassClassic::setListedItems() {
    if (onBonusLevel())
        setBonusLevelItem();
    else
        setDisplayedItems();
}

void HOClassClassic::setBonusLevelItem() {
    const bool names = namesListed();
    const float top = listedItemsPlace ? listedItemsPlace->y() : TitleProfile::current().findListY;
    if (names) {
        for (size_t e = 0; e < itemTextUIAr.size(); ++e) {
            ExtendTextField& text = *itemTextUIAr[e];
            if (text.itemIsFound) continue;
            text.setX(kBonusSpotX);
            text.setY(top + 50.f);
            text.aktif = true;
            text.placeNumber = int32_t(e);
            return;
        }
    } else {
        for (size_t e = 0; e < itemUIAr.size(); ++e) {
            HOObjects& picture = *itemUIAr[e];
            if (picture.itemIsFound) continue;
            picture.display->setX(kBonusSpotX);
            picture.display->setY(top + 50.f);
            picture.displayed = true;
            picture.placeNumber = int32_t(e);
            return;
        }
    }
}

void HOClassClassic::setDisplayedItems() {
    const bool names = namesListed();
    const bool bonus = onBonusLevel();
    const size_t count = names ? itemTextUIAr.size() : itemUIAr.size();
    const int32_t places = bonus ? 1 : int32_t(MAX_DISPLAYED_ITEMS);
    for (int32_t place = 0; place < places; ++place) {
        if (occupiedPlace[size_t(place)]) continue;
        // A free place takes the first entry neither found nor shown: with places 0 and 2
        // occupied, only place 1 is filled. The entry has to be marked as shown before the next
        // place is tried, or it would be taken twice.
        for (size_t e = 0; e < count; ++e) {
            const bool found = names ? itemTextUIAr[e]->itemIsFound : itemUIAr[e]->itemIsFound;
            const bool shown = names ? itemTextUIAr[e]->aktif : itemUIAr[e]->displayed;
            if (found || shown) continue;
            showEntry(int32_t(e), place, bonus, names);
            break;
        }
    }
}

void HOClassClassic::showEntry(int32_t entry, int32_t place, bool bonus, bool names) {
    if (!bonus) {
        placeEntry(entry, place, names);
    } else {
        const float top = listedItemsPlace ? listedItemsPlace->y() : TitleProfile::current().findListY;
        std::shared_ptr<platform::gpu2d::DisplayObject> shown = entryDisplay(entry, names);
        shown->setX(kBonusSpotX);
        shown->setY(top + 50.f);
        if (names) {
            itemTextUIAr[size_t(entry)]->aktif = true;
            itemTextUIAr[size_t(entry)]->placeNumber = place;
        } else {
            itemUIAr[size_t(entry)]->displayed = true;
            itemUIAr[size_t(entry)]->placeNumber = place;
        }
        occupiedPlace[size_t(place)] = true;
    }
    if (names && TGlobalClass::HOMode == ConstClass::WORDANAGRAM_MODE) {
        ExtendTextField& text = *itemTextUIAr[size_t(entry)];
        text.setText(scramble(text.text()));
    }
}

// --- anagrams -----------------------------------------------------------------------

std::string HOClassClassic::scrambleWord(const std::string& word, int32_t variant) {
    std::string out;
    const size_t n = word.size();
    // From five letters on, the fixed parts leave at least three letters to shuffle. For "apple",
    // variant 1 shuffles "ppl", variant 2 "ple" and variant 3 "app". The result may equal the
    // word, so the caller has to compare.
    if (n <= 4 || variant == 4) {
        shuffleInto(out, word);
    } else if (variant == 1) {
        out += word.front();
        shuffleInto(out, word.substr(1, n - 2));
        out += word.back();
    } else if (variant == 2) {
        out += word.substr(0, 2);
        shuffleInto(out, word.substr(2));
    } else {
        shuffleInto(out, word.substr(0, n - 2));
        out += word.substr(n - 2);
    }
    return out;
}

std::string HOClassClassic::scramble(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const int32_t variants = TitleProfile::current().anagramVariants;

    std::vector<std::string> words;
    size_t start = 0;
    for (size_t space = lower.find(' '); space != std::string::npos; space = lower.find(' ', start)) {
        words.push_back(lower.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(lower.substr(start));

    std::string out;
    for (size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w];
        std::string s = word;
        if (!allAlike(word)) {
            int tries = 0;
            // Some draws can never differ: variant 1 on "abbbc" shuffles only equal letters. The
            // variant is therefore drawn anew each time, and the loop gives up after kMaxRedraws
            // draws.
            do {
                s = scrambleWord(word, TGlobalClass::RandomRange(1, variants));
            } while (s == word && ++tries < kMaxRedraws);
            if (s == word) std::rotate(s.begin(), s.begin() + 1, s.end());
        }
        out += s;
        if (w + 1 < words.size()) out += ' ';
    }
    return out;
}

// --- score ------------------------------------------------------------------------------

void HOClassClassic::addScore() {
    const int32_t base = 100 * TGlobalClass::difficultyMultiplier;
    // With a multiplier of 2 and a dadarCount of 3, a bonus level outside arcade mode scores 200 *
    // 4 = 800. In the other branch a bonus level can only be an arcade one, which scores 200 + 100
    // = 300.
    if (onBonusLevel() && !TGlobalClass::arcadeMode)
        ScoreManager::updateScore(base * (1 + dadarCount));
    else
        ScoreManager::updateScore(base + (onBonusLevel() ? 100 : 0));
}

}  // namespace title
