#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/tween/Animatable.h"

namespace platform::tween {

// Calls a function once its delay has passed on the juggler's time (a tween
// with no property); with a repeat count it calls again after each delay.
class DelayedCall : public Animatable {
public:
    DelayedCall(std::function<void()> call, double delay);
    // The arguments are bound now, as they are when the call is made.
    template <class F, class... A>
    static std::shared_ptr<DelayedCall> create(double delay, F&& f, A&&... args) {
        return std::make_shared<DelayedCall>(std::bind(std::forward<F>(f), std::forward<A>(args)...), delay);
    }

    // How many times the call runs; 0 runs forever.
    void setRepeatCount(int count) { repeatCount_ = count < 0 ? 0 : count; }
    int repeatCount() const { return repeatCount_; }

    void advanceTime(double seconds) override;
    bool isComplete() const override { return killed_ || complete_; }

    double totalTime() const { return totalTime_; }
    double currentTime() const { return currentTime_; }

protected:
    void dropCallbacks() override { call_ = nullptr; }

private:
    static constexpr int kMaxCallsPerAdvance = 10000;
    std::function<void()> call_;
    double totalTime_;
    double currentTime_ = 0;
    int repeatCount_ = 1;
    bool complete_ = false;
};

}  // namespace platform::tween
