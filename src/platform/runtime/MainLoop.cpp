/*
 * Runs queued work on each runPending() in a fixed order: posted tasks, then pumps, then the
 * timers that are due. The posted queue and the background-work count are guarded by mutex_, so
 * worker threads can reach them; pumps and timers have no lock and belong to the loop's thread.
 * dropCodeOf() takes out functions that its test recognises as a module's, even from the batch
 * being run, which it finds through running_ and runningNext_.
 */
#include "platform/runtime/MainLoop.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>

#include "platform/runtime/ErrorOrigin.h"

namespace platform::runtime {

namespace {
MainLoop*& currentLoop() {
    static MainLoop* loop = nullptr;
    return loop;
}
}  // namespace

MainLoop::MainLoop(Clock& clock) : clock_(&clock) {}

MainLoop::~MainLoop() {
    // Cleared only by the loop that is current, so destroying another one leaves current() as it
    // is.
    if (currentLoop() == this) currentLoop() = nullptr;
}

MainLoop* MainLoop::current() { return currentLoop(); }
void MainLoop::setCurrent(MainLoop* loop) { currentLoop() = loop; }

void MainLoop::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(fn));
}

uint64_t MainLoop::schedule(double at, std::function<void()> fn) {
    if (std::isnan(at)) at = clock_->now();  // NaN would break the timer order
    uint64_t id = nextId_++;
    // The id breaks ties between equal times: timers 3 and 4, both set for 5.0, run in that order.
    // timerKeys_ keeps the key so that cancel() can find the timer by id alone.
    auto key = std::make_pair(at, id);
    timers_.emplace(key, std::move(fn));
    timerKeys_[id] = key;
    return id;
}

void MainLoop::cancel(uint64_t id) {
    auto it = timerKeys_.find(id);
    // A timer that has run or was cancelled has no key left, so cancelling it again does nothing.
    if (it == timerKeys_.end()) return;
    timers_.erase(it->second);
    timerKeys_.erase(it);
}

MainLoop::PumpId MainLoop::addPump(std::function<void()> fn) {
    // Unique in the process: an id never names a pump of another loop.
    static std::atomic<PumpId> nextPump{1};
    PumpId id = nextPump++;
    pumps_[id] = std::move(fn);
    return id;
}

void MainLoop::removePump(PumpId id) { pumps_.erase(id); }

bool MainLoop::hasPump(PumpId id) const { return pumps_.count(id) != 0; }

// The owner keeps the shared pointer and gives its tasks weak ones, as Loader does. What counts is
// whether the token still exists, not the value in it.
std::shared_ptr<bool> MainLoop::aliveToken() { return std::make_shared<bool>(true); }

void MainLoop::dropCodeOf(const std::function<bool(const std::type_info&)>& isModules) {
    // Destroyed here, outside the lock: a function's captures may post.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::function<void()>> kept;
        for (auto& fn : posted_) (fn && !isModules(fn.target_type()) ? kept : dropped).push_back(std::move(fn));
        posted_.swap(kept);
    }
    // A batch is in progress, so this call comes from inside it. The search starts after the
    // current task, whose captures are still in use. Dropped entries are emptied, not erased, so
    // the indexes in runPending() stay right.
    if (running_)
        for (size_t i = runningNext_; i < running_->size(); ++i) {
            auto& fn = (*running_)[i];
            if (!fn || !isModules(fn.target_type())) continue;
            dropped.push_back(std::move(fn));
            fn = nullptr;
        }
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (!isModules(it->second.target_type())) {
            ++it;
            continue;
        }
        dropped.push_back(std::move(it->second));
        // The id is read through the iterator, so this has to come before the timer itself is
        // erased.
        timerKeys_.erase(it->first.second);
        it = timers_.erase(it);
    }
    for (auto it = pumps_.begin(); it != pumps_.end();) {
        if (!isModules(it->second.target_type())) {
            ++it;
            continue;
        }
        dropped.push_back(std::move(it->second));
        it = pumps_.erase(it);
    }
}

bool MainLoop::hasPending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !posted_.empty();
}

void MainLoop::guarded(const std::function<void()>& fn, const char* what) {
    // Without a handler, exceptions pass on to the caller of runPending(). With one, ErrorOrigin
    // is offered the error first, by the type of the function that threw, and onError_ gets it
    // when route() returns false.
    if (!onError_) {
        fn();
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        if (!ErrorOrigin::route(fn.target_type(), std::string("a ") + what))
            onError_(std::string("in a ") + what + ": " + e.what());
    } catch (...) {
        if (!ErrorOrigin::route(fn.target_type(), std::string("a ") + what))
            onError_(std::string("in a ") + what + ": unknown exception");
    }
}

void MainLoop::beginBackgroundWork() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++backgroundWork_;
}

void MainLoop::endBackgroundWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --backgroundWork_;
    }
    // Signalled after the lock is released, so the woken thread does not run straight into a held
    // mutex.
    workDone_.notify_all();
}

void MainLoop::runPending() {
    std::vector<std::function<void()>> tasks;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // With a ManualClock the pass waits for background work to end. A worker must post its
        // result before endBackgroundWork() for this pass to be sure to run it, and must not need
        // this thread in order to finish.
        if (dynamic_cast<ManualClock*>(clock_)) workDone_.wait(lock, [this] { return backgroundWork_ <= 0; });
        // Tasks posted from now on land in the emptied queue and wait for the next pass, so a task
        // that posts itself again cannot keep this one from ending.
        tasks.swap(posted_);
    }
    struct Running {
        MainLoop& loop;
        // running_ points at a local vector, so it must be cleared on a normal return and on a
        // throw alike.
        ~Running() { loop.running_ = nullptr; }
    } running{*this};
    running_ = &tasks;
    for (size_t i = 0; i < tasks.size(); ++i) {
        // Moved past the current task before the call, so dropCodeOf() called from within the task
        // leaves it alone.
        runningNext_ = i + 1;
        if (!tasks[i]) continue;  // dropped with its module
        try {
            guarded(tasks[i], "posted task");
            // Gone before the next task runs, which may unload the module whose code it is.
            tasks[i] = nullptr;
        } catch (...) {
            // Nobody handles errors: keep the tasks not yet run, then let it through.
            std::lock_guard<std::mutex> lock(mutex_);
            // The failed task is not tried again, and the rest go ahead of newer posts. If A posts
            // D and then B throws out of A, B, C, the queue becomes C, D.
            tasks[i] = nullptr;
            std::erase_if(tasks, [](const auto& fn) { return !fn; });
            posted_.insert(posted_.begin(), std::make_move_iterator(tasks.begin()), std::make_move_iterator(tasks.end()));
            throw;
        }
    }

    std::vector<PumpId> ids;
    // Pumps may add or remove pumps, so the ids are listed first. One removed during the pass is
    // skipped by the lookup, and one added waits for the next pass.
    for (auto& [id, fn] : pumps_) ids.push_back(id);
    for (auto id : ids) {
        auto it = pumps_.find(id);
        if (it == pumps_.end()) continue;
        // A copy, so that a pump that removes itself does not destroy the function it is running
        // in.
        auto fn = it->second;
        guarded(fn, "frame pump");
    }

    // Read once for the whole pass. A timer set by another timer still runs now if it is due by
    // this time.
    const double t = clock_->now();
    while (!timers_.empty()) {
        auto it = timers_.begin();
        // The small margin absorbs rounding: at 2.0, a timer for 2.0000000005 runs and one for 2.1
        // waits. Timers are sorted by time, so the first one not due ends the loop.
        if (it->first.first > t + 1e-9) break;
        // Taken out of both maps before the call, so the function is free to schedule or cancel
        // timers while it runs.
        auto fn = std::move(it->second);
        timerKeys_.erase(it->first.second);
        timers_.erase(it);
        guarded(fn, "timer");
    }
}

}  // namespace platform::runtime
