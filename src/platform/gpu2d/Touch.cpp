/*
 * Answers where a touch is, how far it moved and what it hit, converting stored canvas positions
 * on demand.
 */
#include "platform/gpu2d/Touch.h"

#include "platform/gpu2d/DisplayObject.h"

namespace platform::gpu2d {

Point Touch::getLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({globalX_, globalY_}) : Point{globalX_, globalY_};
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({previousGlobalX_, previousGlobalY_})
                 : Point{previousGlobalX_, previousGlobalY_};
}

Point Touch::getMovement(const DisplayObject* space) const {
    return getLocation(space) - getPreviousLocation(space);
}

bool Touch::isTouching(const DisplayObject* object) const {
    // The target is held weakly, so once it is destroyed the touch counts as touching nothing.
    auto t = target_.lock();
    return object && t && object->isSelfOrAncestorOf(t.get());
}

}  // namespace platform::gpu2d
