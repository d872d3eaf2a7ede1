#pragma once

#include "platform/runtime/Event.h"

namespace platform::gpu2d {

// The engine's frame event, with the time since the previous engine frame.
class EnterFrameEvent : public runtime::Event {
public:
    explicit EnterFrameEvent(double passedTime) : Event(runtime::events::kEnterFrame), passedTime_(passedTime) {}
    double passedTime() const { return passedTime_; }

private:
    double passedTime_;
};

}  // namespace platform::gpu2d
