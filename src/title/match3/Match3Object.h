#pragma once

#include <cstdint>
#include <memory>

#include "platform/gpu2d/Image.h"

namespace title {

// One tile of the match-3 board. Its x, y is the centre of its picture once
// the board has placed the pivot there.
class Match3Object : public platform::gpu2d::Image {
public:
    explicit Match3Object(std::shared_ptr<platform::gpu2d::Texture> texture);

    int32_t idx = 0;     // tile number 0..63, a permutation over the board
    int32_t type = 0;    // kind number of the kind table
    int32_t col = 0;     // cell column, 0 left
    int32_t row = 0;     // cell row, 0 top
    int32_t value = 1;   // units the tile adds to its target when collected
    double vy = 0;       // fall speed; a gravity step moves the tile 2 vy down
    bool removed = false;
    bool isDropping = false;
    bool isSwapping = false;
    bool onTween = false;
    bool asMatch3Part = false;
    bool asMatch4Part = false;
    bool asMatch5Part = false;
    bool asMatchMorePart = false;

    // Only idle tiles make lines, swap or take touches.
    bool idle() const { return !removed && !isDropping && !isSwapping && !onTween; }

    // Shows `texture` at its own size with the pivot at its centre; a null
    // texture leaves the picture as it was.
    void setPicture(std::shared_ptr<platform::gpu2d::Texture> texture);
    // Puts the pivot at the middle of the picture.
    void centrePivot();
};

}  // namespace title
