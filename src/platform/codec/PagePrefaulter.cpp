#include "platform/codec/PagePrefaulter.h"

#include <sys/mman.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <thread>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace platform::codec {

namespace {

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

// Helpers following a writer now: at most half the cores, so that on a
// small machine they never take the cores the writers need.
std::atomic<unsigned> gActive{0};

// Set once a kernel refuses to map pages in ahead (before 5.14).
std::atomic<bool> gRefused{false};

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Whether the page at `p` has been touched (written by the writer).
bool resident(uint8_t* p) {
    unsigned char v = 0;
    return mincore(p, kPage, &v) == 0 && (v & 1);
}

// Maps [p, p + n) in for writing; false once the kernel refuses.
bool mapIn(uint8_t* p, size_t n) {
    if (madvise(p, n, MADV_POPULATE_WRITE) == 0) return true;
    if (errno == EINVAL) gRefused = true;
    return false;
}

// One thread's helper. A job's range stays mapped until the helper has
// left it; the writer's thread waits for that in finish(), spinning: the
// helper leaves within one step's mapping.
class Helper {
public:
    Helper() : thread_([this] { run(); }) {}
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper() {
        quit_ = true;
        {
            std::lock_guard<std::mutex> lock(lock_);
            wake_.notify_all();
        }
        thread_.join();
    }

    void start(uint8_t* base, size_t size) {
        base_ = base;
        size_ = size;
        stop_ = false;
        state_.store(kPosted);
        std::lock_guard<std::mutex> lock(lock_);
        wake_.notify_one();
    }

    size_t finish() {
        // A job the helper has not taken up yet is withdrawn.
        int posted = kPosted;
        if (state_.compare_exchange_strong(posted, kIdle)) return 0;
        stop_ = true;
        while (state_.load(std::memory_order_acquire) != kIdle) relax();
        return mapped_;
    }

private:
    static constexpr int kIdle = 0, kPosted = 1, kRunning = 2;

    bool posted() const { return state_.load(std::memory_order_acquire) == kPosted; }

    void run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(lock_);
                wake_.wait(lock, [&] { return posted() || quit_; });
            }
            if (quit_) return;
            int expected = kPosted;
            if (!state_.compare_exchange_strong(expected, kRunning)) continue;  // withdrawn
            mapped_ = follow(base_, size_);
            state_.store(kIdle, std::memory_order_release);
        }
    }

    // Maps the first step in, then each next step once the writer has
    // touched the page where the last one ended.
    size_t follow(uint8_t* base, size_t size) {
        size_t end = std::min(size, PagePrefaulter::kStep);
        if (stop_ || !mapIn(base, end)) return 0;
        while (end < size && !stop_.load(std::memory_order_relaxed)) {
            if (!resident(base + end)) {
                relax();
                continue;
            }
            const size_t next = std::min(size, end + PagePrefaulter::kStep);
            if (!mapIn(base + end, next - end)) break;
            end = next;
        }
        return end;
    }

    // The job: written by the writer's thread before it posts the job, read
    // by the helper after it takes it up (ordered by state_).
    uint8_t* base_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;
    std::atomic<int> state_{kIdle};
    std::atomic<bool> stop_{false};
    std::atomic<bool> quit_{false};
    std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
};

Helper& helperOfThisThread() {
    thread_local Helper helper;
    return helper;
}

}  // namespace

bool PagePrefaulter::available() { return !gRefused && std::thread::hardware_concurrency() > 1; }

PagePrefaulter::PagePrefaulter(uint8_t* base, size_t size) {
    if (!base || size == 0 || !available()) return;
    static const unsigned kMaxActive = std::max(1u, std::thread::hardware_concurrency() / 2);
    if (gActive.fetch_add(1) >= kMaxActive) {
        --gActive;
        return;
    }
    try {
        helperOfThisThread().start(base, size);
    } catch (const std::exception&) {
        // No thread to spare (a process or memory limit): the writer takes its own faults.
        --gActive;
        return;
    }
    started_ = true;
}

PagePrefaulter::~PagePrefaulter() { finish(); }

size_t PagePrefaulter::finish() {
    if (started_ && !finished_) {
        mapped_ = helperOfThisThread().finish();
        --gActive;
    }
    finished_ = true;
    return mapped_;
}

}  // namespace platform::codec
