/*
 * Turns the first possible swap found by Match3Scan into a pulse of its tiles. Each cell runs its
 * own chain, where the end of one half-cycle starts the next in the other direction. The chains
 * hold plain pointers to the board and the juggler, so both must outlive them; a chain also ends
 * when its cell turns out empty.
 */
#include "title/match3/Match3Hint.h"

#include "platform/tween/Juggler.h"

namespace title {

bool Match3Hint::highlightPossible(Match3Board& board, platform::tween::Juggler& juggler) {
    const auto hit = Match3Scan::findPossible(board);
    if (!hit) return false;
    const Match3Scan::Pattern& p = Match3Scan::patterns()[static_cast<size_t>(hit->pattern)];
    highlight(board, juggler, hit->col, hit->row, p.partners, p.movers);
    return true;
}

void Match3Hint::highlight(Match3Board& board, platform::tween::Juggler& juggler, int32_t col, int32_t row,
                           const std::vector<Match3Scan::Offset>& partners,
                           const std::vector<Match3Scan::Offset>& movers) {
    const Match3Object* tile = board.tileAt(col, row);
    if (!tile) return;
    const int32_t kind = tile->type;
    tweenHighlighted(board, juggler, col, row);
    for (const auto& o : partners) tweenHighlighted(board, juggler, col + o.first, row + o.second);
    for (const auto& o : movers) {
        if (Match3Scan::matchType(board, col + o.first, row + o.second, kind)) {
            tweenHighlighted(board, juggler, col + o.first, row + o.second);
            // The swap needs one tile of the kind, so a second fitting mover must not pulse.
            break;
        }
    }
}

void Match3Hint::tweenHighlighted(Match3Board& board, platform::tween::Juggler& juggler, int32_t col, int32_t row) {
    pulse(board, juggler, col, row, kPulseScale);
}

void Match3Hint::pulse(Match3Board& board, platform::tween::Juggler& juggler, int32_t col, int32_t row, double to) {
    if (!board.tileAt(col, row)) return;
    const auto& tile = board.tileAr[static_cast<size_t>(col)][static_cast<size_t>(row)];
    auto tween = juggler.tween(tile, kHalfCycle, platform::tween::Transitions::kLinear);
    tween->scaleTo(to);
    Match3Board* b = &board;
    platform::tween::Juggler* j = &juggler;
    // From kPulseScale the next goal is 1.0, and from 1.0 it is 1.2 again. The exact comparison
    // works because to only ever holds one of these two constants.
    tween->onComplete = [b, j, col, row, to] { pulse(*b, *j, col, row, to == 1.0 ? kPulseScale : 1.0); };
}

}  // namespace title
