/*
 * Checks the match-3 level rules: the parameters that follow from a level number, the palette
 * drawn from a title's ranges, and the kinds and amounts of the three targets. The rules take
 * their random source as an argument. Most tests pass draw() after seeding title::Random, so a
 * failing seed can be repeated, and one passes a script to fix the exact order of draws. The three
 * target lists are changed in place, and the kinds they hold on entry influence the new draw.
 */
#include <gtest/gtest.h>

#include <set>

#include "Match3TestBoard.h"
#include "fenlow/maxCrypto.h"
#include "title/core/Random.h"
#include "title/core/TitleProfile.h"
#include "title/match3/Match3LevelRules.h"
#include "support/CaseName.h"

using title::Match3LevelRules;
using title::TitleId;
using title::TitleProfile;

namespace {

// The rules treat both bounds as inclusive: an index into six palette entries is asked for as (0,
// 5).
int32_t draw(int32_t a, int32_t b) { return fenlow::maxCrypto::getInstance().RandomRange(a, b); }

struct LevelCase {
    // minTarget counts in tens: 1 goes with a smallest amount of 10 in the target cases below, 4
    // with 40.
    int32_t level, moves, items, minTarget, maxChance;
};

class Match3LevelParametersTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Match3LevelParametersTest, FromTheMatch3Level) {
    const LevelCase& lc = GetParam();
    const auto p = Match3LevelRules::levelParameters(lc.level);
    EXPECT_EQ(p.totalMoveLeft, lc.moves);
    EXPECT_EQ(p.totalMoves, lc.moves);
    EXPECT_EQ(Match3LevelRules::moveBudget(lc.level), lc.moves);
    EXPECT_EQ(p.totalItems, lc.items);
    EXPECT_EQ(p.minTarget, lc.minTarget);
    EXPECT_EQ(p.maxChance, lc.maxChance);
}

// Moves start at 35 and gain 5 per five levels, items gain 10 per two levels up to 150, minTarget
// gains 1 per four levels up to 4, and maxChance loses 2 a level down to 25. Level 17 gives 35 +
// 15 = 50 moves, 60 + 80 = 140 items and 60 - 34 = 26. Level 9999 gives 35 + 5 * 1999 = 10030
// moves.
const LevelCase kLevels[] = {
    {0, 35, 60, 1, 60},    {1, 35, 60, 1, 58},    {2, 35, 70, 1, 56},   {3, 35, 70, 1, 54},
    {4, 35, 80, 2, 52},    {5, 40, 80, 2, 50},    {7, 40, 90, 2, 46},   {8, 40, 100, 3, 44},
    {9, 40, 100, 3, 42},   {10, 45, 110, 3, 40},  {11, 45, 110, 3, 38}, {12, 45, 120, 4, 36},
    {14, 45, 130, 4, 32},  {15, 50, 130, 4, 30},  {17, 50, 140, 4, 26}, {18, 50, 150, 4, 25},
    {19, 50, 150, 4, 25},  {20, 55, 150, 4, 25},  {24, 55, 150, 4, 25}, {25, 60, 150, 4, 25},
    {-3, 35, 60, 1, 60},  // a damaged counter counts as 0
    {9999, 10030, 150, 4, 25}, {2147483647, 10030, 150, 4, 25},  // and a huge one as the highest stored
};

INSTANTIATE_TEST_SUITE_P(Table, Match3LevelParametersTest, ::testing::ValuesIn(kLevels),
    [](const ::testing::TestParamInfo<LevelCase>& info) {
        const auto& c = info.param;
        return caseName("level", c.level);
    });

TEST(Match3PaletteTest, EntriesComeFromTheTitleRanges) {
    struct Want {
        TitleId title;
        std::vector<std::set<int32_t>> entries;
    };
    const Want wants[] = {
        {TitleId::Selvane, {{1, 2}, {3, 4}, {5}, {6}, {7}, {8}}},
        {TitleId::Orrick, {{1, 2}, {3, 4}, {5}, {6}, {7}, {8}}},
        {TitleId::Caldrin, {{1, 2, 3, 4}, {5, 6}, {7, 8}, {9, 10}, {11}, {12}}},
    };
    for (const Want& w : wants) {
        // One set per palette position, gathered over 60 seeds. Comparing whole sets catches a
        // kind from outside the range as well as one that is never drawn.
        std::vector<std::set<int32_t>> seen(6);
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            title::Random::seed(seed);
            const auto palette = Match3LevelRules::drawPalette(TitleProfile::of(w.title), draw);
            ASSERT_EQ(palette.size(), 6u);
            for (size_t i = 0; i < 6; ++i) seen[i].insert(palette[i]);
        }
        EXPECT_EQ(seen, w.entries) << int(w.title);
    }
}

struct TargetCase {
    int32_t level;
    std::array<std::pair<int32_t, int32_t>, 3> ranges;
};

class Match3TargetAmountTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(Match3TargetAmountTest, AmountsStayInTheirRangesAndSumToTheItems) {
    const TargetCase& tc = GetParam();
    const auto p = Match3LevelRules::levelParameters(tc.level);
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        title::Random::seed(seed);
        // The lists start with stale progress, 5 collected and done set, to show that a draw
        // clears both. Type 0 stands for no previous kind.
        std::vector<int32_t> type(3, 0), total(3, 0), current = {5, 5, 5};
        std::vector<bool> done = {true, true, true};
        Match3LevelRules::drawTargets(p.totalItems, p.minTarget, {1, 3, 5, 6, 7, 8}, draw, type, total, current,
                                      done);
        EXPECT_EQ(total[0] + total[1] + total[2], p.totalItems);
        for (size_t s = 0; s < 3; ++s) {
            EXPECT_EQ(total[s] % 10, 0);
            EXPECT_GE(total[s], tc.ranges[s].first) << "slot " << s << " seed " << seed;
            EXPECT_LE(total[s], tc.ranges[s].second) << "slot " << s << " seed " << seed;
            EXPECT_EQ(current[s], 0);
            EXPECT_FALSE(done[s]);
        }
        EXPECT_EQ(std::set<int32_t>(type.begin(), type.end()).size(), 3u);
    }
}

// The slots share one total, which limits them all: with 150 items and at least 40 in each, no
// slot can pass 150 - 40 - 40 = 70.
INSTANTIATE_TEST_SUITE_P(Table, Match3TargetAmountTest,
                         ::testing::Values(TargetCase{0, {{{10, 30}, {10, 20}, {20, 40}}}},
                                           TargetCase{18, {{{40, 70}, {40, 50}, {40, 70}}}},
                                           TargetCase{25, {{{40, 70}, {40, 50}, {40, 70}}}}),
    [](const ::testing::TestParamInfo<TargetCase>& info) {
        const auto& c = info.param;
        return caseName("level", c.level);
    });

TEST(Match3TargetKindTest, EachSlotAvoidsTheKindsTheListHoldsWhenItIsDrawn) {
    // Previous visit: kinds 1, 2, 3. Index draws (0..5) come from the script;
    // amount draws take their lower bound.
    match3test::ScriptedDraw scripted;
    const std::vector<int32_t> palette = {1, 2, 3, 4, 5, 6};
    std::vector<int32_t> type = {1, 2, 3}, total(3), current(3);
    std::vector<bool> done(3);
    auto d = [&](int32_t a, int32_t b) {
        // Index draws are told apart by their bounds alone, which works only while the palette has
        // six entries.
        if (a == 0 && b == 5) return scripted(a, b);
        return a;
    };
    // Slot 0: 1, 2, 3 are refused, 4 taken. Slot 1: 4 (slot 0 now), 2, 3
    // refused, 1 taken. Slot 2: 3 (its own previous), 1, 4 refused, 5 taken.
    scripted.script = {0, 1, 2, 3, 3, 1, 2, 0, 2, 0, 3, 4};
    Match3LevelRules::drawTargets(60, 1, palette, d, type, total, current, done);
    EXPECT_EQ(type, (std::vector<int32_t>{4, 1, 5}));
    // An empty script means that exactly twelve index draws were made, four for each slot.
    EXPECT_TRUE(scripted.script.empty());
}

TEST(Match3TargetKindTest, FirstVisitOnlyKeepsTheSlotsApart) {
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        title::Random::seed(seed);
        // Zeros match no palette kind, so here a slot can be refused only a kind that an earlier
        // slot has just taken.
        std::vector<int32_t> type = {0, 0, 0}, total(3), current(3);
        std::vector<bool> done(3);
        const std::vector<int32_t> palette = {2, 4, 5, 6, 7, 8};
        Match3LevelRules::drawTargets(60, 1, palette, draw, type, total, current, done);
        EXPECT_EQ(std::set<int32_t>(type.begin(), type.end()).size(), 3u);
        for (int32_t k : type) EXPECT_NE(std::find(palette.begin(), palette.end(), k), palette.end());
    }
}

TEST(Match3TargetKindTest, LaterVisitsAvoidThePreviousKinds) {
    const std::vector<int32_t> palette = {1, 3, 5, 6, 7, 8};
    std::vector<int32_t> type = {0, 0, 0}, total(3), current(3);
    std::vector<bool> done(3);
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        title::Random::seed(seed);
        // The checks shrink from three to one because slots are overwritten in order. When slot 1
        // draws, previous[0] is already gone from the list and may be taken again; when slot 2
        // draws, only previous[2] is left of the old kinds.
        const std::vector<int32_t> previous = type;
        Match3LevelRules::drawTargets(60, 1, palette, draw, type, total, current, done);
        EXPECT_NE(type[0], previous[0]);
        EXPECT_NE(type[0], previous[1]);
        EXPECT_NE(type[0], previous[2]);
        EXPECT_NE(type[1], previous[1]);
        EXPECT_NE(type[1], previous[2]);
        EXPECT_NE(type[2], previous[2]);
        EXPECT_EQ(std::set<int32_t>(type.begin(), type.end()).size(), 3u);
    }
}

TEST(Match3TargetKindTest, PaletteWithNoAllowedKindEndsTheDraw) {
    // A damaged palette of one kind must not redraw for ever.
    std::vector<int32_t> type = {4, 0, 0}, total(3), current(3);
    std::vector<bool> done(3);
    title::Random::seed(1);
    Match3LevelRules::drawTargets(60, 1, {4, 4, 4, 4, 4, 4}, draw, type, total, current, done);
    EXPECT_EQ(type, (std::vector<int32_t>{4, 4, 4}));
}

}  // namespace
