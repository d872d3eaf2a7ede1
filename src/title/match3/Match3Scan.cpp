/*
 * Deals kinds onto a match-3 board and searches it for finished lines and for a swap that would
 * finish one. dealPlayable redraws the tiles through shuffleTile until lookForMatches finds
 * nothing and lookForPossibles finds something. The line search walks runs with runFrom, which
 * also leaves a collect value on the tile a long run starts from, so searching for lines can
 * change the board. The move search only reads, testing tiles against a small table of offsets.
 */
#include "title/match3/Match3Scan.h"

#include <set>

namespace title {

// The partners must all have the tile's kind, while one matching mover is enough to fill the gap.
// With the tile at (3,4), the first pattern needs (4,4) too, and takes (1,4), (2,3) or (2,5) for
// the gap at (2,4), or (5,3), (5,5) or (6,4) for the gap at (5,4). The second has its gap between
// the two tiles; the last two are the same shapes turned into columns.
const std::array<Match3Scan::Pattern, 4>& Match3Scan::patterns() {
    static const std::array<Pattern, 4> table = {{
        {{{1, 0}}, {{-2, 0}, {-1, -1}, {-1, 1}, {2, -1}, {2, 1}, {3, 0}}},
        {{{2, 0}}, {{1, -1}, {1, 1}}},
        {{{0, 1}}, {{0, -2}, {-1, -1}, {1, -1}, {-1, 2}, {1, 2}, {0, 3}}},
        {{{0, 2}}, {{-1, 1}, {1, 1}}},
    }};
    return table;
}

void Match3Scan::shuffleTile(Match3Board& board, const std::vector<int32_t>& palette, const Draw& draw,
                             const Picture& picture) {
    if (palette.empty()) return;
    const int32_t last = static_cast<int32_t>(palette.size()) - 1;
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        for (int32_t r = 0; r < Match3Board::kRows; ++r) {
            Match3Object* tile = board.tileAt(c, r);
            if (!tile) continue;
            int32_t i = draw(0, last);
            // A draw outside the palette falls back to the first kind instead of indexing past the
            // end.
            if (i < 0 || i > last) i = 0;
            tile->type = palette[static_cast<size_t>(i)];
            // Scans of a thrown-away deal write collect values; none may reach
            // the board that is kept.
            tile->value = 1;
            if (picture) picture(*tile);
        }
    }
}

int32_t Match3Scan::dealPlayable(Match3Board& board, const std::vector<int32_t>& palette, const Draw& draw,
                                 const Picture& picture) {
    // With fewer than three kinds a deal without a line is so rare (with one
    // kind impossible) that the loop would not end.
    std::set<int32_t> kinds(palette.begin(), palette.end());
    // Repeated entries count once: a palette of 4, 4, 7 has two kinds and is dealt a single time.
    if (kinds.size() < 3 || !board.complete()) {
        shuffleTile(board, palette, draw, picture);
        return 0;
    }
    int32_t deals = 0;
    do {
        shuffleTile(board, palette, draw, picture);
        ++deals;
    } while (!lookForMatches(board).empty() || !lookForPossibles(board));
    return deals;
}

Match3Scan::LineList Match3Scan::lookForMatches(Match3Board& board) {
    LineList lines;
    for (int32_t r = 0; r < Match3Board::kRows; ++r) {
        // A line needs three tiles, so none can start in the last two columns. A run of five from
        // column 1 moves c to 6, which keeps its tail from being reported again as a shorter line.
        for (int32_t c = 0; c < Match3Board::kColumns - 2;) {
            const Match3Object* tile = board.tileAt(c, r);
            if (tile && tile->idle()) {
                Run run = getMatchHoriz(board, c, r);
                if (run.size() > 2) {
                    c += static_cast<int32_t>(run.size());
                    lines.push_back(std::move(run));
                    continue;
                }
            }
            ++c;
        }
    }
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        for (int32_t r = 0; r < Match3Board::kRows - 2;) {
            const Match3Object* tile = board.tileAt(c, r);
            if (tile && tile->idle()) {
                Run run = getMatchVert(board, c, r);
                if (run.size() > 2) {
                    r += static_cast<int32_t>(run.size());
                    lines.push_back(std::move(run));
                    continue;
                }
            }
            ++r;
        }
    }
    return lines;
}

Match3Scan::Run Match3Scan::getMatchHoriz(Match3Board& board, int32_t col, int32_t row) {
    return runFrom(board, col, row, 1, 0);
}

Match3Scan::Run Match3Scan::getMatchVert(Match3Board& board, int32_t col, int32_t row) {
    return runFrom(board, col, row, 0, 1);
}

Match3Scan::Run Match3Scan::runFrom(Match3Board& board, int32_t col, int32_t row, int32_t dc, int32_t dr) {
    Run run;
    Match3Object* start = board.tileAt(col, row);
    if (!start) return run;
    if (start->idle()) run.push_back(start->idx);
    for (int32_t k = 1;; ++k) {
        const Match3Object* next = board.tileAt(col + k * dc, row + k * dr);
        if (!next || next->type != start->type || !next->idle()) break;
        run.push_back(next->idx);
    }
    // A run of three leaves the value as it was, so the search relies on shuffleTile having put it
    // back to 1.
    if (run.size() == 4)
        start->value = 2;
    else if (run.size() == 5)
        start->value = 3;
    else if (run.size() >= 6)
        start->value = 4;
    return run;
}

bool Match3Scan::lookForPossibles(const Match3Board& board) { return findPossible(board).has_value(); }

std::optional<Match3Scan::Hit> Match3Scan::findPossible(const Match3Board& board) {
    const auto& table = patterns();
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        for (int32_t r = 0; r < Match3Board::kRows; ++r) {
            for (size_t p = 0; p < table.size(); ++p) {
                if (matchPattern(board, c, r, table[p].partners, table[p].movers))
                    return Hit{c, r, static_cast<int32_t>(p)};
            }
        }
    }
    return std::nullopt;
}

bool Match3Scan::matchPattern(const Match3Board& board, int32_t col, int32_t row,
                              const std::vector<Offset>& partners, const std::vector<Offset>& movers) {
    const Match3Object* tile = board.tileAt(col, row);
    if (!tile) return false;
    const int32_t kind = tile->type;
    for (const Offset& o : partners)
        if (!matchType(board, col + o.first, row + o.second, kind)) return false;
    for (const Offset& o : movers)
        if (matchType(board, col + o.first, row + o.second, kind)) return true;
    return false;
}

bool Match3Scan::matchType(const Match3Board& board, int32_t col, int32_t row, int32_t kind) {
    const Match3Object* tile = board.tileAt(col, row);
    return tile && tile->type == kind;
}

}  // namespace title
