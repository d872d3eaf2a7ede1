#pragma once

#include <cstdint>

namespace title {

// The draw of a list entry that must differ from the one drawn last.
class DistinctDraw {
public:
    // An index from 0 to count - 1, drawn again while it equals `last`.
    // With one entry that entry is the only choice; with none the result is
    // -1. Neither case can loop.
    static int32_t other(int32_t count, int32_t last);
    // Any index from 0 to count - 1; -1 when the list is empty.
    static int32_t any(int32_t count);

    DistinctDraw() = delete;
};

}  // namespace title
