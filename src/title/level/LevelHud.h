#pragma once

namespace title {

class GameScreen;

// The level screen's HUD: the panels, the hint and clock meters, the
// buttons, the penalty veil and the prompts, built on the level's layer into
// the screen's fields, and the two meters drawn from the clocks.
class LevelHud {
public:
    explicit LevelHud(GameScreen& screen) : s_(screen) {}

    // Builds every part in its row of the layer, over the scene.
    void build();
    // The clock bar from the time left, the hint meter from the recharge.
    void drawTimer() const;
    void drawHint() const;

private:
    GameScreen& s_;
};

}  // namespace title
