#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "title/match3/Match3Board.h"

namespace title {

// The board scans of the match-3 screen: dealing kinds, finding the lines
// on the board, and finding a swap that would make one. They keep no state;
// they read and write the tiles of the board they are given.
class Match3Scan {
public:
    // A run or line: tile numbers, left to right or top to bottom.
    using Run = std::vector<int32_t>;
    using LineList = std::vector<Run>;
    // A cell offset (dc, dr); positive dr points down.
    using Offset = std::pair<int32_t, int32_t>;

    struct Pattern {
        std::vector<Offset> partners;
        std::vector<Offset> movers;
    };
    // The four patterns of the possible-move search, in the order tried.
    static const std::array<Pattern, 4>& patterns();

    // A pattern that holds at a cell.
    struct Hit {
        int32_t col = 0, row = 0;
        int32_t pattern = 0;  // index into patterns()
    };

    // Draws a whole number from min to max inclusive.
    using Draw = std::function<int32_t(int32_t min, int32_t max)>;
    // Gives a tile the picture of its kind.
    using Picture = std::function<void(Match3Object& tile)>;

    // Deals every tile a kind drawn from the palette (columns 0..7, rows 0..7
    // within each) and gives it its picture. Positions, flags and tile
    // numbers stay; collect values go back to 1.
    static void shuffleTile(Match3Board& board, const std::vector<int32_t>& palette, const Draw& draw,
                            const Picture& picture);

    // Deals until the board holds no line and offers a possible move. Returns
    // the number of deals. A palette of fewer than three kinds, which almost
    // never gives such a board, is dealt once and reported by returning 0.
    static int32_t dealPlayable(Match3Board& board, const std::vector<int32_t>& palette, const Draw& draw,
                                const Picture& picture);

    // The run scan: rows first (top to bottom, each left to right), then
    // columns (left to right, each top to bottom).
    static LineList lookForMatches(Match3Board& board);
    // The run from a cell going right (down); sets the start tile's collect
    // value from a run of four or more.
    static Run getMatchHoriz(Match3Board& board, int32_t col, int32_t row);
    static Run getMatchVert(Match3Board& board, int32_t col, int32_t row);

    // True when one swap can make a line.
    static bool lookForPossibles(const Match3Board& board);
    // The first pattern hit, columns 0..7 and rows 0..7 within each.
    static std::optional<Hit> findPossible(const Match3Board& board);
    static bool matchPattern(const Match3Board& board, int32_t col, int32_t row, const std::vector<Offset>& partners,
                             const std::vector<Offset>& movers);
    // True when the cell is on the board and its tile has that kind.
    static bool matchType(const Match3Board& board, int32_t col, int32_t row, int32_t kind);

    Match3Scan() = delete;

private:
    static Run runFrom(Match3Board& board, int32_t col, int32_t row, int32_t dc, int32_t dr);
};

}  // namespace title
