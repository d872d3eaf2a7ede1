#pragma once

#include <cstdint>

namespace platform::runtime {

// Time source of the main loop. Real time in a window, manual time headless
// and in tests: tests step it and never sleep.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock began.
    virtual double now() const = 0;
    // Milliseconds since the clock began, as the runtime's getTimer().
    int64_t nowMs() const { return static_cast<int64_t>(now() * 1000.0 + 1e-6); }
};

class RealClock : public Clock {
public:
    RealClock();
    double now() const override;

private:
    uint64_t start_;
};

class ManualClock : public Clock {
public:
    double now() const override { return t_; }
    void advance(double seconds) { if (seconds > 0) t_ += seconds; }
    void advanceMs(double ms) { advance(ms / 1000.0); }
    void set(double seconds) { t_ = seconds; }

private:
    double t_ = 0.0;
};

}  // namespace platform::runtime
