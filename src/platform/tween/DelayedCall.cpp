#include "platform/tween/DelayedCall.h"

#include <algorithm>

namespace platform::tween {

DelayedCall::DelayedCall(std::function<void()> call, double delay)
    : call_(std::move(call)), totalTime_(std::max(0.0, delay)) {}

void DelayedCall::advanceTime(double seconds) {
    for (int calls = 0; calls < kMaxCallsPerAdvance; ++calls) {
        if (isComplete() || paused_ || seconds <= 0) return;
        const double rest = totalTime_ - currentTime_;
        const double carry = seconds > rest ? seconds - rest : 0.0;
        currentTime_ = std::min(totalTime_, currentTime_ + seconds);
        if (currentTime_ < totalTime_) return;

        auto cb = call_;  // the call may kill or drop this object
        if (repeatCount_ == 0 || repeatCount_ > 1) {
            if (repeatCount_ > 1) --repeatCount_;
            currentTime_ = 0;
        } else {
            complete_ = true;
            call_ = nullptr;
        }
        if (cb) cb();
        // A call with no delay repeats once per advance, never in a spin.
        if (totalTime_ <= 0) return;
        seconds = carry;
    }
}

}  // namespace platform::tween
