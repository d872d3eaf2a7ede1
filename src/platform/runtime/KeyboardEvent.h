#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Event.h"

namespace platform::runtime {

// "keyDown" / "keyUp" on the stage. Cancelable: preventing the default of
// the back key keeps the application running.
class KeyboardEvent : public Event {
public:
    static constexpr const char* kKeyDown = events::kKeyDown;
    static constexpr const char* kKeyUp = events::kKeyUp;

    explicit KeyboardEvent(std::string type, uint32_t keyCode = 0, uint32_t charCode = 0)
        : Event(std::move(type), true, true), keyCode(keyCode), charCode(charCode) {}

    uint32_t keyCode;
    uint32_t charCode;
    bool shiftKey = false, ctrlKey = false, altKey = false;
};

}  // namespace platform::runtime
