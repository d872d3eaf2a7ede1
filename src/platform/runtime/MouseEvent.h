#pragma once

#include <string>

#include "platform/runtime/Event.h"

namespace platform::runtime {

// A mouse (or primary touch) action on the classic display list.
// Coordinates: stage coordinates and the target's own coordinates.
class MouseEvent : public Event {
public:
    static constexpr const char* kMouseDown = "mouseDown";
    static constexpr const char* kMouseUp = "mouseUp";
    static constexpr const char* kClick = "click";
    static constexpr const char* kMouseMove = "mouseMove";
    // Sent without bubbling to each object the pointer comes onto or leaves
    // (the target and its ancestors).
    static constexpr const char* kRollOver = "rollOver";
    static constexpr const char* kRollOut = "rollOut";

    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    float stageX = 0, stageY = 0;
    float localX = 0, localY = 0;
    bool buttonDown = false;
    bool shiftKey = false, ctrlKey = false, altKey = false;
};

}  // namespace platform::runtime
