/*
 * Checks the order and timing in which MainLoop runs posted tasks, timers and pumps. Work is
 * queued on the loop, the ManualClock is moved by hand, and runPending() does one turn, so results
 * depend on no real time. Callbacks write to a shared log whose order is then compared. The last
 * test adds a worker thread to show that a turn waits for announced background work.
 */
#include <cmath>
#include <future>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/MainLoop.h"

using namespace platform::runtime;

namespace {
// The clock is declared before the loop because members are built in that order and the loop is
// constructed from it.
struct LoopFixture : ::testing::Test {
    ManualClock clock;
    MainLoop loop{clock};
    std::vector<std::string> log;
    void SetUp() override { MainLoop::setCurrent(&loop); }
    void TearDown() override { MainLoop::setCurrent(nullptr); }
};
}  // namespace

TEST_F(LoopFixture, PostedTasksRunOnceInOrderAndTasksPostedMeanwhileWait) {
    loop.post([&] { log.push_back("1"); });
    // The inner task is posted while the turn is running. It must wait for the next turn,
    // otherwise a task that keeps posting itself would hold runPending() forever.
    loop.post([&] {
        log.push_back("2");
        loop.post([&] { log.push_back("later"); });
    });
    EXPECT_TRUE(loop.hasPending());
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "later"}));
    loop.runPending();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(loop.hasPending());
}

TEST_F(LoopFixture, TimersRunWhenDueInTimeOrder) {
    // Times are points on the loop's clock, not delays; here the clock still stands at 0, so the
    // two readings agree.
    loop.schedule(0.5, [&] { log.push_back("b"); });
    loop.schedule(0.2, [&] { log.push_back("a"); });
    loop.schedule(0.5, [&] { log.push_back("b2"); });  // same time: order scheduled
    uint64_t gone = loop.schedule(0.3, [&] { log.push_back("cancelled"); });
    loop.cancel(gone);
    loop.runPending();
    EXPECT_TRUE(log.empty());
    clock.advance(0.2);
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    clock.advance(0.3);
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b2"}));
}

TEST_F(LoopFixture, TimerScheduledByTimerRunsInTheSameCallOnlyIfDue) {
    loop.schedule(0.1, [&] {
        log.push_back("first");
        loop.schedule(loop.now(), [&] { log.push_back("due now"); });
        loop.schedule(loop.now() + 0.1, [&] { log.push_back("next"); });
    });
    // At 0.1 the first timer runs and adds one timer due at 0.1 and one at 0.2; only the former
    // belongs to this call.
    clock.advance(0.1);
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "due now"}));
    clock.advance(0.1);
    loop.runPending();
    EXPECT_EQ(log.back(), "next");
}

TEST_F(LoopFixture, TimerCancelledByAnEarlierTimerInTheSameRunDoesNotRun) {
    uint64_t second = 0;
    loop.schedule(0.1, [&] {
        log.push_back("first");
        loop.cancel(second);
    });
    second = loop.schedule(0.2, [&] { log.push_back("second"); });
    // Both timers are now overdue, so the cancel arrives when the second could already have been
    // picked to run.
    clock.advance(1);
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(LoopFixture, PumpsRunEveryCallAndMayRemoveThemselves) {
    MainLoop::PumpId self = 0;
    int ticks = 0;
    self = loop.addPump([&] {
        // The pump removes itself while it is being called, on the second of four turns, so the
        // loop must cope with its list changing underneath it.
        if (++ticks == 2) loop.removePump(self);
    });
    for (int i = 0; i < 4; ++i) loop.runPending();
    EXPECT_EQ(ticks, 2);
}

TEST_F(LoopFixture, AThrowingTaskLosesNoOtherTask) {
    loop.post([&] { log.push_back("1"); });
    loop.post([] { throw std::runtime_error("boom"); });
    loop.post([&] { log.push_back("3"); });
    EXPECT_THROW(loop.runPending(), std::runtime_error);
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "3"}));
}

TEST_F(LoopFixture, ATimerAtNaNTimeRunsAtOnceAndBreaksNothing) {
    // Comparisons with not-a-number are false, which would upset a list sorted by time. The
    // ordinary timer beside it shows that the order still holds.
    loop.schedule(std::nan(""), [&] { log.push_back("nan"); });
    loop.schedule(0.5, [&] { log.push_back("later"); });
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"nan"}));
    clock.advance(0.5);
    loop.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"nan", "later"}));
}

TEST_F(LoopFixture, CurrentIsClearedWhenTheLoopGoes) {
    {
        MainLoop inner(clock);
        MainLoop::setCurrent(&inner);
        EXPECT_EQ(MainLoop::current(), &inner);
    }
    EXPECT_EQ(MainLoop::current(), nullptr);
}

TEST(ManualClock, StepsOnlyForwardAndReportsMilliseconds) {
    ManualClock c;
    c.advanceMs(1500);
    c.advance(-3);  // ignored
    EXPECT_DOUBLE_EQ(c.now(), 1.5);
    EXPECT_EQ(c.nowMs(), 1500);
    // Frames of 1/60 s add up to whole milliseconds without falling short.
    ManualClock f;
    // Sixty rounded steps may sum to slightly less than 1, and plain truncation would then report
    // 999.
    for (int i = 0; i < 60; ++i) f.advance(1.0 / 60.0);
    EXPECT_EQ(f.nowMs(), 1000);
}

TEST_F(LoopFixture, OnAManualClockTheNextRunWaitsForBackgroundWorkAndTakesItsResults) {
    // Released just before the run: without the wait the result would
    // often come too late for it.
    std::promise<void> go;
    auto released = go.get_future();
    // Announced before the thread starts, so the loop cannot take its turn believing that nothing
    // is under way.
    loop.beginBackgroundWork();
    std::thread worker([&] {
        released.wait();
        // Posted before the work is declared finished; in the other order the waiting turn could
        // end without the result.
        loop.post([&] { log.push_back("decoded"); });
        loop.endBackgroundWork();
    });
    go.set_value();
    loop.runPending();
    worker.join();
    EXPECT_EQ(log, (std::vector<std::string>{"decoded"}));
}
