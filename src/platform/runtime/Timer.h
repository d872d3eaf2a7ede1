#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/MainLoop.h"

namespace platform::runtime {

class MainLoop;

// The runtime's timer: dispatches "timer" every `delay` ms on the main loop's
// clock and, after `repeatCount` ticks (0: for ever), "timerComplete".
// Ticks keep to the start time (no drift); a tick that falls behind by more
// than one delay is not made up for, so a timer fires at most once per loop run.
class Timer : public EventDispatcher {
public:
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override;

    double delay() const { return delayMs_; }
    // Changing the delay of a running timer starts its wait again.
    void setDelay(double delayMs);
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count);
    int currentCount() const { return count_; }
    bool running() const { return running_; }

    // Starts on MainLoop::current(); nothing happens while it runs already.
    // A timer that completed starts a new round.
    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    // Delays below this run as this (a zero delay would spin the loop).
    static constexpr double kMinDelayMs = 1.0;

private:
    double delayMs_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    MainLoop* loop_ = nullptr;
    uint64_t scheduled_ = 0;
    double due_ = 0;  // clock time of the next tick
    uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_ = MainLoop::aliveToken();
    void scheduleNext(double from);
    void tick(uint64_t generation);
    void unschedule();
};

}  // namespace platform::runtime
