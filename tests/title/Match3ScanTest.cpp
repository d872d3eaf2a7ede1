/*
 * Pins down the line scan, the possible-move search and the shuffle of an 8 by 8 board. Each test
 * starts from a freshly built filler board that holds neither a line nor a move, writes a few
 * kinds or busy flags into it, and then calls the static Match3Scan functions. Results are
 * compared as cell numbers, where column c and row r give c * 8 + r, so a step to the right adds 8
 * and a step down adds 1. Two tables feed the parameterised tests, one for finished lines and one
 * for moves that would complete a line.
 */
#include <gtest/gtest.h>

#include <set>

#include "Match3TestBoard.h"
#include "fenlow/maxCrypto.h"
#include "title/core/Random.h"
#include "title/core/TitleProfile.h"
#include "title/match3/Match3Scan.h"
#include "support/CaseName.h"

using title::Match3Board;
using title::Match3Object;
using title::Match3Scan;

namespace {

class Match3ScanTest : public ::testing::Test {
protected:
    void SetUp() override { match3test::build(board); }
    Match3Board board;
    // The result of tileAt is dereferenced unchecked, so c and r must both lie in 0 to 7.
    Match3Object& at(int c, int r) { return *board.tileAt(c, r); }
    int idx(int c, int r) { return c * 8 + r; }
};

// Rows of the top of the board; the rest keeps kinds that make nothing.
struct RunCase {
    // Becomes the suffix of the test name, so it must be unique in the table and hold only letters
    // and digits.
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> busy;  // falling tiles (c, r)
    Match3Scan::LineList lines;             // as cells c * 8 + r
    std::vector<std::pair<std::pair<int, int>, int>> values;  // cell -> collect value
};

class Match3RunScanTest : public Match3ScanTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(Match3RunScanTest, Lines) {
    const RunCase& rc = GetParam();
    match3test::setKinds(board, rc.rows);
    // The flags go in after the kinds and before the scan, because a falling tile cuts a line even
    // when its kind fits.
    for (auto [c, r] : rc.busy) at(c, r).isDropping = true;
    EXPECT_EQ(Match3Scan::lookForMatches(board), rc.lines);
    for (const auto& [cell, value] : rc.values) EXPECT_EQ(at(cell.first, cell.second).value, value);
}

// Expected lines are in scan order: rows come before columns, so the cross gives row 1 as 1, 9, 17
// and then column 1 as 8, 9, 10, with cell 9 in both. The value sits on the first cell of a line
// and is its length minus 2 up to five tiles, while the full row of eight gives 4. In
// FallingTileCutsTheLine column 3 is falling, so columns 0 to 2 remain and the A in column 4
// stands alone.
const RunCase kRuns[] = {
    {"WholeRowOfOneKind", {"AAAAAAAA"}, {}, {{0, 8, 16, 24, 32, 40, 48, 56}}, {{{0, 0}, 4}, {{1, 0}, 1}}},
    {"TwoLinesInARow", {"AAABAAAC"}, {}, {{0, 8, 16}, {32, 40, 48}}, {{{0, 0}, 1}, {{4, 0}, 1}}},
    {"FallingTileCutsTheLine", {"AAAAA..."}, {{3, 0}}, {{0, 8, 16}}, {{{0, 0}, 1}}},
    {"LineOfFourValueTwo", {"BAAAAB.."}, {}, {{8, 16, 24, 32}}, {{{1, 0}, 2}}},
    {"LineOfFiveValueThree", {".", "AAAAAB.."}, {}, {{1, 9, 17, 25, 33}}, {{{0, 1}, 3}}},
    {"LineAtTheRightEdge", {"BCDEFAAA"}, {}, {{40, 48, 56}}, {}},
    {"ColumnLine", {"A", "A", "A", "A"}, {}, {{0, 1, 2, 3}}, {{{0, 0}, 2}}},
    {"CrossingRowLineFirst", {".A.", "AAA", ".A."}, {}, {{1, 9, 17}, {8, 9, 10}}, {}},
    {"LShape", {"A..", "A..", "AAA"}, {}, {{2, 10, 18}, {0, 1, 2}}, {}},
    {"NoLine", {"AABAAB", "BBAB"}, {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, Match3RunScanTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Match3ScanTest, RunFromANonIdleStartLeavesItOut) {
    match3test::setKinds(board, {"AAAA"});
    at(0, 0).onTween = true;
    // The busy start tile, cell 0, is missing from the run, yet its kind is still followed to
    // columns 1, 2 and 3, which are cells 8, 16 and 24.
    EXPECT_EQ(Match3Scan::getMatchHoriz(board, 0, 0), (Match3Scan::Run{8, 16, 24}));
    // The scan never starts at a busy tile; it finds the line from column 1.
    EXPECT_EQ(Match3Scan::lookForMatches(board), (Match3Scan::LineList{{8, 16, 24}}));
}

// One pattern and one mover: the kind K at (3, 3), its partner, and one
// mover; `target` is the cell the mover's tile is swapped into.
struct MoveCase {
    int pattern;
    // Offset from (3, 3), not a board position; the same holds for the target.
    std::pair<int, int> mover;
    std::pair<int, int> target;
};

class Match3PossibleMoveTest : public Match3ScanTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Match3PossibleMoveTest, PatternFindsTheMoveAndTheMoveMakesALine) {
    const MoveCase& mc = GetParam();
    constexpr int c = 3, r = 3, K = 1;
    const auto& p = Match3Scan::patterns()[size_t(mc.pattern)];
    // Stops a table row whose mover does not belong to its pattern before it can place tiles that
    // prove nothing.
    ASSERT_TRUE(std::find(p.movers.begin(), p.movers.end(), mc.mover) != p.movers.end());
    at(c, r).type = K;
    at(c + p.partners[0].first, r + p.partners[0].second).type = K;
    at(c + mc.mover.first, r + mc.mover.second).type = K;

    // The three tiles must not form a line yet, or the check after the swap would pass without the
    // move.
    EXPECT_TRUE(Match3Scan::lookForMatches(board).empty());
    ASSERT_TRUE(Match3Scan::lookForPossibles(board));
    auto hit = Match3Scan::findPossible(board);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->pattern, mc.pattern);
    EXPECT_TRUE(Match3Scan::matchPattern(board, c, r, p.partners, p.movers));

    // The swap the pattern stands for: mover and target are neighbours, and
    // exchanging their kinds makes a line.
    const int mc0 = c + mc.mover.first, mr0 = r + mc.mover.second;
    const int tc = c + mc.target.first, tr = r + mc.target.second;
    EXPECT_EQ(std::abs(mc0 - tc) + std::abs(mr0 - tr), 1);
    // Only the kinds change places; the tile objects and their numbers stay where they are.
    std::swap(at(mc0, mr0).type, at(tc, tr).type);
    EXPECT_FALSE(Match3Scan::lookForMatches(board).empty());
}

// In the first row, pattern 0 pairs (3, 3) with its right neighbour (4, 3). The mover at (1, 3)
// goes to (2, 3), and columns 2 to 4 form a line. Patterns 0 and 2 extend a touching pair at
// either end, while 1 and 3 fill the gap between two tiles.
const MoveCase kMoves[] = {
    {0, {-2, 0}, {-1, 0}}, {0, {-1, -1}, {-1, 0}}, {0, {-1, 1}, {-1, 0}},
    {0, {2, -1}, {2, 0}},  {0, {2, 1}, {2, 0}},    {0, {3, 0}, {2, 0}},
    {1, {1, -1}, {1, 0}},  {1, {1, 1}, {1, 0}},
    {2, {0, -2}, {0, -1}}, {2, {-1, -1}, {0, -1}}, {2, {1, -1}, {0, -1}},
    {2, {-1, 2}, {0, 2}},  {2, {1, 2}, {0, 2}},    {2, {0, 3}, {0, 2}},
    {3, {-1, 1}, {0, 1}},  {3, {1, 1}, {0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Table, Match3PossibleMoveTest, ::testing::ValuesIn(kMoves),
    [](const ::testing::TestParamInfo<MoveCase>& info) {
        const auto& c = info.param;
        return caseName("pattern", c.pattern, "mover", c.mover.first, c.mover.second, "target", c.target.first, c.target.second);
    });

TEST_F(Match3ScanTest, FillerBoardHasNoLineAndNoMove) {
    EXPECT_TRUE(Match3Scan::lookForMatches(board).empty());
    EXPECT_FALSE(Match3Scan::lookForPossibles(board));
}

TEST_F(Match3ScanTest, PairAtTheRightEdgeIsCompletedOnlyFromTheLeft) {
    at(6, 4).type = 1;
    at(7, 4).type = 1;
    at(4, 3).type = 2;  // not the kind: nothing from the left yet
    EXPECT_FALSE(Match3Scan::lookForPossibles(board));
    // Seen from (6, 4) this is the mover at offset (-1, 1). The movers to the right of the pair
    // would need columns 8 and 9, which do not exist.
    at(5, 5).type = 1;  // below the cell left of the pair
    auto hit = Match3Scan::findPossible(board);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->col, 6);
    EXPECT_EQ(hit->row, 4);
    EXPECT_EQ(hit->pattern, 0);
}

TEST_F(Match3ScanTest, OffBoardPartnerFailsAndOffBoardMoverDoesNotCount) {
    at(7, 0).type = 1;
    EXPECT_FALSE(Match3Scan::matchType(board, 8, 0, 1));
    EXPECT_FALSE(Match3Scan::matchType(board, 7, -1, 1));
    EXPECT_TRUE(Match3Scan::matchType(board, 7, 0, 1));
    const auto& p = Match3Scan::patterns()[0];
    // The partner of pattern 0 is one column to the right, here column 8, so the pattern fails
    // before a mover can matter.
    EXPECT_FALSE(Match3Scan::matchPattern(board, 7, 0, p.partners, p.movers));
}

TEST_F(Match3ScanTest, SearchComparesKindsOnlyNotFlags) {
    at(3, 4).type = 1;
    at(5, 4).type = 1;
    at(4, 3).type = 1;
    // A falling tile cuts a finished line, but the search for moves must still count it as the
    // mover.
    at(4, 3).isDropping = true;
    auto hit = Match3Scan::findPossible(board);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->col, 3);
    EXPECT_EQ(hit->row, 4);
    EXPECT_EQ(hit->pattern, 1);
}

TEST_F(Match3ScanTest, ShuffleDealsPaletteKindsAndKeepsPlacesAndNumbers) {
    const std::vector<int32_t> palette = {2, 4, 5, 6, 7, 8};
    std::swap(board.tileAr[1][1], board.tileAr[2][2]);  // numbers drift from cells
    int pictures = 0;
    title::Random::seed(7);
    Match3Scan::shuffleTile(
        board, palette, [](int32_t a, int32_t b) { return fenlow::maxCrypto::getInstance().RandomRange(a, b); },
        [&](Match3Object&) { ++pictures; });
    EXPECT_EQ(pictures, 64);
    std::set<int32_t> kinds;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            kinds.insert(at(c, r).type);
            EXPECT_NE(std::find(palette.begin(), palette.end(), at(c, r).type), palette.end());
        }
    EXPECT_GT(kinds.size(), 3u);
    // The swap put tile 2 * 8 + 2 = 18 into (1, 1) and tile 9 into (2, 2). The shuffle deals new
    // kinds without renumbering or moving anything, so tile 9 still lies at the height of row 1.
    EXPECT_EQ(at(1, 1).idx, 18);
    EXPECT_EQ(at(2, 2).idx, 9);
    EXPECT_FLOAT_EQ(at(2, 2).y(), board.restY(1));
}

}  // namespace
