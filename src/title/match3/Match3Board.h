#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "title/match3/Match3Object.h"

namespace title {

struct TitleProfile;

// The 8 x 8 board of the match-3 screen: tileAr[c][r] is the tile of cell
// (c, r), column 0 at the left, row 0 at the top. The array is the board; a
// tile's drawn place may lag behind its cell while it falls or animates.
class Match3Board {
public:
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kRows = 8;
    static constexpr int32_t kTiles = kColumns * kRows;

    // Rest centre of cell (c, r): (columnX0 + columnDX c, rowY0 + rowDY r).
    struct Geometry {
        float columnX0 = 56.f, columnDX = 70.f;
        float rowY0 = 200.f, rowDY = 68.5f;
    };

    using Column = std::vector<std::shared_ptr<Match3Object>>;

    Match3Board() = default;
    explicit Match3Board(Geometry geometry) : geometry_(geometry) {}

    static Geometry geometryOf(const TitleProfile& profile);
    const Geometry& geometry() const { return geometry_; }
    void setGeometry(Geometry g) { geometry_ = g; }

    std::vector<Column> tileAr;

    float columnX(int32_t c) const { return geometry_.columnX0 + geometry_.columnDX * static_cast<float>(c); }
    float restY(int32_t r) const { return geometry_.rowY0 + geometry_.rowDY * static_cast<float>(r); }

    // True when tileAr holds all 64 tiles.
    bool complete() const;
    // The tile of a cell, null off the board or before the board is built.
    Match3Object* tileAt(int32_t c, int32_t r) const;
    // The tile with that tile number, null when none has it.
    Match3Object* tileByIdx(int32_t idx) const;

    // One gravity step of the whole board: every tile that is not removed and
    // stands above its row's rest line falls by twice its speed, the speed
    // growing by 2 x gravity first; a tile that would reach the line lands
    // exactly on it. Returns true when any such tile counted as moving.
    bool movePieces(double gravity);

    // Tile numbers, columns and rows from the array: idx = c x 8 + r.
    void setIdx();

    // Moves the tiles above the removed tile t one row down and t up, row by
    // row, so that t ends at the top of the not-removed tiles above it.
    void affectAbove(Match3Object& t);

private:
    Geometry geometry_;
};

}  // namespace title
