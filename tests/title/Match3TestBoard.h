#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu2d/Texture.h"
#include "title/match3/Match3Board.h"

// A full 8 x 8 board at rest whose kinds come from a picture of rows.
namespace match3test {

inline std::shared_ptr<platform::gpu2d::Texture> tileTexture(int w = 64, int h = 60) {
    return platform::gpu2d::Texture::fromPixels(w, h, std::vector<uint32_t>(size_t(w * h), 0xff808080u));
}

// A kind that makes no pair with any cell in reach of a pattern: neighbours
// at distance 1 or 2 along a row or a column always differ.
inline int32_t filler(int32_t c, int32_t r) { return 20 + (3 * c + 5 * r) % 11; }

inline void build(title::Match3Board& board) {
    board.tileAr.clear();
    for (int32_t c = 0; c < title::Match3Board::kColumns; ++c) {
        board.tileAr.emplace_back();
        for (int32_t r = 0; r < title::Match3Board::kRows; ++r) {
            auto tile = std::make_shared<title::Match3Object>(tileTexture());
            tile->centrePivot();
            tile->idx = c * 8 + r;
            tile->col = c;
            tile->row = r;
            tile->type = filler(c, r);
            tile->setX(board.columnX(c));
            tile->setY(board.restY(r));
            board.tileAr.back().push_back(tile);
        }
    }
}

// Rows top to bottom; a letter A.. is kind 1.., '.' keeps the filler.
inline void setKinds(title::Match3Board& board, const std::vector<std::string>& rows) {
    for (size_t r = 0; r < rows.size() && r < 8; ++r)
        for (size_t c = 0; c < rows[r].size() && c < 8; ++c)
            if (rows[r][c] != '.') board.tileAt(int32_t(c), int32_t(r))->type = rows[r][c] - 'A' + 1;
}

// Answers draws from a script first, then with the lower bound.
struct ScriptedDraw {
    std::deque<int32_t> script;
    std::vector<std::pair<int32_t, int32_t>> asked;
    int32_t operator()(int32_t min, int32_t max) {
        asked.emplace_back(min, max);
        if (script.empty()) return min;
        const int32_t v = script.front();
        script.pop_front();
        return v;
    }
};

}  // namespace match3test
