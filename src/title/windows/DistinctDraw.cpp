/*
 * Picks random list indexes, with or without ruling out the previous pick.
 */
#include "title/windows/DistinctDraw.h"

#include "title/core/TGlobalClass.h"

namespace title {

int32_t DistinctDraw::other(int32_t count, int32_t last) {
    if (count <= 0) return -1;
    if (count == 1) return 0;
    // A last of -1 equals no index, so the first draw stands.
    int32_t drawn = TGlobalClass::RandomRange(0, count - 1);
    while (drawn == last) drawn = TGlobalClass::RandomRange(0, count - 1);
    return drawn;
}

int32_t DistinctDraw::any(int32_t count) {
    if (count <= 0) return -1;
    return TGlobalClass::RandomRange(0, count - 1);
}

}  // namespace title
