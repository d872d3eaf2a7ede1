/*
 * Checks that dealing fills a board with no ready-made line and at least one possible move, for
 * each title and over many seeds. Each test seeds the generator, builds a board and passes draw to
 * the dealing code, then inspects the result with the scan functions or by walking the tiles.
 * Seeding has to come before the first draw, or a failing board could not be reproduced from its
 * seed.
 */
#include <gtest/gtest.h>

#include "Match3TestBoard.h"
#include "fenlow/maxCrypto.h"
#include "title/core/Random.h"
#include "title/core/TitleProfile.h"
#include "title/match3/Match3LevelRules.h"
#include "title/match3/Match3Scan.h"
#include "TitleName.h"
#include "support/CaseName.h"

using title::Match3Board;
using title::Match3LevelRules;
using title::Match3Scan;
using title::TitleId;
using title::TitleProfile;

namespace {

// Adapts the singleton's member function to the plain callable that drawPalette and dealPlayable
// take. The tests count on title::Random::seed deciding what it returns.
int32_t draw(int32_t a, int32_t b) { return fenlow::maxCrypto::getInstance().RandomRange(a, b); }

class Match3DealTest : public ::testing::TestWithParam<TitleId> {};

TEST_P(Match3DealTest, SeededDealsHaveNoLineAndAMoveAndValuesOfOne) {
    const TitleProfile& profile = TitleProfile::of(GetParam());
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        title::Random::seed(seed);
        Match3Board board(Match3Board::geometryOf(profile));
        match3test::build(board);
        // Left over from an earlier scan.
        for (auto& column : board.tileAr)
            for (auto& t : column) t->value = 4;
        // Palette and deal draw from the same seeded sequence, so adding a draw in between would
        // change the board a seed produces.
        const auto palette = Match3LevelRules::drawPalette(profile, draw);
        ASSERT_EQ(palette.size(), 6u);
        const int32_t deals = Match3Scan::dealPlayable(board, palette, draw, nullptr);
        EXPECT_GE(deals, 1) << "seed " << seed;
        EXPECT_TRUE(Match3Scan::lookForMatches(board).empty()) << "seed " << seed;
        EXPECT_TRUE(Match3Scan::lookForPossibles(board)) << "seed " << seed;
        for (auto& column : board.tileAr)
            for (auto& t : column) {
                // Every value was set to 4 above, so finding 1 shows that the deal resets it
                // rather than leaving it as it was.
                ASSERT_EQ(t->value, 1) << "seed " << seed;
                ASSERT_NE(std::find(palette.begin(), palette.end(), t->type), palette.end());
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, Match3DealTest,
                         ::testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
    [](const ::testing::TestParamInfo<TitleId>& info) {
        const auto& c = info.param;
        return caseName(titleName(c));
    });

// Kinds are listed column by column, so two lists are equal only if every cell matches. Seed 99 is
// dealt twice on separate boards, which shows that nothing carries over from the first run.
TEST(Match3DealEdgeTest, SameSeedSameBoard) {
    auto dealt = [](uint64_t seed) {
        title::Random::seed(seed);
        Match3Board board;
        match3test::build(board);
        Match3Scan::dealPlayable(board, {1, 3, 5, 6, 7, 8}, draw, nullptr);
        std::vector<int32_t> kinds;
        for (auto& column : board.tileAr)
            for (auto& t : column) kinds.push_back(t->type);
        return kinds;
    };
    EXPECT_EQ(dealt(99), dealt(99));
    EXPECT_NE(dealt(99), dealt(100));
}

TEST(Match3DealEdgeTest, PaletteOfFewerThanThreeKindsIsDealtOnce) {
    // A damaged palette must not keep the deal loop going for ever.
    Match3Board board;
    match3test::build(board);
    title::Random::seed(3);
    // 0 sets this case apart from a playable deal, which reports at least 1. The board is still
    // filled from the two kinds given, so callers get no empty cells.
    EXPECT_EQ(Match3Scan::dealPlayable(board, {1, 2}, draw, nullptr), 0);
    for (auto& column : board.tileAr)
        for (auto& t : column) EXPECT_TRUE(t->type == 1 || t->type == 2);
}

}  // namespace
