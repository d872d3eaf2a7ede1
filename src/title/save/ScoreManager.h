#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::gpu2d {
class Sprite;
class TextField;
}  // namespace platform::gpu2d

namespace title {

// The running score of the game in play: totalScore is the score, score the
// number shown, which counts up towards it one step a frame. One score per
// title; only its two text fields belong to a screen.
class ScoreManager {
public:
    // The game's scores lie from 0 to this; sums stop at plus or minus this
    // instead of overflowing.
    static constexpr int32_t kMaxScore = 999999999;
    static int32_t sum(int64_t score, int64_t points);

    static int32_t totalScore;
    static int32_t score;
    static bool updatingScore;

    static std::shared_ptr<platform::gpu2d::TextField> scoreText;
    static std::shared_ptr<platform::gpu2d::TextField> scoreDisplayText;

    // The main display layer the fields go on; Global points it at _gameS.
    static std::function<std::shared_ptr<platform::gpu2d::Sprite>()> mainLayer;

    // Makes the label and the number at the anchor (x, y) on the main layer.
    static void initScore(int32_t x, int32_t y);
    static void updateScore(int32_t points);
    // One step of the count-up; the level and match-3 screens call it each
    // frame while updatingScore is set.
    static void updateDisplayedScore();
    // Removes and disposes the two fields; the numbers stay.
    static void Kill();

    ScoreManager() = delete;
};

}  // namespace title
