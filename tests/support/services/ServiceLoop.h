#pragma once

#include <functional>

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"

namespace testsupport {

class LoopbackServer;

// The one thread's loop for service tests: a manual clock that only the
// test moves (a loopback server, when given, moves with it) and a wait for
// replies that never sleeps and never steps the clock.
class ServiceLoop {
public:
    explicit ServiceLoop(LoopbackServer* server = nullptr);
    ~ServiceLoop();
    ServiceLoop(const ServiceLoop&) = delete;
    ServiceLoop& operator=(const ServiceLoop&) = delete;

    platform::runtime::ManualClock& clock() { return clock_; }
    platform::runtime::MainLoop& loop() { return loop_; }

    // Runs what is pending on the loop.
    void run();
    // Moves the clock (and the server's) on, then runs the loop.
    void advanceMs(double ms);
    // Runs the loop until `done` holds; false when a generous real-time
    // guard runs out first (a hang fails the test, it never blocks).
    bool runUntil(const std::function<bool()>& done);
    // Runs the loop until no web request of the process is in flight.
    bool settle();

private:
    platform::runtime::ManualClock clock_;
    platform::runtime::MainLoop loop_{clock_};
    LoopbackServer* server_;
    platform::runtime::MainLoop* previous_;
};

}  // namespace testsupport
