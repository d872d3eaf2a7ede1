#pragma once

#include <cstdint>
#include <vector>

namespace fenlow::screen {
class Screen;
}

namespace title {

// The match-3 screen as the window steps reach it: its save, its resume,
// the goal of its level and the skip to the next one.
class Match3Navigator {
public:
    virtual ~Match3Navigator() = default;

    // The screen to fade to.
    virtual fenlow::screen::Screen* screen() = 0;
    virtual void saveGame() = 0;
    virtual void resumeGame() = 0;
    virtual void showMuteIcon(bool muted) = 0;
    // The level's bonus converted to score.
    virtual int32_t bonusEarned() const = 0;
    // The goal: how many of each kind to match, within how many moves.
    virtual const std::vector<int32_t>& goalTotals() const = 0;
    virtual const std::vector<int32_t>& goalKinds() const = 0;
    virtual int32_t moveLimit() const = 0;
    // Moves on to the next match-3 level; returns its number.
    virtual int32_t skipLevel() = 0;
};

}  // namespace title
