// How listener, task and timer exceptions travel with and without a handler.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Clock.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/MainLoop.h"

using namespace platform::runtime;

namespace {

// Puts throwing callbacks on a MainLoop or an EventDispatcher and checks what the caller sees and
// which of the other callbacks still run. With no handler set, the exception leaves runPending or
// dispatchEvent and cuts that pass short. With one set, it arrives as text, a prefix naming the
// place followed by the message, and the pass goes on. The loop's handler is set on one loop
// object, while the dispatcher's is static and shared.
TEST(UncaughtErrors, WithoutAHandlerAThrowingTaskKeepsTheRestForTheNextRun) {
    ManualClock clock;
    MainLoop loop(clock);
    std::vector<int> ran;
    loop.post([&] { ran.push_back(1); });
    loop.post([] { throw std::runtime_error("bad task"); });
    loop.post([&] { ran.push_back(3); });
    EXPECT_THROW(loop.runPending(), std::runtime_error);
    EXPECT_EQ(ran, std::vector<int>{1});
    loop.runPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 3})) << "the task after the throwing one is not lost";
}

TEST(UncaughtErrors, AHandlerSeesEveryFailureAndEverythingElseRuns) {
    ManualClock clock;
    MainLoop loop(clock);
    std::vector<std::string> errors;
    loop.setErrorHandler([&](const std::string& m) { errors.push_back(m); });
    int ran = 0;
    loop.post([] { throw std::runtime_error("task"); });
    loop.post([&] { ++ran; });
    // An int carries no what() text, so the handler gets "unknown exception" after the prefix.
    auto pump = loop.addPump([] { throw 7; });
    loop.schedule(0, [] { throw std::logic_error("timer"); });
    loop.schedule(0, [&] { ++ran; });
    loop.runPending();
    loop.removePump(pump);
    EXPECT_EQ(ran, 2);
    // The order matters too: one runPending goes through posted tasks, then pumps, then due
    // timers.
    EXPECT_EQ(errors, (std::vector<std::string>{"in a posted task: task", "in a frame pump: unknown exception",
                                                "in a timer: timer"}));
}

TEST(UncaughtErrors, ListenersAfterAThrowingOneStillRunWhenHandled) {
    EventDispatcher d;
    std::vector<std::string> log;
    d.addEventListener("ping", EventListener([](Event&) { throw std::runtime_error("first broke"); }), false, 1);
    d.addEventListener("ping", EventListener([&](Event&) { log.push_back("second"); }));
    EXPECT_THROW(d.dispatchEvent("ping"), std::runtime_error) << "unhandled, the caller sees it";
    EXPECT_TRUE(log.empty());
    EventDispatcher::setErrorHandler([&](const std::string& m) { log.push_back(m); });
    d.dispatchEvent("ping");
    // The handler is static and holds a reference to the local log, so leaving it set would let a
    // later dispatch write to a destroyed vector.
    EventDispatcher::setErrorHandler(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"in a \"ping\" listener: first broke", "second"}));
}

}  // namespace
