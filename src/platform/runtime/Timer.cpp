/*
 * Repeating timer built from single-shot tasks on the main loop: start() schedules one task, and
 * tick() schedules the next before it dispatches its event. Two guards protect a task that can no
 * longer be cancelled: the shared alive_ flag tells it whether the timer still exists, and
 * generation_, raised by start(), stop() and a delay change, tells it whether it is out of date.
 * Delays are in milliseconds, the loop's clock in seconds.
 */
#include "platform/runtime/Timer.h"

#include <cmath>

#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

namespace platform::runtime {

namespace {
double validDelay(double ms) {
    if (!std::isfinite(ms) || ms < Timer::kMinDelayMs) return Timer::kMinDelayMs;
    return ms;
}
}  // namespace

Timer::Timer(double delayMs, int repeatCount)
    : delayMs_(validDelay(delayMs)), repeatCount_(repeatCount < 0 ? 0 : repeatCount) {}

Timer::~Timer() {
    *alive_ = false;
    unschedule();
}

void Timer::setDelay(double delayMs) {
    delayMs_ = validDelay(delayMs);
    if (running_) {
        unschedule();
        ++generation_;
        scheduleNext(loop_->now());
    }
}

void Timer::setRepeatCount(int count) {
    repeatCount_ = count < 0 ? 0 : count;
    // A limit at or below the ticks already made stops the timer here, without timerComplete.
    if (running_ && repeatCount_ > 0 && count_ >= repeatCount_) stop();
}

void Timer::start() {
    if (running_) return;
    MainLoop* loop = MainLoop::current();
    if (!loop) {
        Trace::write("Timer: start() without a main loop; the timer does not run");
        return;
    }
    // After stop() alone the count is kept and the round goes on.
    if (repeatCount_ > 0 && count_ >= repeatCount_) count_ = 0;
    loop_ = loop;
    running_ = true;
    ++generation_;
    scheduleNext(loop_->now());
}

void Timer::stop() {
    unschedule();
    running_ = false;
    ++generation_;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::unschedule() {
    // A loop that is gone is no longer current; its task checks `alive_` anyway.
    if (loop_ && scheduled_ && loop_ == MainLoop::current()) loop_->cancel(scheduled_);
    scheduled_ = 0;
}

void Timer::scheduleNext(double from) {
    due_ = from + delayMs_ / 1000.0;
    uint64_t gen = generation_;
    std::weak_ptr<bool> alive = alive_;
    scheduled_ = loop_->schedule(due_, [this, gen, alive] {
        if (auto a = alive.lock(); a && *a) tick(gen);
    });
}

void Timer::tick(uint64_t generation) {
    scheduled_ = 0;
    if (!running_ || generation != generation_) return;
    ++count_;
    const bool last = repeatCount_ > 0 && count_ >= repeatCount_;
    if (last) {
        running_ = false;
    } else {
        // Keep to the original rhythm unless the loop fell behind.
        double now = loop_->now();
        double from = due_;
        // With a 100 ms delay and a tick due at 1.00 s, running at 1.05 gives the next at 1.10;
        // running at 1.25 gives 1.35.
        if (from + delayMs_ / 1000.0 <= now) from = now;
        scheduleNext(from);
    }
    // This copy keeps the flag readable after a listener destroys the timer, so it must be tested
    // before any member.
    auto alive = alive_;
    Event timerEvent(events::kTimer);
    dispatchEvent(timerEvent);
    // A listener may have stopped, reset, restarted or even destroyed the timer.
    if (last && *alive && generation == generation_ && !running_) {
        Event done(events::kTimerComplete);
        dispatchEvent(done);
    }
}

}  // namespace platform::runtime
