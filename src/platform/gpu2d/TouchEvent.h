#pragma once

#include <optional>
#include <vector>

#include "platform/gpu2d/Touch.h"
#include "platform/runtime/Event.h"

namespace platform::gpu2d {

// Every current touch at the moment of the event; it bubbles from the
// target of a changed touch up through its ancestors.
class TouchEvent : public runtime::Event {
public:
    static constexpr const char* kTouch = "touch";

    explicit TouchEvent(std::vector<Touch> touches, bool shiftKey = false, bool ctrlKey = false)
        : Event(kTouch, true), shiftKey(shiftKey), ctrlKey(ctrlKey), touches_(std::move(touches)) {}

    const std::vector<Touch>& touches() const { return touches_; }
    // Touches that began on `target` or inside it (null: all), in `phase` (none: any).
    std::vector<const Touch*> getTouches(const DisplayObject* target,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt) const;
    bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }

    bool shiftKey, ctrlKey;

private:
    std::vector<Touch> touches_;
};

}  // namespace platform::gpu2d
