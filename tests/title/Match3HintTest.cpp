/*
 * Drives the match-3 hint on an 8 by 8 board and advances the juggler by hand, so that tile scales
 * can be read at exact moments of the pulse. The tests set a few tiles to type 1 over the board
 * from SetUp, ask for a highlight and read the result through pulsing() and at(). One half of the
 * pulse takes 0.4 s and carries the scale between 1 and 1.2.
 */
#include <gtest/gtest.h>

#include "Match3TestBoard.h"
#include "platform/tween/Juggler.h"
#include "title/match3/Match3Hint.h"

using title::Match3Board;
using title::Match3Hint;
using title::Match3Object;

namespace {

class Match3HintTest : public ::testing::Test {
protected:
    void SetUp() override { match3test::build(board); }
    Match3Board board;
    platform::tween::Juggler juggler;
    Match3Object& at(int c, int r) { return *board.tileAt(c, r); }

    // Cells whose tile is scaled away from 1.
    std::vector<std::pair<int, int>> pulsing() {
        std::vector<std::pair<int, int>> cells;
        // Columns run in the outer loop, so expected lists must be sorted by column first: (3, 4),
        // (4, 3), (5, 4).
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                if (std::abs(at(c, r).scaleX() - 1.f) > 1e-4f) cells.emplace_back(c, r);
        return cells;
    }
};

TEST_F(Match3HintTest, GapInARowPulsesThePairAndTheMover) {
    at(3, 4).type = 1;
    at(5, 4).type = 1;
    at(4, 3).type = 1;
    ASSERT_TRUE(Match3Hint::highlightPossible(board, juggler));
    juggler.advanceTime(0.2);
    EXPECT_EQ(pulsing(), (std::vector<std::pair<int, int>>{{3, 4}, {4, 3}, {5, 4}}));
    EXPECT_NEAR(at(3, 4).scaleX(), 1.1f, 1e-4);
    EXPECT_NEAR(at(3, 4).scaleY(), 1.1f, 1e-4);
}

TEST_F(Match3HintTest, OnlyTheFirstMatchingMoverPulses) {
    // Offsets count from the pair's first tile: (5, 2) minus (3, 3) is (2, -1).
    at(3, 3).type = 1;
    at(4, 3).type = 1;
    at(5, 2).type = 1;  // mover (2, -1)
    at(6, 3).type = 1;  // mover (3, 0), later in the table
    ASSERT_TRUE(Match3Hint::highlightPossible(board, juggler));
    juggler.advanceTime(0.4);
    EXPECT_EQ(pulsing(), (std::vector<std::pair<int, int>>{{3, 3}, {4, 3}, {5, 2}}));
    EXPECT_FLOAT_EQ(at(5, 2).scaleX(), 1.2f);
}

TEST_F(Match3HintTest, PulseRunsWithoutEndUntilItsScaleTweensStop) {
    at(3, 4).type = 1;
    at(5, 4).type = 1;
    at(4, 5).type = 1;
    ASSERT_TRUE(Match3Hint::highlightPossible(board, juggler));
    juggler.advanceTime(0.4);
    EXPECT_FLOAT_EQ(at(3, 4).scaleX(), 1.2f);
    juggler.advanceTime(0.4);
    EXPECT_FLOAT_EQ(at(3, 4).scaleX(), 1.f);
    // Ten halves are five whole pulses back to 1; the next 0.2 s is half of the way up.
    for (int i = 0; i < 10; ++i) juggler.advanceTime(0.4);
    juggler.advanceTime(0.2);
    EXPECT_NEAR(at(3, 4).scaleX(), 1.1f, 1e-4);
    // pulsing() must be read in mid-pulse, since at scale 1 it would find no tile to stop.
    for (auto [c, r] : pulsing()) juggler.killTweensOf(board.tileAr[size_t(c)][size_t(r)], {"scaleX", "scaleY"});
    EXPECT_EQ(juggler.count(), 0u);
    juggler.advanceTime(1.0);
    EXPECT_NEAR(at(3, 4).scaleX(), 1.1f, 1e-4);  // left where it stood
}

TEST_F(Match3HintTest, EachHalfCycleTakesTheTileThatIsInTheCell) {
    at(3, 4).type = 1;
    at(5, 4).type = 1;
    at(4, 3).type = 1;
    ASSERT_TRUE(Match3Hint::highlightPossible(board, juggler));
    juggler.advanceTime(0.3);
    Match3Object* first = &at(3, 4);
    // Only the array entries are exchanged, so `first` still points to the tile that left the
    // cell.
    std::swap(board.tileAr[3][4], board.tileAr[2][4]);  // another tile moves into the cell
    juggler.advanceTime(0.1);                           // first half ends on the old tile
    EXPECT_FLOAT_EQ(first->scaleX(), 1.2f);
    juggler.advanceTime(0.4);  // the way back and the next way up run on the tile now in the cell
    juggler.advanceTime(0.2);
    EXPECT_FLOAT_EQ(first->scaleX(), 1.2f);
    EXPECT_NEAR(at(3, 4).scaleX(), 1.1f, 1e-4);
}

TEST_F(Match3HintTest, BoardWithoutAMoveShowsNothing) {
    EXPECT_FALSE(Match3Hint::highlightPossible(board, juggler));
    EXPECT_EQ(juggler.count(), 0u);
}

}  // namespace
