/*
 * Real time is counted from construction on the steady clock, so setting the system's date or time
 * cannot make it jump or run backwards.
 */
#include "platform/runtime/Clock.h"

#include <chrono>

namespace platform::runtime {

namespace {
uint64_t steadyNs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
}  // namespace

RealClock::RealClock() : start_(steadyNs()) {}

// Subtracting as integers first keeps nanoseconds that a double of the full count could lose.
double RealClock::now() const { return static_cast<double>(steadyNs() - start_) / 1e9; }

}  // namespace platform::runtime
