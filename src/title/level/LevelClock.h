#pragma once

namespace title {

class GameScreen;

// The level's clock, run from the screen's frame handler: the memorize
// count-down while a window or the prompt shows, the play clock and its
// time-out by mode, the hint recharge and the score count-up.
class LevelClock {
public:
    explicit LevelClock(GameScreen& screen) : s_(screen) {}

    // One frame of `dt` seconds.
    void step(double dt);

private:
    bool clockRuns() const;
    void routeTimeOut();
    void showMemorizeCount();
    void endMemorize();

    GameScreen& s_;
};

}  // namespace title
