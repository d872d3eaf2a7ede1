#pragma once

#include <cstdint>
#include <functional>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Clock.h"

namespace platform::runtime {

// The one thread's queue: posted tasks (also from other threads), due
// timers and per-frame pumps (web requests, audio completions). Everything
// reaches system code from here, one after another.
class MainLoop {
public:
    explicit MainLoop(Clock& clock);
    ~MainLoop();

    // The loop of the running process; set by whoever creates the loop
    // (Application, or a test). Null when none exists.
    static MainLoop* current();
    static void setCurrent(MainLoop* loop);

    Clock& clock() const { return *clock_; }
    void setClock(Clock& clock) { clock_ = &clock; }
    double now() const { return clock_->now(); }

    // Thread-safe: runs fn on the main loop at the next runPending().
    void post(std::function<void()> fn);

    // Calls fn at clock time `at` (seconds) or later; returns an id for cancel.
    uint64_t schedule(double at, std::function<void()> fn);
    void cancel(uint64_t id);

    // Called once a frame before the frame's events.
    using PumpId = uint64_t;
    PumpId addPump(std::function<void()> fn);
    void removePump(PumpId id);
    bool hasPump(PumpId id) const;

    // Work on another thread that posts its results here (decoding, say),
    // counted from start to end (after its last post). A loop on a manual
    // clock waits for all of it at the start of runPending(), so stepped
    // frames see the same results on every run; a real-time loop never waits.
    void beginBackgroundWork();
    void endBackgroundWork();

    // Runs posted tasks, pumps, and every timer due by now (in time order;
    // a timer scheduled by a timer runs in the same call only if due).
    void runPending();
    bool hasPending() const;

    // A flag that queued work checks before it touches its owner. Made in
    // this library, so a weak copy of it left in the loop never needs code
    // of a module that made the owner and has been unloaded since.
    static std::shared_ptr<bool> aliveToken();

    // Drops, unrun, every posted task, timer and pump whose function is of a
    // type that `isModules` names (code of a module about to be unloaded).
    void dropCodeOf(const std::function<bool(const std::type_info&)>& isModules);

    // When set, an exception thrown by a task, pump or timer is handed to
    // this with its message and the rest still run. Unset, it reaches the caller
    // (and the tasks not yet run are kept for the next call).
    void setErrorHandler(std::function<void(const std::string&)> handler) { onError_ = std::move(handler); }

private:
    Clock* clock_;
    mutable std::mutex mutex_;
    std::condition_variable workDone_;
    int backgroundWork_ = 0;
    std::vector<std::function<void()>> posted_;
    // The tasks runPending() took and has not run yet (from runningNext_ on).
    std::vector<std::function<void()>>* running_ = nullptr;
    size_t runningNext_ = 0;
    std::multimap<std::pair<double, uint64_t>, std::function<void()>> timers_;
    std::map<uint64_t, std::pair<double, uint64_t>> timerKeys_;
    std::map<PumpId, std::function<void()>> pumps_;
    uint64_t nextId_ = 1;
    std::function<void(const std::string&)> onError_;
    void guarded(const std::function<void()>& fn, const char* what);
};

}  // namespace platform::runtime
