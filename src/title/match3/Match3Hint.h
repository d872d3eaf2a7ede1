#pragma once

#include <cstdint>
#include <vector>

#include "title/match3/Match3Scan.h"

namespace platform::tween {
class Juggler;
}

namespace title {

// The idle hint: pulses the three tiles of the first swap that would make a
// line. A pulse runs until the scale tweens of its tiles are stopped.
class Match3Hint {
public:
    static constexpr double kPulseScale = 1.2;
    static constexpr double kHalfCycle = 0.4;

    // Shows the first possible move; false when the board has none.
    static bool highlightPossible(Match3Board& board, platform::tween::Juggler& juggler);
    // Pulses the tile at (col, row), its partners and the first mover cell
    // whose tile has the same kind.
    static void highlight(Match3Board& board, platform::tween::Juggler& juggler, int32_t col, int32_t row,
                          const std::vector<Match3Scan::Offset>& partners,
                          const std::vector<Match3Scan::Offset>& movers);
    // The endless pulse of a cell; each half-cycle takes the tile that is in
    // the cell when it starts.
    static void tweenHighlighted(Match3Board& board, platform::tween::Juggler& juggler, int32_t col, int32_t row);

    Match3Hint() = delete;

private:
    static void pulse(Match3Board& board, platform::tween::Juggler& juggler, int32_t col, int32_t row, double to);
};

}  // namespace title
