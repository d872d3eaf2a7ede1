/*
 * Keeps the match-3 grid consistent while tiles fall and climb: lookups by cell or tile number, a
 * gravity step for the whole board, renumbering, and the climb of a removed tile up its column.
 * Falling is driven by the gap between a tile's drawn y and the rest line of its row field, so
 * code that reorders tileAr has to bring the row fields along. affectAbove does this for the tiles
 * it lowers, setIdx for the whole array.
 */
#include "title/match3/Match3Board.h"

#include <utility>

#include "title/core/TitleProfile.h"

namespace title {

Match3Board::Geometry Match3Board::geometryOf(const TitleProfile& profile) {
    Geometry g;
    g.columnX0 = profile.match3ColumnX0;
    g.columnDX = profile.match3ColumnDX;
    g.rowY0 = profile.match3RowY0;
    g.rowDY = profile.match3RowDY;
    return g;
}

bool Match3Board::complete() const {
    if (tileAr.size() != static_cast<size_t>(kColumns)) return false;
    for (const Column& column : tileAr) {
        if (column.size() != static_cast<size_t>(kRows)) return false;
        for (const auto& tile : column)
            if (!tile) return false;
    }
    return true;
}

Match3Object* Match3Board::tileAt(int32_t c, int32_t r) const {
    if (c < 0 || c >= kColumns || r < 0 || r >= kRows) return nullptr;
    // The limits alone are not enough: while the board is being filled, the array or a column
    // holds fewer entries than the constants say.
    if (static_cast<size_t>(c) >= tileAr.size()) return nullptr;
    const Column& column = tileAr[static_cast<size_t>(c)];
    if (static_cast<size_t>(r) >= column.size()) return nullptr;
    return column[static_cast<size_t>(r)].get();
}

Match3Object* Match3Board::tileByIdx(int32_t idx) const {
    for (const Column& column : tileAr)
        for (const auto& tile : column)
            if (tile && tile->idx == idx) return tile.get();
    return nullptr;
}

bool Match3Board::movePieces(double gravity) {
    bool moving = false;
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            Match3Object* tile = tileAt(c, r);
            if (!tile || tile->removed) continue;
            // The goal comes from the tile's row field, not from r: affectAbove raises row without
            // touching y, and that gap makes the tile fall.
            const double rest = restY(tile->row);
            const double y = tile->y();
            if (y < rest) {
                if (!tile->isSwapping) tile->isDropping = true;
                if (y + 2.0 * tile->vy < rest) {
                    tile->vy += 2.0 * gravity;
                    tile->setY(static_cast<float>(y + 2.0 * tile->vy));
                } else {
                    tile->isDropping = false;
                    tile->setY(static_cast<float>(rest));
                }
                // The step that lands a tile still counts as moving. Its speed is cleared by the
                // next step, which finds it at rest, so false means that every tile not removed
                // has speed 0.
                moving = true;
            } else {
                tile->vy = 0;
                tile->isDropping = false;
            }
        }
    }
    return moving;
}

void Match3Board::setIdx() {
    for (int32_t c = 0; c < kColumns; ++c) {
        for (int32_t r = 0; r < kRows; ++r) {
            Match3Object* tile = tileAt(c, r);
            if (!tile) continue;
            // Numbers run down each column: cell (2, 3) gets 2 x 8 + 3 = 19.
            tile->idx = c * kRows + r;
            tile->col = c;
            tile->row = r;
        }
    }
}

void Match3Board::affectAbove(Match3Object& t) {
    const int32_t c = t.col;
    if (c < 0 || c >= kColumns || static_cast<size_t>(c) >= tileAr.size()) return;
    Column& column = tileAr[static_cast<size_t>(c)];
    // The removed tile climbs from its row; its own row field stays.
    int32_t at = -1;
    // Searched by identity, because t's row field does not follow it as it climbs and may no
    // longer name its place.
    for (size_t i = 0; i < column.size(); ++i)
        if (column[i].get() == &t) at = static_cast<int32_t>(i);
    if (at < 0) return;
    for (int32_t r = at - 1; r >= 0; --r) {
        auto& upper = column[static_cast<size_t>(r)];
        auto& lower = column[static_cast<size_t>(r) + 1];
        // With t at index 3 and another removed tile at 1, t swaps with the tile at 2 and stops
        // there: at r = 1 the upper tile is removed, and at r = 0 the lower cell no longer holds
        // t.
        if (lower.get() != &t) continue;
        if (upper->removed) continue;
        upper->row += 1;
        upper->removed = false;
        upper->isDropping = true;
        std::swap(upper, lower);
    }
}

}  // namespace title
