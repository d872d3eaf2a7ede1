/*
 * Checks how tiles fall on a match-3 board and how a column is reordered once tiles in it are
 * removed. Tests place a tile at a chosen height or mark it removed, then call affectAbove to
 * reorder the column and movePieces to advance the fall by one step. The two meet in a tile's row:
 * affectAbove raises it for the tiles above the gap, and that row's rest line is where movePieces
 * brings them to a stop. Rest lines depend on the title's geometry, so the fall table covers three
 * titles.
 */
#include <gtest/gtest.h>

#include "Match3TestBoard.h"
#include "title/core/TitleProfile.h"
#include "title/match3/Match3Board.h"

using title::Match3Board;
using title::Match3Object;
using title::TitleId;
using title::TitleProfile;

namespace {

constexpr double kGravity = 0.2;

// Steps the board until the tile stands at or below its rest line; returns
// how many steps moved it (0 if it never arrives within 200).
int framesToLand(Match3Board& board, Match3Object& tile) {
    for (int n = 1; n <= 200; ++n) {
        board.movePieces(kGravity);
        if (tile.y() >= board.restY(tile.row)) return n;
    }
    return 0;
}

struct FallCase {
    TitleId title;
    const char* name;
    float startY;    // < 0: rest y of startRow
    // Used only when startY is negative; otherwise the start height comes from startY alone.
    int startRow;
    int toRow;
    double speed;
    // Counts the landing step as well, matching what framesToLand returns.
    int frames;
};

class Match3FallTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(Match3FallTest, FramesUntilTheTileRests) {
    const FallCase& fc = GetParam();
    Match3Board board(Match3Board::geometryOf(TitleProfile::of(fc.title)));
    match3test::build(board);
    // The tile is taken from its destination cell, so its row already names the target line. Only
    // its height is changed, and no reordering of the column is needed to set up a fall.
    Match3Object& tile = *board.tileAt(3, fc.toRow);
    tile.setY(fc.startY < 0 ? board.restY(fc.startRow) : fc.startY);
    tile.vy = fc.speed;
    EXPECT_EQ(framesToLand(board, tile), fc.frames);
    EXPECT_FALSE(tile.isDropping);
    EXPECT_GE(tile.y(), board.restY(fc.toRow));
    // 0.8 px is what gravity 0.2 adds to each step's travel (0.8, then 1.6 from rest), so a
    // landing may pass the line by up to that much. The extra 0.001 absorbs float rounding.
    EXPECT_LE(tile.y(), board.restY(fc.toRow) + 0.8f + 1e-3f);
}

// Equal drops may take different step counts because rest lines differ by title: two rows take 19
// steps for Selvane but 18 for Orrick. Refill cases start at 130 - 69 = 61 with speed 1.5, the
// others from standstill.
const FallCase kFalls[] = {
    {TitleId::Selvane, "SelvaneOneRow", -1, 0, 1, 0, 13},
    {TitleId::Orrick, "OrrickOneRow", -1, 0, 1, 0, 13},
    {TitleId::Caldrin, "CaldrinOneRow", -1, 0, 1, 0, 13},
    {TitleId::Selvane, "SelvaneTwoRows", -1, 0, 2, 0, 19},
    {TitleId::Orrick, "OrrickTwoRows", -1, 0, 2, 0, 18},
    {TitleId::Caldrin, "CaldrinTwoRows", -1, 0, 2, 0, 18},
    {TitleId::Selvane, "SelvaneSevenRows", -1, 0, 7, 0, 35},
    {TitleId::Orrick, "OrrickSevenRows", -1, 0, 7, 0, 34},
    {TitleId::Caldrin, "CaldrinSevenRows", -1, 0, 7, 0, 34},
    {TitleId::Selvane, "SelvaneRefillRow0", 130 - 69, 0, 0, 1.5, 15},
    {TitleId::Orrick, "OrrickRefillRow0", 130 - 69, 0, 0, 1.5, 16},
    {TitleId::Caldrin, "CaldrinRefillRow0", 130 - 69, 0, 0, 1.5, 15},
    {TitleId::Selvane, "SelvaneFirstBoardRow7", 200 + 50 * 7, 7, 7, 0, 18},
    {TitleId::Selvane, "SelvaneAfterSweepRow7", 80, 7, 7, 0, 39},
    {TitleId::Orrick, "OrrickAfterSweepRow7", 80, 7, 7, 0, 39},
    {TitleId::Caldrin, "CaldrinAfterSweepRow7", 80, 7, 7, 0, 38},
};

// gtest needs these names to be unique and without spaces or punctuation, so a new row in kFalls
// must follow suit.
INSTANTIATE_TEST_SUITE_P(Table, Match3FallTest, ::testing::ValuesIn(kFalls),
                         [](const auto& info) { return std::string(info.param.name); });

class Match3BoardTest : public ::testing::Test {
protected:
    void SetUp() override { match3test::build(board); }
    Match3Board board{Match3Board::geometryOf(TitleProfile::of(TitleId::Selvane))};
    // Looks up whichever tile occupies the cell now. A reference kept from before affectAbove
    // still follows the same tile, while a second call for that cell may give another one.
    Match3Object& at(int c, int r) { return *board.tileAt(c, r); }
};

TEST_F(Match3BoardTest, GeometryPerTitle) {
    Match3Board orrick(Match3Board::geometryOf(TitleProfile::of(TitleId::Orrick)));
    Match3Board caldrin(Match3Board::geometryOf(TitleProfile::of(TitleId::Caldrin)));
    EXPECT_FLOAT_EQ(board.columnX(7), 546.f);
    EXPECT_FLOAT_EQ(board.restY(7), 679.5f);
    EXPECT_FLOAT_EQ(orrick.columnX(7), 546.f);
    EXPECT_FLOAT_EQ(orrick.restY(7), 677.5f);
    EXPECT_FLOAT_EQ(caldrin.columnX(7), 539.5f);
    EXPECT_FLOAT_EQ(caldrin.restY(7), 643.f);
}

// Reaching the line and reporting standstill are separate steps: the second call still returns
// true because it moved the tile, and only the third returns false. The 0.4 px overshoot stays, so
// code comparing heights must accept y beyond the rest line.
TEST_F(Match3BoardTest, OvershootIsLeftBelowTheLineWithSpeedZero) {
    Match3Object& tile = at(2, 0);
    const float rest = board.restY(0);
    tile.setY(rest - 2.f);  // 0.8 then 1.6 more: passes the line by 0.4
    EXPECT_TRUE(board.movePieces(kGravity));
    EXPECT_TRUE(tile.isDropping);
    EXPECT_TRUE(board.movePieces(kGravity));
    EXPECT_NEAR(tile.y(), rest + 0.4f, 1e-3);
    EXPECT_FALSE(board.movePieces(kGravity));  // at or below its line: not moving
    EXPECT_EQ(tile.vy, 0);
    EXPECT_FALSE(tile.isDropping);
    EXPECT_NEAR(tile.y(), rest + 0.4f, 1e-3);
}

// Speed 1.5 covers exactly the 3 px left, so the tile is set on the line without gravity's extra
// travel. The overshoot case differs: there 0.8 px would not have covered the remaining 1.2.
TEST_F(Match3BoardTest, AStepThatWouldReachTheLineLandsExactlyOnIt) {
    Match3Object& tile = at(2, 0);
    const float rest = board.restY(0);
    tile.setY(rest - 3.f);
    tile.vy = 1.5;  // 3 px this step
    EXPECT_TRUE(board.movePieces(kGravity));
    EXPECT_FLOAT_EQ(tile.y(), rest);
    EXPECT_FALSE(tile.isDropping);
}

// The result of movePieces can't be worked out from isDropping alone: a swapping tile keeps the
// board busy with that flag unset.
TEST_F(Match3BoardTest, SwappingTileAboveItsLineCountsAsMovingButIsNotMarkedFalling) {
    Match3Object& tile = at(4, 4);
    tile.isSwapping = true;
    tile.setY(board.restY(4) - 30.f);
    EXPECT_TRUE(board.movePieces(kGravity));
    EXPECT_FALSE(tile.isDropping);
    EXPECT_GT(tile.y(), board.restY(4) - 30.f);
}

// A removed tile can wait far above its line without keeping a loop that runs until movePieces
// returns false from ending.
TEST_F(Match3BoardTest, RemovedTilesNeitherFallNorHoldTheBoard) {
    Match3Object& tile = at(1, 0);
    tile.removed = true;
    tile.setY(-100.f);
    EXPECT_FALSE(board.movePieces(kGravity));
    EXPECT_FLOAT_EQ(tile.y(), -100.f);
}

// Swapping the pointers leaves each tile with its old col and row; setIdx rewrites them from the
// cell. idx is col * 8 + row, so (3,5) gives 29 and (6,1) gives 49.
TEST_F(Match3BoardTest, SetIdxNumbersCellsColumnMajor) {
    std::swap(board.tileAr[3][5], board.tileAr[6][1]);
    board.setIdx();
    EXPECT_EQ(at(3, 5).idx, 29);
    EXPECT_EQ(at(3, 5).col, 3);
    EXPECT_EQ(at(3, 5).row, 5);
    EXPECT_EQ(at(6, 1).idx, 49);
    // A duplicate idx would leave some other slot unset, so 64 set slots prove the numbers 0 to 63
    // are each used once.
    std::vector<bool> seen(64, false);
    for (auto& column : board.tileAr)
        for (auto& t : column) seen[size_t(t->idx)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 64);
}

TEST_F(Match3BoardTest, RemovingTheLowestTileMovesTheSevenAboveDownOneRow) {
    // Tiles are remembered by address, which shows that the same objects change cells rather than
    // having their contents copied.
    std::vector<Match3Object*> before;
    for (int r = 0; r < 8; ++r) before.push_back(&at(5, r));
    Match3Object& bottom = at(5, 7);
    bottom.removed = true;
    board.affectAbove(bottom);
    EXPECT_EQ(&at(5, 0), &bottom);
    EXPECT_TRUE(bottom.removed);
    EXPECT_EQ(bottom.row, 7);  // its own row stays until refill or renumbering
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(&at(5, r + 1), before[size_t(r)]) << r;
        EXPECT_EQ(before[size_t(r)]->row, r + 1);
        EXPECT_TRUE(before[size_t(r)]->isDropping);
        EXPECT_FALSE(before[size_t(r)]->removed);
    }
}

// Each surviving tile drops by the number of removed tiles below it: t[0] and t[1] by two, t[3] by
// one, t[5] to t[7] by none.
TEST_F(Match3BoardTest, TwoRemovedTilesOfAColumnEndOnTopInTheirOrder) {
    std::vector<Match3Object*> t;
    for (int r = 0; r < 8; ++r) t.push_back(&at(2, r));
    t[2]->removed = true;
    t[4]->removed = true;
    // The removal pass visits a column top down.
    board.affectAbove(*t[2]);
    // The first call only rearranged rows 0 to 2, so t[4] is still in the cell its row names. It
    // then goes below t[2], not above it.
    board.affectAbove(*t[4]);
    const std::vector<Match3Object*> want = {t[2], t[4], t[0], t[1], t[3], t[5], t[6], t[7]};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(&at(2, r), want[size_t(r)]) << r;
    EXPECT_EQ(t[0]->row, 2);
    EXPECT_EQ(t[1]->row, 3);
    EXPECT_EQ(t[3]->row, 4);
    EXPECT_EQ(t[5]->row, 5);
}

// After the first pass the column reads t6, t0 to t5, t7. Removing t5 from row 6 must shift t0 to
// t4 but leave t6 on top, giving t6, t5, t0 to t4, t7.
TEST_F(Match3BoardTest, NewRemovedTilesStackUnderThoseOfAnEarlierPass) {
    std::vector<Match3Object*> t;
    for (int r = 0; r < 8; ++r) t.push_back(&at(0, r));
    t[6]->removed = true;
    board.affectAbove(*t[6]);  // earlier pass: now on top
    ASSERT_EQ(&at(0, 0), t[6]);
    // Tile of row 5 before moved to row 6; remove it in a new pass.
    Match3Object& next = at(0, 6);
    ASSERT_EQ(&next, t[5]);
    next.removed = true;
    board.affectAbove(next);
    EXPECT_EQ(&at(0, 0), t[6]);
    EXPECT_EQ(&at(0, 1), t[5]);
    for (int r = 2; r < 7; ++r) EXPECT_EQ(&at(0, r), t[size_t(r - 2)]) << r;
    EXPECT_EQ(&at(0, 7), t[7]);
}

TEST_F(Match3BoardTest, TilesFallOneRowPerRemovedTileBelowThem) {
    Match3Object& bottom = at(5, 7);
    bottom.removed = true;
    Match3Object& above = at(5, 6);
    const float startY = above.y();
    board.affectAbove(bottom);
    // Counts only calls that moved something; the final call returning false is left out. All
    // seven tiles fall one row together, so the total equals the one-row entry of kFalls.
    int steps = 0;
    while (board.movePieces(kGravity) && steps < 100) ++steps;
    EXPECT_EQ(steps, 13);  // one row from rest
    EXPECT_GE(above.y(), board.restY(7));
    EXPECT_GT(above.y(), startY);
}

}  // namespace
