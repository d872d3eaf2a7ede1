#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace title {

struct TitleProfile;

// The numbers of one match-3 level, all derived from the player's match-3
// level counter L, and the draws of its palette and targets.
class Match3LevelRules {
public:
    // Draws a whole number from min to max inclusive.
    using Draw = std::function<int32_t(int32_t min, int32_t max)>;

    static constexpr int32_t kTargets = 3;
    // Refill chance of a target kind, in per cent, never below this.
    static constexpr int32_t kMinMaxChance = 25;

    struct Parameters {
        int32_t totalMoveLeft = 0;
        int32_t totalItems = 0;
        int32_t maxChance = 0;
        int32_t minTarget = 0;
        int32_t totalMoves = 0;
    };

    // Moves 35 + 5 floor(L / 5); items 60 + 10 floor(L / 2) up to 150;
    // minimum target 1 + floor(L / 4) up to 4; chance 60 - 2 L, at least 25.
    // A negative L counts as 0, one above TSaveGame::kMaxLevel as that.
    static Parameters levelParameters(int32_t level);
    // The move budget G of the gauge: the starting moves of the level.
    static int32_t moveBudget(int32_t level);

    // Six kinds, entry by entry from the title's palette ranges.
    static std::vector<int32_t> drawPalette(const TitleProfile& profile, const Draw& draw);

    // The three targets of a new level. targetType comes in holding the kinds
    // of the previous visit: a slot's kind differs from every kind the list
    // holds when it is drawn. Amounts are multiples of 10 summing to
    // totalItems; the last slot takes what is left.
    static void drawTargets(int32_t totalItems, int32_t minTarget, const std::vector<int32_t>& palette,
                            const Draw& draw, std::vector<int32_t>& targetType, std::vector<int32_t>& targetTotal,
                            std::vector<int32_t>& targetCurrent, std::vector<bool>& targetFulfilled);

    Match3LevelRules() = delete;
};

}  // namespace title
