/*
 * Filters the event's touches by target and phase, where a null target or absent phase matches
 * everything. The returned pointers refer into touches_, so they must not outlive the event.
 */
#include "platform/gpu2d/TouchEvent.h"

namespace platform::gpu2d {

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (const Touch& t : touches_) {
        if (phase && t.phase() != *phase) continue;
        if (target && !t.isTouching(target)) continue;
        out.push_back(&t);
    }
    return out;
}

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    for (const Touch& t : touches_) {
        if (phase && t.phase() != *phase) continue;
        if (target && !t.isTouching(target)) continue;
        // The first match in stored order wins.
        return &t;
    }
    return nullptr;
}

}  // namespace platform::gpu2d
