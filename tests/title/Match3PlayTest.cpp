/*
 * Plays the match-3 screen for three titles, from a single swipe to the end of a level and its
 * return from the save. A test calls boot() once, then enter() to start the level, and then
 * usually lay() and targets() to replace the random deal with a known one. It acts through touches
 * or by calling findAndRemoveOneMatch() directly, and moves time on with frames30() or the
 * screen's own tweens. Results are read from the screen, the static save record and the recorded
 * sounds and windows. That record outlives Kill(), so loops that want a fresh level clear
 * startedMatch3 before they enter again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Match3PlayFixture.h"
#include "platform/runtime/LocalStore.h"

using match3test::Match3PlayFixture;
using platform::gpu2d::TouchPhase;
using title::Match3Board;
using title::ScoreManager;
using title::TitleId;
using title::TSaveGame;
using title::TWindowState;

namespace {

class Match3PlayTest : public Match3PlayFixture, public ::testing::WithParamInterface<TitleId> {};

// ---------------------------------------------------------------- swipes

struct SwipeCase {
    const char* name;
    int c, r;
    // Positive dx is to the right and positive dy is down, as rows are counted from the top.
    float dx, dy;  // in half tiles: 1 reaches the tile's edge
    int toC, toR;  // -1: no swap
};

TEST_P(Match3PlayTest, SwipePastTheTileEdgeSwapsWithThatNeighbourOnly) {
    boot(GetParam());
    enter();
    // The diagonal cases pass two edges at once and fix the order of the tests: the horizontal
    // neighbour is chosen before the vertical one. The two cases at the border have no neighbour
    // to swap with, so the swipe must leave the tile in its cell.
    const SwipeCase cases[] = {
        {"right", 3, 3, 1, 0, 4, 3},          {"left", 3, 3, -1, 0, 2, 3},
        {"down", 3, 3, 0, 1, 3, 4},           {"up", 3, 3, 0, -1, 3, 2},
        {"right before down", 3, 3, 1, 1, 4, 3}, {"left before up", 3, 3, -1, -1, 2, 3},
        {"short of the edge", 3, 3, 0.9f, 0.9f, -1, -1}, {"right off the board", 7, 2, 1, 0, -1, -1},
        {"up off the board", 5, 0, 0, -1, -1, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        lay({});
        auto& t = at(k.c, k.r);
        // The pointer follows the tile object while at() follows the cell. After a swap the same
        // tile is therefore expected under the target cell, with its own col and row changed to
        // match.
        const auto self = t.shared_from_this();
        swipe(k.c, k.r, k.dx * t.width() / 2, k.dy * t.height() / 2);
        if (k.toC < 0) {
            EXPECT_FALSE(screen_->isSwapping);
            EXPECT_EQ(at(k.c, k.r).shared_from_this(), self);
        } else {
            EXPECT_TRUE(screen_->isSwapping);
            EXPECT_EQ(at(k.toC, k.toR).shared_from_this(), self);
            EXPECT_EQ(screen_->firstTile, self);
            // The neighbour has taken the cell that the swiped tile left.
            EXPECT_EQ(screen_->lastTile.get(), &at(k.c, k.r));
            EXPECT_EQ(t.col, k.toC);
            EXPECT_EQ(t.row, k.toR);
        }
        // Fifteen frames are 0.5 s, enough for 0.2 s out and 0.2 s back. The plain board never
        // makes a line, so a swap returns and the next case starts at rest.
        frames30(15);  // there and back
        EXPECT_FALSE(screen_->isSwapping);
    }
}

TEST_P(Match3PlayTest, SwapWithoutALineGoesBackAndCostsNothing) {
    boot(GetParam());
    enter();
    lay({});
    const int moves = screen_->totalMoveLeft;
    auto& a = at(2, 2);
    auto& b = at(3, 2);
    // The positions are kept to prove that the tiles also return on the screen, not only in the
    // array.
    const float ax = a.x(), bx = b.x();
    swipe(2, 2, a.width() / 2 + 1, 0);
    frames30(7);  // past 0.2 s: at the far side, now going back
    EXPECT_TRUE(screen_->isSwapping);
    EXPECT_TRUE(screen_->swapBack);
    // No touch is taken meanwhile.
    swipe(5, 5, at(5, 5).width() / 2 + 1, 0);
    EXPECT_EQ(at(6, 5).col, 6);
    // Fourteen frames in all are about 0.47 s, past the end of both 0.2 s legs.
    frames30(7);
    EXPECT_FALSE(screen_->isSwapping);
    EXPECT_EQ(&at(2, 2), &a);
    EXPECT_EQ(&at(3, 2), &b);
    EXPECT_FLOAT_EQ(a.x(), ax);
    EXPECT_FLOAT_EQ(b.x(), bx);
    EXPECT_EQ(screen_->totalMoveLeft, moves);
    EXPECT_FALSE(screen_->matched);
}

TEST_P(Match3PlayTest, SwapWithALineRemovesItAndSpendsOneMoveAfterTheBonus) {
    boot(GetParam());
    enter();
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int movesBefore, movesAfter;
    } cases[] = {
        {"line of three", {"AA.A...."}, 10, 9},
        {"line of five with one move left", {"AA.AA...", "..A....."}, 1, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        lay(k.rows);
        // Totals of 900 are far out of reach, so no target is met and the level cannot complete in
        // the middle of the test.
        targets({900, 900, 900});
        screen_->totalMoveLeft = k.movesBefore;
        // Row 0 "AA.A": the A at (3, 0) moves left; row 1 "..A" moves up.
        const bool fromBelow = k.rows.size() > 1;
        if (fromBelow)
            swipe(2, 1, 0, -(at(2, 1).height() / 2 + 1));
        else
            swipe(3, 0, -(at(3, 0).width() / 2 + 1), 0);
        // Seven frames are about 0.23 s, just past the 0.2 s swap. The line has been found by
        // then, but its tiles have not yet come back as new ones.
        frames30(7);
        EXPECT_TRUE(screen_->matched);
        EXPECT_EQ(screen_->totalMoveLeft, k.movesAfter);
        EXPECT_EQ(screen_->moveLeftInfo->text(), std::to_string(k.movesAfter));
        // A line in row 0 has nothing above it to move down, so the removed tile is still the one
        // in cell (0, 0).
        EXPECT_TRUE(at(0, 0).removed);
        frames30(60);  // the cascade settles
    }
}

TEST_P(Match3PlayTest, SwipeTowardsAFallingNeighbourWaitsForItToLand) {
    boot(GetParam());
    enter();
    lay({});
    // The neighbour is lifted by 30 and marked as falling, and the frame loop then brings it down
    // to its resting place.
    at(4, 4).setY(at(4, 4).y() - 30);
    at(4, 4).isDropping = true;
    auto& t = at(3, 4);
    touch(t, TouchPhase::began, 0, 0);
    touch(t, TouchPhase::moved, t.width() / 2 + 2, 0);
    EXPECT_FALSE(screen_->isSwapping);
    // The touch is kept although no swap began. This is what lets a later move of the same touch
    // finish the swipe.
    EXPECT_TRUE(screen_->touchFirstTile);
    frames30(15);
    ASSERT_FALSE(at(4, 4).isDropping);
    // There is no second touch start here: the swap must come from the touch that has been held
    // since before the landing.
    touch(t, TouchPhase::moved, t.width() / 2 + 3, 0);
    EXPECT_TRUE(screen_->isSwapping);
    EXPECT_EQ(t.col, 4);
}

TEST_P(Match3PlayTest, TouchesAreRefusedWhileTheLevelIsOverOrTheTileBusy) {
    boot(GetParam());
    enter();
    lay({});
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        screen_->touchFirstTile = false;
        // Each round sets one of the four obstacles and clears the other three, so a touch that
        // gets through points to a single condition.
        screen_->gameover = c == 0;
        screen_->levelComplete = c == 1;
        at(1, 1).onTween = c == 2;
        at(1, 1).isDropping = c == 3;  // a touch start on a falling tile
        // 50 is only a marker. If it is unchanged, the refused touch has not restarted the idle
        // count either.
        screen_->idleDuration = 50;
        touch(at(1, 1), TouchPhase::began, 0, 0);
        EXPECT_FALSE(screen_->touchFirstTile);
        EXPECT_EQ(screen_->idleDuration, 50);
    }
}

TEST_P(Match3PlayTest, MovesColoursFollowTheLowMovesRule) {
    boot(GetParam());
    enter();
    lay({"AA.A...."});
    targets({900, 900, 900});
    // The swap makes a line of three, which has no bonus, so 6 becomes 5. Five moves already count
    // as low in the two titles that colour the label.
    screen_->totalMoveLeft = 6;
    swipe(3, 0, -(at(3, 0).width() / 2 + 1), 0);
    frames30(7);
    ASSERT_EQ(screen_->totalMoveLeft, 5);
    EXPECT_EQ(screen_->moveLeftInfo->color(), 0xFFFFFFu);
    // The spent move changes only the number; the next pass turns the label.
    EXPECT_EQ(screen_->moveLeftText->color(), 0u);
    screen_->findAndRemoveOneMatch();
    EXPECT_EQ(screen_->moveLeftText->color(), GetParam() == TitleId::Caldrin ? 0u : 0xFF0000u);
}

TEST_P(Match3PlayTest, GetMatchesListsTheTileThenRightThenLeftNearestFirst) {
    boot(GetParam());
    enter();
    lay({"AA.A....", "..A.....", "..A....."});
    at(2, 0).type = 1;
    const auto lines = screen_->getMatches(at(2, 0));
    ASSERT_EQ(lines.size(), 2u);
    // Tiles are named by their number, column * 8 + row. The start (2, 0) is 16, its right
    // neighbour (3, 0) is 24, and to the left follow (1, 0) as 8 and (0, 0) as 0. The column line
    // goes down from 16 to 17 and 18.
    EXPECT_EQ(lines[0], (std::vector<int32_t>{16, 24, 8, 0}));
    EXPECT_EQ(lines[1], (std::vector<int32_t>{16, 17, 18}));
}

// ---------------------------------------------------------------- removal

struct Shape {
    const char* name;
    std::vector<std::string> rows;
    // Moves granted, items added to the target, points scored and distinct tiles removed. A tile
    // shared by two lines counts once, so a 4 by 3 corner has 4 + 3 - 1 = 6 tiles.
    int bonus, collected, points, tiles;
};

TEST_P(Match3PlayTest, ShapesGrantMovesCollectAndScoreByTheirClass) {
    boot(GetParam());
    enter();
    // Points per tile rise with the size of the shape: 20 for three tiles, 30 for four, 45 for
    // five and 60 from six on, so seven tiles give 420. Items are the tile count plus 0, 1, 2 or
    // 3. Moves add up by parts: a 4 by 3 shape gets 1 for its line of four and 2 for the crossing,
    // a 5 by 3 gets 2 + 2.
    const Shape shapes[] = {
        {"line of 3", {"AAA....."}, 0, 3, 60, 3},
        {"line of 4", {"AAAA...."}, 1, 5, 120, 4},
        {"line of 5", {"AAAAA..."}, 2, 7, 225, 5},
        {"line of 6", {"AAAAAA.."}, 2, 9, 360, 6},
        {"L", {"A.......", "A.......", "AAA....."}, 2, 7, 225, 5},
        {"T", {"AAA.....", ".A......", ".A......"}, 2, 7, 225, 5},
        {"plus", {".A......", "AAA.....", ".A......"}, 2, 7, 225, 5},
        {"4 by 3", {"AAAA....", "A.......", "A......."}, 3, 9, 360, 6},
        {"5 by 3", {"AAAAA...", "..A.....", "..A....."}, 4, 10, 420, 7},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        lay(s.rows);
        targets({900, 900, 900});
        screen_->totalMoveLeft = 20;
        ScoreManager::totalScore = 0;
        // Texts from the shape before may still be showing, and the count below must cover this
        // pass alone.
        for (auto& t : screen_->tileScoreTextAr) t->setVisible(false);
        screen_->findAndRemoveOneMatch();
        EXPECT_EQ(screen_->totalMoveLeft, 20 + s.bonus);
        EXPECT_EQ(screen_->targetCurrent[0], s.collected);
        EXPECT_EQ(ScoreManager::totalScore, s.points);
        EXPECT_EQ(visibleScoreTexts(), s.tiles);
        EXPECT_EQ(screen_->targetPreviewTextAr[0]->text(), std::to_string(s.collected) + "/900");
        // Dropping the pending tweens stops the removed tiles from coming back into the board that
        // the next shape lays.
        screen_->tweens.purge();
    }
}

TEST_P(Match3PlayTest, LinesOfOtherKindsGrantMovesButNeitherScoreNorCollect) {
    boot(GetParam());
    enter();
    // D is kind 4, and the targets are kinds 1 to 3. The extra move depends on the length of the
    // line, while score and items depend on the kind.
    lay({"DDDD...."});
    targets({900, 900, 900});
    screen_->totalMoveLeft = 20;
    ScoreManager::totalScore = 0;
    // The counter is raised before the sound is named, so 2 leads to click3.
    screen_->dadar = 2;
    screen_->findAndRemoveOneMatch();
    EXPECT_EQ(screen_->totalMoveLeft, 21);
    EXPECT_EQ(screen_->plusMoveInfo->text(), "+1");
    EXPECT_EQ(ScoreManager::totalScore, 0);
    EXPECT_EQ(screen_->targetCurrent, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(sounds_->effects.back(), "click3");
}

TEST_P(Match3PlayTest, PassSoundsCountUpToClick8AndStayThere) {
    boot(GetParam());
    enter();
    // Reset here so that the first pass plays click1, whatever was counted while the first board
    // landed.
    screen_->dadar = 0;
    for (int pass = 1; pass <= 9; ++pass) {
        lay({"EEE....."});
        screen_->findAndRemoveOneMatch();
        screen_->tweens.purge();
        EXPECT_EQ(sounds_->effects.back(), "click" + std::to_string(std::min(pass, 8)));
    }
}

TEST_P(Match3PlayTest, TwoGrantsInOnePassAddUpWhileTheTextShowsTheLast) {
    boot(GetParam());
    enter();
    lay({"AAAA....", "A.......", "A......."});
    targets({900, 900, 900});
    screen_->totalMoveLeft = 10;
    screen_->findAndRemoveOneMatch();
    // The line of four grants 1 and the crossing grants 2, so 10 becomes 13, although the text
    // shows just the later grant.
    EXPECT_EQ(screen_->totalMoveLeft, 13);
    EXPECT_EQ(screen_->plusMoveInfo->text(), "+2");
    // The newer rise is not cut short by the first grant's hiding step.
    screen_->tweens.advanceTime(1.0);
    EXPECT_TRUE(screen_->plusMoveInfo->visible());
    screen_->tweens.advanceTime(0.3);
    EXPECT_FALSE(screen_->plusMoveInfo->visible());
}

TEST_P(Match3PlayTest, RemovedTilesComeBackAboveTheirColumnLowestFirst) {
    boot(GetParam());
    enter();
    // The line fills rows 2 to 4 of column 0. The two tiles above it drop by three rows in the
    // array at once, while on the screen they still have to fall.
    lay({"........", "........", "A.......", "A.......", "A......."});
    targets({900, 900, 900});
    auto& upper = at(0, 0);
    screen_->findAndRemoveOneMatch();
    // The tiles above moved down two... three rows in the array and fall.
    EXPECT_EQ(&at(0, 3), &upper);
    EXPECT_EQ(upper.row, 3);
    EXPECT_TRUE(upper.isDropping);
    // The removed tiles go to the free rows at the top. They are listed from the lowest up, which
    // is also the order of the start heights and speeds below.
    std::vector<title::Match3Object*> removed = {&at(0, 2), &at(0, 1), &at(0, 0)};
    for (auto* t : removed) EXPECT_TRUE(t->removed && t->onTween);
    screen_->tweens.advanceTime(0.1);
    // At 0.25 s after the pass the removed tiles are in use again, with a new kind, and are
    // falling in from above.
    screen_->tweens.advanceTime(0.15);
    // Each further tile starts 69 higher and 1.5 faster than the one below it: 61, then 61 - 69 =
    // -8, then -8 - 69 = -77. The spacing keeps the tiles apart.
    const float y[] = {61, -8, -77};
    const double vy[] = {1.5, 3, 4.5};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(removed[size_t(k)]->removed);
        EXPECT_TRUE(removed[size_t(k)]->isDropping);
        EXPECT_FLOAT_EQ(removed[size_t(k)]->y(), y[k]);
        EXPECT_DOUBLE_EQ(removed[size_t(k)]->vy, vy[k]);
        EXPECT_FLOAT_EQ(removed[size_t(k)]->x(), screen_->board.columnX(0));
        EXPECT_EQ(removed[size_t(k)]->row, 2 - k);
        // A palette kind, or one of the targets through the refill's target chance.
        auto kinds = screen_->availableTypeAr;
        kinds.insert(kinds.end(), screen_->targetType.begin(), screen_->targetType.end());
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), removed[size_t(k)]->type), kinds.end());
    }
    EXPECT_TRUE(screen_->moveTile);
}

TEST_P(Match3PlayTest, MetTargetsKeepCountingAndTheLastOneCompletesTheLevel) {
    boot(GetParam());
    enter();
    lay({"AAA.....", "BBB.....", "........", "CCC....."});
    // Three tiles are added to each target: 29 becomes 32, 20 becomes 23 and 9 becomes 12. The
    // second target was met beforehand and still counts on past its total.
    targets({30, 20, 10}, {29, 20, 9});
    screen_->targetFulfilled = {false, true, false};
    screen_->findAndRemoveOneMatch();
    EXPECT_EQ(screen_->targetCurrent, (std::vector<int32_t>{32, 23, 12}));
    EXPECT_EQ(screen_->targetPreviewTextAr[1]->text(), "23/20");
    // The flag is only raised here. A pass that removed lines leaves the end of the level to a
    // later pass that finds none.
    EXPECT_TRUE(screen_->levelComplete);
    // Selvane marks a met target by colour and keeps its font, while the other two titles change
    // the font.
    const char* font = GetParam() == TitleId::Selvane ? "Merriweather" : "mulan green outline";
    EXPECT_EQ(screen_->targetPreviewTextAr[0]->fontName(), font);
    if (GetParam() == TitleId::Selvane) {
        EXPECT_EQ(screen_->targetPreviewTextAr[0]->color(), 0x00FF00u);
    }
}

TEST_P(Match3PlayTest, CascadeSettlesIntoAnIdleBoardWithoutLines) {
    boot(GetParam());
    enter();
    lay({"AA.A....", "BBCB....", "..B....."});
    targets({900, 900, 900});
    swipe(3, 0, -(at(3, 0).width() / 2 + 1), 0);
    // Ten seconds, enough for the refills and for further lines they happen to make.
    frames30(300);
    EXPECT_TRUE(screen_->lookForMatches().empty());
    std::set<int32_t> numbers;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            EXPECT_TRUE(at(c, r).idle());
            EXPECT_EQ(at(c, r).row, r);
            EXPECT_FLOAT_EQ(at(c, r).scaleX(), 1.f);
            numbers.insert(at(c, r).idx);
        }
    // 64 different numbers prove that no tile was lost or placed in two cells during the cascade.
    EXPECT_EQ(numbers.size(), 64u);
    // Only a lower bound can be given, because random refills may make more lines of kind 1.
    EXPECT_GE(screen_->targetCurrent[0], 3);
}

// ---------------------------------------------------------------- level end

struct EndCase {
    const char* name;
    bool gameover, complete;
    int moves;
    bool possible;
    // "sweep" means that the board is cleared and dealt again and the level goes on. "play" means
    // that the pass changes nothing.
    const char* outcome;  // "won", "lost", "sweep", "play"
};

TEST_P(Match3PlayTest, LevelEndChecksTakeTheFirstBranchThatApplies) {
    boot(GetParam());
    // The first row has both flags set and expects a win, so completion comes before running out
    // of moves. In the fourth row a bonus has brought a move back, so the end is withdrawn and
    // play goes on.
    const EndCase cases[] = {
        {"last move completes", true, true, 0, false, "won"},
        {"no move left", true, false, 0, false, "lost"},
        {"no move left and no possible move", true, false, 0, true, "lost"},
        {"bonus move won back", true, false, 1, true, "play"},
        {"bonus move but no possible move", true, false, 1, false, "sweep"},
        {"complete with moves", false, true, 12, true, "won"},
        {"no possible move", false, false, 4, false, "sweep"},
        {"play on", false, false, 4, true, "play"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Without the flag enter() starts a new level 2 and does not resume what the case before
        // left behind.
        TSaveGame::currentPlayer.startedMatch3 = false;
        TSaveGame::currentPlayer.match3Level = 2;
        enter();
        // "AA.A" offers one move, the A at (3, 0) going left, while the plain board offers none.
        // Neither has a finished line, so the pass goes straight on to the checks for the end of
        // the level.
        lay(k.possible ? std::vector<std::string>{"AA.A...."} : std::vector<std::string>{});
        screen_->gameover = k.gameover;
        screen_->levelComplete = k.complete;
        screen_->totalMoveLeft = k.moves;
        ScoreManager::totalScore = 500;
        windows_->shown.clear();
        screen_->findAndRemoveOneMatch();
        const std::string outcome = k.outcome;
        EXPECT_EQ(screen_->noPossibleMovesText->visible(), outcome == "sweep");
        // The record counts the level as started for as long as it can still be played, and that
        // includes a sweep.
        EXPECT_EQ(TSaveGame::currentPlayer.startedMatch3, outcome == "sweep" || outcome == "play");
        EXPECT_EQ(screen_->match3Level, outcome == "won" ? 3 : 2);
        EXPECT_EQ(screen_->gameover, outcome == "lost");
        EXPECT_FALSE(screen_->levelComplete);
        // Seven steps of 0.7 s make 4.9 s, which covers the banners, the window and the sweep.
        for (int i = 0; i < 7; ++i) screen_->tweens.advanceTime(0.7);
        std::vector<int32_t> expected;
        if (outcome == "won") expected = {int32_t(TWindowState::ARCADE_LEVEL_COMPLETE)};
        if (outcome == "lost") expected = {int32_t(TWindowState::ARCADE_LEVEL_FAILED)};
        EXPECT_EQ(windows_->shown, expected);
        if (outcome == "won") {
            // Moves left over are paid at 100 each: 12 moves turn 500 points into 1700, and a win
            // on the last move adds nothing.
            EXPECT_EQ(screen_->convertedBonus, k.moves * 100);
            EXPECT_EQ(ScoreManager::totalScore, 500 + k.moves * 100);
            EXPECT_EQ(TSaveGame::currentPlayer.initScore, ScoreManager::totalScore);
            EXPECT_EQ(TSaveGame::match3Level[0], 3);
        } else {
            EXPECT_EQ(ScoreManager::totalScore, 500);
        }
        EXPECT_FALSE(screen_->_blackScreen->visible());
        screen_->Kill();
    }
}

TEST_P(Match3PlayTest, WonLevelPlaysItsSoundAndAsksForTheAdvertAfterEvenLevels) {
    boot(GetParam());
    for (int arcade : {4, 9, 14, 19}) {
        SCOPED_TRACE(arcade);
        TSaveGame::currentPlayer.startedMatch3 = false;
        enter();
        // The arcade level is set apart from the match-3 level, and it alone decides about the
        // advert.
        global().gameScreen->currentLevelArcade = arcade;
        lay({"AA.A...."});
        screen_->levelComplete = true;
        sounds_->effects.clear();
        // The screen is used again in each round and its count keeps growing, so only the
        // difference says anything.
        const int before = screen_->interstitials;
        screen_->findAndRemoveOneMatch();
        const bool sound = GetParam() != TitleId::Selvane;
        EXPECT_EQ(sounds_->effects, sound ? std::vector<std::string>{"level_complete"} : std::vector<std::string>{});
        EXPECT_EQ(screen_->interstitials, before);  // not before the summary opens
        screen_->tweens.advanceTime(1.5);
        screen_->tweens.advanceTime(1.1);
        EXPECT_EQ(global().gameScreen->currentLevelArcade, arcade + 1);
        // Opening the summary has already raised the arcade level, but the level just won is the
        // one that counts: 4 and 14 ask for an advert, 9 and 19 do not.
        EXPECT_EQ(screen_->interstitials - before, arcade % 2 == 0 ? 1 : 0);
        screen_->Kill();
    }
}

TEST_P(Match3PlayTest, ALevelEndsOnceEvenWhenALaterCascadeCompletesItAgain) {
    boot(GetParam());
    enter();
    lay({"AA.A...."});
    screen_->levelComplete = true;
    screen_->findAndRemoveOneMatch();
    ASSERT_EQ(screen_->match3Level, 1);
    // Raising the flag again stands for a cascade that meets the targets once more. The level was
    // counted from 0 to 1 by the first win and must not go on to 2.
    screen_->levelComplete = true;
    screen_->findAndRemoveOneMatch();
    EXPECT_EQ(screen_->match3Level, 1);
    EXPECT_EQ(TSaveGame::currentPlayer.match3Level, 1);
    EXPECT_FALSE(screen_->outOfMovesText->visible());
}

TEST_P(Match3PlayTest, SweepDownEndsRowByRowAndDealsAPlayableBoard) {
    boot(GetParam());
    enter();
    lay({});
    targets({40, 20, 10}, {7, 3, 0});
    screen_->totalMoveLeft = 5;
    // Kept for comparison, because a sweep replaces the tiles but not the palette they are drawn
    // from.
    const auto palette = screen_->availableTypeAr;
    screen_->findAndRemoveOneMatch();
    ASSERT_TRUE(screen_->_blackScreen->visible());
    screen_->tweens.advanceTime(1.5);
    ASSERT_TRUE(screen_->noMoreMoves);
    // Row: when its tiles end, in seconds after the banner arrived.
    const std::pair<int, double> ends[] = {{7, 0.81}, {6, 0.94}, {3, 1.33}, {0, 1.72}};
    double t = 0;
    for (const auto& [row, end] : ends) {
        SCOPED_TRACE(row);
        // Stops one step before the end, so the checks below see the tile on its way and then, a
        // step later, arrived. The margin of 0.005 absorbs the rounding error of the added steps.
        while (t + 0.01 < end - 0.005) {
            screen_->tweens.advanceTime(0.01);
            t += 0.01;
        }
        EXPECT_GT(at(2, row).y(), screen_->board.restY(row));
        EXPECT_NE(at(2, row).y(), 80.f);
        screen_->tweens.advanceTime(0.01);
        t += 0.01;
        EXPECT_FLOAT_EQ(at(2, row).y(), 80.f);
    }
    // Row 0 is the last to finish. Its end closes the sweep, and the new board is dealt in the
    // same step.
    EXPECT_FALSE(screen_->noMoreMoves);
    EXPECT_FALSE(screen_->_blackScreen->visible());
    EXPECT_TRUE(screen_->lookForMatches().empty());
    EXPECT_TRUE(screen_->lookForPossibles());
    // Moves and collected items come through a sweep unchanged: the player pays nothing for a
    // board without a move.
    EXPECT_EQ(screen_->totalMoveLeft, 5);
    EXPECT_EQ(screen_->targetCurrent, (std::vector<int32_t>{7, 3, 0}));
    EXPECT_EQ(screen_->availableTypeAr, palette);
    // The new board falls in and starts no pass.
    const int dadar = screen_->dadar;
    frames30(60);
    EXPECT_FLOAT_EQ(at(2, 7).y(), screen_->board.restY(7));
    EXPECT_EQ(screen_->dadar, dadar);
    // A save now writes the new board.
    screen_->saveGame();
    // The list is rebuilt from the tiles before it is compared, so the record is checked against
    // the board itself.
    screen_->rebuildTileTypes();
    EXPECT_EQ(*TSaveGame::currentPlayer.tileSavedArMatch3, screen_->tileTypeAr);
}

// ---------------------------------------------------------------- saved level

TEST_P(Match3PlayTest, SavedLevelComesBackInANewRunAsItWasLeft) {
    boot(GetParam());
    TSaveGame::currentPlayer.match3Level = 6;
    enter();
    // The first target is already exceeded, so the restored screen must work out again that it is
    // met and show it that way.
    targets({40, 20, 30}, {43, 4, 0});  // 90 items at L = 6
    screen_->totalMoveLeft = 17;
    ScoreManager::totalScore = 4321;
    screen_->rebuildTileTypes();
    const auto board = screen_->tileTypeAr;
    const auto palette = screen_->availableTypeAr;
    screen_->saveGame();
    screen_->Kill();
    screen_.reset();

    // A new run: nothing but the store on disk.
    platform::runtime::LocalStore::closeAll();
    TSaveGame::init();
    TSaveGame::loadAll();
    // Slot 0 is the one that boot() saved the profile to.
    TSaveGame::loadPlayer(0);
    ASSERT_TRUE(TSaveGame::currentPlayer.startedMatch3);
    EXPECT_EQ(TSaveGame::currentPlayer.scoreArcade, 4321);
    screen_ = std::make_shared<match3test::PlayScreen>();
    screen_->_global = &global();
    enter();
    screen_->rebuildTileTypes();
    // enter() has run 40 frames by now, so equal lists also show that no tile was replaced while
    // the board landed.
    EXPECT_EQ(screen_->tileTypeAr, board);
    EXPECT_EQ(screen_->availableTypeAr, palette);
    EXPECT_EQ(screen_->targetType, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(screen_->targetPreviewTextAr[0]->text(), "43/40");
    EXPECT_EQ(screen_->targetFulfilled, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(screen_->targetPreviewTextAr[0]->fontName(),
              GetParam() == TitleId::Selvane ? "Merriweather" : "mulan green outline");
    if (GetParam() == TitleId::Selvane) {
        EXPECT_EQ(screen_->targetPreviewTextAr[0]->color(), 0x00FF00u);
    }
    EXPECT_EQ(screen_->targetPreviewTextAr[1]->color(), 0xFFFFFFu);
    EXPECT_EQ(screen_->totalMoveLeft, 17);
    EXPECT_EQ(screen_->match3Level, 6);
    // The full budget follows from level 6, 35 + 5 = 40, while the 17 moves left come from the
    // record.
    EXPECT_EQ(screen_->totalMoves, 40);
    // The record and the screen never share a list.
    EXPECT_NE(TSaveGame::currentPlayer.availableTypeMatch3.get(), nullptr);
    // 99 is added to the screen's list only; the record's list must keep its size.
    screen_->availableTypeAr.push_back(99);
    EXPECT_EQ(TSaveGame::currentPlayer.availableTypeMatch3->size(), palette.size());
}

TEST_P(Match3PlayTest, SavesAreSkippedOnceTheLevelIsDecided) {
    boot(GetParam());
    enter();
    screen_->totalMoveLeft = 9;
    // This save goes through and puts 9 in the record. The later attempts with 3 must leave that 9
    // in place.
    screen_->saveGame();
    ASSERT_EQ(TSaveGame::currentPlayer.totalMoveLeft, 9);
    for (int c = 0; c < 2; ++c) {
        // One flag at a time, so that each of them is shown to block the save by itself.
        screen_->gameover = c == 0;
        screen_->levelComplete = c == 1;
        screen_->totalMoveLeft = 3;
        screen_->saveGame();
        EXPECT_EQ(TSaveGame::currentPlayer.totalMoveLeft, 9);
    }
}

TEST_P(Match3PlayTest, NewLevelIsInTheRecordAsSoonAsItIsFlagged) {
    boot(GetParam());
    enter();
    const auto& player = TSaveGame::currentPlayer;
    // The test does not call saveGame() itself: entering the level has to leave a complete record,
    // or a run that stopped here would come back with a flag and no board.
    ASSERT_TRUE(player.startedMatch3);
    ASSERT_TRUE(player.tileSavedArMatch3);
    screen_->rebuildTileTypes();
    // The first board as dealt (before any move) is what the record holds.
    EXPECT_EQ(player.targetTypeMatch3 ? *player.targetTypeMatch3 : std::vector<int32_t>{}, screen_->targetType);
    EXPECT_EQ(player.totalMoveLeft, screen_->totalMoves);
    EXPECT_TRUE(TSaveGame::startedMatch3[0]);
}

TEST_P(Match3PlayTest, AResumedLevelShowsItsBoardAsSavedAndOneWithoutMovesIsLost) {
    boot(GetParam());
    for (int moves : {0, 6}) {
        SCOPED_TRACE(moves);
        enter();
        // This board has no line and no possible move, so a removal pass or a search for moves
        // after resuming would show up as changed tiles or a sweep.
        layStuck();
        ASSERT_FALSE(screen_->lookForPossibles());
        screen_->totalMoveLeft = moves;
        screen_->saveGame();
        const std::vector<int32_t> saved = *TSaveGame::currentPlayer.tileSavedArMatch3;
        screen_->Kill();
        ASSERT_TRUE(TSaveGame::currentPlayer.startedMatch3);
        // Cleared after the first visit, so a failed-level window can only come from the resumed
        // one.
        windows_->shown.clear();
        enter();
        // About 2.7 s on top of the frames in enter(), time for the lost level to open its window.
        frames30(80);
        const bool lost = std::find(windows_->shown.begin(), windows_->shown.end(),
                                    int32_t(TWindowState::ARCADE_LEVEL_FAILED)) != windows_->shown.end();
        if (moves == 0) {
            EXPECT_TRUE(lost);
            EXPECT_FALSE(TSaveGame::currentPlayer.startedMatch3);
        } else {
            // No removal pass and no test for a possible move: the board as saved.
            EXPECT_FALSE(lost);
            screen_->rebuildTileTypes();
            EXPECT_EQ(screen_->tileTypeAr, saved);
            EXPECT_FALSE(screen_->lookForPossibles());
            EXPECT_EQ(screen_->totalMoveLeft, 6);
        }
        screen_->Kill();
        // The round with 6 moves leaves the level open, and clearing the flag keeps it from being
        // resumed by a later visit.
        TSaveGame::currentPlayer.startedMatch3 = false;
    }
}

TEST_P(Match3PlayTest, RecordHoldingAnotherLevelsSaveStartsTheLevelAfresh) {
    boot(GetParam());
    TSaveGame::currentPlayer.match3Level = 0;
    enter();
    screen_->saveGame();
    screen_->Kill();
    // The record moved on to L = 9 while its saved level is still that of L = 0.
    TSaveGame::currentPlayer.match3Level = 9;
    enter();
    EXPECT_EQ(screen_->totalItems, 100);
    EXPECT_EQ(screen_->totalMoveLeft, 40);
    EXPECT_EQ(screen_->targetTotal[0] + screen_->targetTotal[1] + screen_->targetTotal[2], 100);
}

INSTANTIATE_TEST_SUITE_P(Titles, Match3PlayTest,
                         ::testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const auto& info) { return std::string(titleName(info.param)); });

}  // namespace
