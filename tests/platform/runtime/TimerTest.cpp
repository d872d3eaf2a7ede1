/*
 * Drives Timer through a MainLoop on a clock moved by hand, so tick times are exact and no test
 * sleeps. The fixture makes its loop current before a timer starts; frames() then moves the clock
 * and runs the loop once per step, and watch() logs events with the clock's time. Timers fire only
 * while the loop runs, so a logged time is that of the frame, not the moment the tick was due.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/Trace.h"

using namespace platform::runtime;

namespace {
struct TimerFixture : ::testing::Test {
    // Declared before the loop, which is built on it and is destroyed first.
    ManualClock clock;
    MainLoop loop{clock};
    std::vector<std::string> log;  // "timer@ms" and "complete@ms"

    void SetUp() override { MainLoop::setCurrent(&loop); }
    void TearDown() override { MainLoop::setCurrent(nullptr); }

    void watch(Timer& t) {
        t.addEventListener(events::kTimer, EventListener([this](Event&) { log.push_back(at("timer")); }));
        t.addEventListener(events::kTimerComplete,
                           EventListener([this](Event&) { log.push_back(at("complete")); }));
    }
    std::string at(const char* what) const { return std::string(what) + "@" + std::to_string(clock.nowMs()); }
    // Runs `n` frames of `ms` each.
    void frames(int n, double ms) {
        for (int i = 0; i < n; ++i) {
            clock.advanceMs(ms);
            loop.runPending();
        }
    }
};
using Lines = std::vector<std::string>;
}  // namespace

TEST_F(TimerFixture, TicksEveryDelayThenCompletesAfterRepeatCount) {
    Timer t(100, 3);
    watch(t);
    t.start();
    EXPECT_TRUE(t.running());
    // Runs to 500 ms, well past the last tick, to show that nothing follows completion.
    frames(50, 10);
    EXPECT_EQ(log, (Lines{"timer@100", "timer@200", "timer@300", "complete@300"}));
    EXPECT_EQ(t.currentCount(), 3);
    EXPECT_FALSE(t.running());
}

TEST_F(TimerFixture, KeepsItsRhythmOnFramesThatDoNotDivideTheDelay) {
    Timer t(100, 4);
    watch(t);
    t.start();
    // Ticks are due at 100, 200, 300 and 400, and frames come every 30 ms, hence 120, 210, 300 and
    // 420. Counting from the last frame that fired would give 120, 240, 360 and 480.
    frames(20, 30);
    // The first frame at or after each multiple of 100 ms: no drift.
    EXPECT_EQ(log, (Lines{"timer@120", "timer@210", "timer@300", "timer@420", "complete@420"}));
}

TEST_F(TimerFixture, FiresOnceWhenFarBehindAndDoesNotMakeUpTicks) {
    Timer t(100);
    watch(t);
    t.start();
    // Ten delays pass in one frame but give one tick. The next is due a full delay later, at 1100,
    // so the frame at 1050 stays quiet.
    frames(1, 1000);
    EXPECT_EQ(log, (Lines{"timer@1000"}));
    frames(1, 50);
    EXPECT_EQ(log.size(), 1u);
    frames(1, 50);
    EXPECT_EQ(log, (Lines{"timer@1000", "timer@1100"}));
}

TEST_F(TimerFixture, RepeatCountZeroRunsForEver) {
    Timer t(10);
    watch(t);
    t.start();
    frames(100, 10);
    EXPECT_EQ(t.currentCount(), 100);
    EXPECT_TRUE(t.running());
    EXPECT_EQ(log.back(), "timer@1000");
}

TEST_F(TimerFixture, StopKeepsTheCountAndStartGoesOnResetStartsOver) {
    Timer t(100, 3);
    watch(t);
    t.start();
    frames(15, 10);  // one tick at 100
    t.stop();
    frames(30, 10);  // nothing while stopped
    EXPECT_EQ(log, (Lines{"timer@100"}));
    EXPECT_EQ(t.currentCount(), 1);

    t.start();  // at 450: the wait starts again
    // The clock goes from 450 to 700. One tick of three was already counted, so two remain; a wait
    // resumed with its leftover 50 ms would have fired at 500.
    frames(25, 10);
    EXPECT_EQ(log, (Lines{"timer@100", "timer@550", "timer@650", "complete@650"}));

    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
    t.start();
    frames(10, 10);
    EXPECT_EQ(t.currentCount(), 1);
}

TEST_F(TimerFixture, StartAfterCompletionBeginsANewRound) {
    Timer t(100, 1);
    watch(t);
    t.start();
    frames(10, 10);
    // The count already stands at its limit of 1, so this start has to begin again from zero.
    t.start();
    frames(10, 10);
    EXPECT_EQ(log, (Lines{"timer@100", "complete@100", "timer@200", "complete@200"}));
}

TEST_F(TimerFixture, StopInTheLastTickMeansNoComplete) {
    Timer t(100, 2);
    watch(t);
    t.addEventListener(events::kTimer, EventListener([&](Event&) {
        // The count includes the current tick by the time listeners run. Stopping here must hold
        // back the complete event that would follow at 200.
        if (t.currentCount() == 2) t.stop();
    }));
    t.start();
    frames(30, 10);
    EXPECT_EQ(log, (Lines{"timer@100", "timer@200"}));
}

TEST_F(TimerFixture, ResetAndStartFromAListenerSchedulesOnce) {
    Timer t(100);
    watch(t);
    bool restarted = false;
    // Runs after the logging listener and clears the count inside the first tick, so only the
    // ticks at 200 and 300 are counted. A second schedule left behind would log doubled lines.
    t.addEventListener(events::kTimer, EventListener([&](Event&) {
        if (restarted) return;
        restarted = true;
        t.reset();
        t.start();
    }));
    t.start();
    frames(30, 10);
    EXPECT_EQ(log, (Lines{"timer@100", "timer@200", "timer@300"}));
    EXPECT_EQ(t.currentCount(), 2);
}

TEST_F(TimerFixture, NewDelayRestartsTheWait) {
    Timer t(100);
    watch(t);
    t.start();
    frames(5, 10);
    t.setDelay(300);  // at 50 ms
    // The wait starts over at 50 ms: 50 + 300 = 350, then 650.
    frames(70, 10);
    EXPECT_EQ(log.front(), "timer@350");
    EXPECT_EQ(log.at(1), "timer@650");
}

TEST_F(TimerFixture, ZeroOrBadDelayFiresOncePerLoopRunWithoutSpinning) {
    for (double bad : {0.0, -5.0, std::nan("")}) {
        log.clear();
        Timer t(bad, 0);
        watch(t);
        t.start();
        frames(3, 16);
        EXPECT_EQ(log.size(), 3u) << bad;
    }
}

TEST_F(TimerFixture, ATimerDestroyedByItsOwnListenerStopsCleanly) {
    auto t = std::make_unique<Timer>(100, 1);
    int completes = 0;
    // The repeat count is 1, so completion would follow this very tick, but the timer is gone by
    // then.
    t->addEventListener(events::kTimer, EventListener([&](Event&) { t.reset(); }));
    t->addEventListener(events::kTimerComplete, EventListener([&](Event&) { ++completes; }));
    t->start();
    frames(20, 10);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(completes, 0);
}

TEST_F(TimerFixture, ADestroyedTimerLeavesNoTaskBehind) {
    {
        Timer t(100);
        watch(t);
        t.start();
    }
    // A task left in the loop would now call into a dead local.
    frames(20, 10);
    EXPECT_TRUE(log.empty());
}

TEST(Timer, StartWithoutAMainLoopSaysSoAndDoesNotRun) {
    MainLoop::setCurrent(nullptr);
    Trace::Capture capture;
    Timer t(100);
    t.start();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(capture.count("without a main loop"), 1u);
}
