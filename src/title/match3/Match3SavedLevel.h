#pragma once

namespace title {

class Match3MiniGame;

// The running match-3 level in the current player's record: written whole
// with the save, and read back only when every list has its length, every
// kind is one of the title's and the numbers are those of the player's level.
class Match3SavedLevel {
public:
    explicit Match3SavedLevel(Match3MiniGame& screen) : s_(screen) {}

    // The board, targets, moves and palette into the record, then the save.
    void write();
    // The record's level onto the screen; false, with a log line, when the
    // record holds no usable level.
    bool restore();

private:
    Match3MiniGame& s_;
};

}  // namespace title
