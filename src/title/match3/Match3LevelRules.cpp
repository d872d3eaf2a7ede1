/*
 * Turns the level counter into the numbers of a level with whole-number formulas, and draws its
 * tile kinds and targets. Nothing is kept between calls: chance comes in through the draw
 * function, and results go back by value or through the caller's vectors. drawTargets also reads
 * the old contents of targetType, so the caller must keep that list from level to level.
 */
#include "title/match3/Match3LevelRules.h"

#include <algorithm>

#include "title/core/TitleProfile.h"
#include "title/save/TSaveGame.h"

namespace title {

Match3LevelRules::Parameters Match3LevelRules::levelParameters(int32_t level) {
    const int32_t L = std::clamp(level, 0, TSaveGame::kMaxLevel);
    Parameters p;
    p.totalMoveLeft = moveBudget(L);
    // Whole-number division makes the values change in steps. L = 9 gives 40 moves, 60 + 10 x 4 =
    // 100 items, a chance of 42 and a minimum target of 3.
    p.totalItems = std::min(60 + 10 * (L / 2), 150);
    p.maxChance = std::max(60 - 2 * L, kMinMaxChance);
    p.minTarget = std::min(1 + L / 4, 4);
    p.totalMoves = p.totalMoveLeft;
    return p;
}

int32_t Match3LevelRules::moveBudget(int32_t level) {
    const int32_t L = std::clamp(level, 0, TSaveGame::kMaxLevel);
    return 35 + 5 * (L / 5);
}

std::vector<int32_t> Match3LevelRules::drawPalette(const TitleProfile& profile, const Draw& draw) {
    std::vector<int32_t> palette;
    palette.reserve(profile.match3Palette.size());
    // An entry whose bounds are equal gives its low value without a draw.
    for (const auto& [low, high] : profile.match3Palette)
        palette.push_back(low < high ? draw(low, high) : low);
    return palette;
}

void Match3LevelRules::drawTargets(int32_t totalItems, int32_t minTarget, const std::vector<int32_t>& palette,
                                   const Draw& draw, std::vector<int32_t>& targetType,
                                   std::vector<int32_t>& targetTotal, std::vector<int32_t>& targetCurrent,
                                   std::vector<bool>& targetFulfilled) {
    targetType.resize(kTargets, 0);
    targetTotal.resize(kTargets, 0);
    targetCurrent.resize(kTargets, 0);
    targetFulfilled.resize(kTargets, false);
    // Looks through the whole list, which still holds old kinds in the slots not yet reached. Slot
    // 0 thus avoids its own last kind too, and on a fresh list kind 0 is excluded.
    const auto excluded = [&](int32_t kind) {
        return std::find(targetType.begin(), targetType.end(), kind) != targetType.end();
    };
    int32_t rest = totalItems;
    for (int32_t slot = 0; slot < kTargets; ++slot) {
        const auto s = static_cast<size_t>(slot);
        targetCurrent[s] = 0;
        targetFulfilled[s] = false;
        const int32_t share = rest / 20;
        // The share may fall below minTarget, hence the min and max. With 100 items and minTarget
        // 3, slot 0 draws 3 to 5, say 4, and takes 40; of the 60 left, slot 1 must draw 3 and
        // takes 30; the last slot gets the remaining 30.
        int32_t amount = 10 * draw(std::min(minTarget, share), std::max(minTarget, share));
        if (slot == kTargets - 1) amount = rest;
        rest -= amount;
        targetTotal[s] = amount;

        if (palette.empty()) {
            targetType[s] = 0;
            continue;
        }
        const int32_t last = static_cast<int32_t>(palette.size()) - 1;
        // When the list excludes every palette kind, no redraw could succeed; the first draw is
        // then kept, and the loop below does not run forever.
        const bool anyAllowed = std::any_of(palette.begin(), palette.end(), [&](int32_t k) { return !excluded(k); });
        int32_t kind = palette[static_cast<size_t>(std::clamp(draw(0, last), 0, last))];
        // Redraw only while some palette kind is still allowed.
        while (anyAllowed && excluded(kind)) kind = palette[static_cast<size_t>(std::clamp(draw(0, last), 0, last))];
        targetType[s] = kind;
    }
}

}  // namespace title
