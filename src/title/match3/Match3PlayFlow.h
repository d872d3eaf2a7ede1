#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "title/match3/Match3Scan.h"

namespace platform::runtime {
class Event;
}

namespace title {

class ExtendTextField;
class Match3MiniGame;
class Match3Object;

// The match-3 turn on the screen's fields: a swipe swaps two neighbours,
// a swap that makes no line goes back, lines are removed and the board is
// refilled, targets count, moves are spent and granted, and a settled board
// ends the level as won or lost, or deals anew when no move is left.
class Match3PlayFlow {
public:
    explicit Match3PlayFlow(Match3MiniGame& screen) : s_(screen) {}

    // The gravity step; a settled cascade hands the board to the removal pass.
    void movePieces();
    void touchTile(platform::runtime::Event& event);
    void swapTile(std::shared_ptr<Match3Object> a, std::shared_ptr<Match3Object> b);
    Match3Scan::LineList getMatches(const Match3Object& tile);
    void findAndRemoveOneMatch();
    void addNewPieces();
    void addScore(int32_t idx);
    void tweenScoreText(int32_t idx, const std::string& words);
    void tweenMoveText(int32_t moves);
    void applyMoveColours(bool label);
    void showTargetMet(size_t slot);

private:
    void onSwapEnd(const std::shared_ptr<Match3Object>& a, const std::shared_ptr<Match3Object>& b);
    void grantMoves(int32_t moves);
    void crossing(Match3Object& tile);
    void putBack(const std::shared_ptr<Match3Object>& tile, int32_t col, int32_t row, int32_t k);
    // Level end, run when a pass finds no line and no tile is pending.
    void levelEndChecks();
    void endGame();
    void nextLevel();
    void noMoveSequence();
    void tweenAllDown();
    // Slides a banner in; `arrived` runs when it stands at the centre,
    // `parked` once it has left the screen again.
    void bannerSweep(const std::shared_ptr<ExtendTextField>& banner, std::function<void()> arrived,
                     std::function<void()> parked);

    Match3MiniGame& s_;
};

}  // namespace title
