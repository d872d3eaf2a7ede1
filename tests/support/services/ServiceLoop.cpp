/*
 * Installs its own loop as the current one and drives it by hand, moving time only through
 * advanceMs(). Waiting for replies uses real time solely as a limit.
 */
#include "support/services/ServiceLoop.h"

#include <chrono>
#include <thread>

#include "platform/runtime/URLLoader.h"
#include "support/services/LoopbackServer.h"

namespace testsupport {

ServiceLoop::ServiceLoop(LoopbackServer* server) : server_(server), previous_(platform::runtime::MainLoop::current()) {
    platform::runtime::MainLoop::setCurrent(&loop_);
    if (server_) server_->setNowMs(0);
}

// Nested loops must end in reverse order, or a dead one becomes current again.
ServiceLoop::~ServiceLoop() { platform::runtime::MainLoop::setCurrent(previous_); }

void ServiceLoop::run() { loop_.runPending(); }

void ServiceLoop::advanceMs(double ms) {
    clock_.advanceMs(ms);
    // Passes the clock's total time, converted from seconds to milliseconds, not the step.
    if (server_) server_->setNowMs(clock_.now() * 1000.0);
    loop_.runPending();
}

bool ServiceLoop::runUntil(const std::function<bool()>& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    loop_.runPending();
    while (!done()) {
        if (std::chrono::steady_clock::now() > guard) return false;
        std::this_thread::yield();
        loop_.runPending();
    }
    return true;
}

bool ServiceLoop::settle() { return runUntil([] { return platform::runtime::URLLoader::activeCount() == 0; }); }

}  // namespace testsupport
