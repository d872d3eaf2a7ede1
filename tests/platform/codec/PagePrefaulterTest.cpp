#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/codec/PagePrefaulter.h"

using platform::codec::PagePrefaulter;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QX_HAS_ADDRESS_SANITIZER
#define QX_HAS_ADDRESS_SANITIZER 0
#endif

namespace {

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

// Address space of its own, as the packed-image reader reserves it.
struct Area {
    uint8_t* data = nullptr;
    size_t size;
    explicit Area(size_t n) : size(n) {
        void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) data = static_cast<uint8_t*>(p);
    }
    ~Area() {
        if (data) munmap(data, size);
    }
    // Pages of it in memory.
    size_t residentPages() const {
        std::vector<unsigned char> v(size / kPage);
        if (mincore(data, size, v.data()) != 0) return ~size_t(0);
        size_t n = 0;
        for (unsigned char c : v) n += c & 1;
        return n;
    }
};

uint8_t byteAt(size_t i) { return uint8_t(i * 31 + (i >> 12)); }

TEST(PagePrefaulter, WriterGetsItsBytesAndNoPageBeyondOneStepPastItsLast) {
    // Sizes below one step, at page and step edges, and over many steps.
    const size_t written[] = {1, kPage, PagePrefaulter::kStep, PagePrefaulter::kStep + 1, 3 * 1000 * 1000 + 17};
    for (size_t n : written) {
        SCOPED_TRACE(n);
        Area area(64u << 20);
        ASSERT_NE(area.data, nullptr);
        size_t mapped = 0;
        {
            PagePrefaulter ahead(area.data, area.size);
            for (size_t i = 0; i < n; ++i) area.data[i] = byteAt(i);
            mapped = ahead.finish();
            EXPECT_EQ(ahead.finish(), mapped) << "a second finish says the same";
        }
        size_t wrong = 0;
        for (size_t i = 0; i < n; ++i) wrong += area.data[i] != byteAt(i);
        EXPECT_EQ(wrong, 0u);
        const size_t writtenPages = (n + kPage - 1) / kPage;
        EXPECT_LE(mapped, writtenPages * kPage + PagePrefaulter::kStep);
        EXPECT_GE(area.residentPages(), writtenPages);
        EXPECT_LE(area.residentPages(), writtenPages + PagePrefaulter::kStep / kPage);
        for (size_t i = n; i < std::min(area.size, writtenPages * kPage); ++i)
            ASSERT_EQ(area.data[i], 0) << "pages mapped in ahead are zero, at " << i;
    }
}

TEST(PagePrefaulter, RangeMayBeGivenBackRightAfterFinish) {
    // Job after job on one thread: once finish() returns, the helper has
    // left the range, so the area mapped next (often at the same address)
    // gets no page it did not write.
    for (int round = 0; round < 50; ++round) {
        const size_t size = size_t(round % 5 + 1) << 20;
        {
            Area area(size);
            ASSERT_NE(area.data, nullptr);
            PagePrefaulter ahead(area.data, area.size);
            std::memset(area.data, 0x5A, size_t(round) * 7919 % area.size);
            ahead.finish();
        }
        Area next(size);
        ASSERT_NE(next.data, nullptr);
        EXPECT_EQ(next.residentPages(), 0u) << "round " << round;
    }
}

TEST(PagePrefaulter, NothingWrittenMapsAtMostOneStep) {
    Area area(8u << 20);
    ASSERT_NE(area.data, nullptr);
    PagePrefaulter ahead(area.data, area.size);
    EXPECT_LE(ahead.finish(), PagePrefaulter::kStep);
    EXPECT_LE(area.residentPages(), PagePrefaulter::kStep / kPage);
}

TEST(PagePrefaulter, EmptyRangeDoesNothing) {
    PagePrefaulter none(nullptr, 0);
    EXPECT_EQ(none.finish(), 0u);
}

TEST(PagePrefaulter, EachThreadFollowsItsOwnWriter) {
    std::vector<std::thread> threads;
    std::vector<size_t> wrong(4, 1);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            Area area(16u << 20);
            if (!area.data) return;
            const size_t n = (t + 1) * 900 * 1000;
            PagePrefaulter ahead(area.data, area.size);
            for (size_t i = 0; i < n; ++i) area.data[i] = byteAt(i + t);
            ahead.finish();
            size_t bad = 0;
            for (size_t i = 0; i < n; ++i) bad += area.data[i] != byteAt(i + t);
            wrong[t] = bad;
        });
    for (auto& th : threads) th.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0u) << t;
}

// The address space in use now, in bytes.
size_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmSize:") {
            size_t kb = 0;
            status >> kb;
            return kb << 10;
        }
    return 0;
}

TEST(PagePrefaulter, WriterWhoseHelperCannotStartTakesItsOwnFaults) {
#if defined(__SANITIZE_ADDRESS__) || QX_HAS_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's own reservations make an address-space limit meaningless";
#else
    if (!PagePrefaulter::available()) GTEST_SKIP() << "this system does not prefault";
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    // More writers than may prefault at once, on a thread that has no
    // helper yet, while no helper's stack fits in the address space.
    const unsigned writers = std::thread::hardware_concurrency() + 1;
    size_t escaped = 0, wrong = 0;
    bool refused = false;
    std::thread([&] {
        Area area(1u << 20);
        if (!area.data) return;
        const size_t inUse = addressSpaceInUse();
        rlimit tight = old;
        tight.rlim_cur = inUse + (2u << 20);
        if (inUse == 0 || setrlimit(RLIMIT_AS, &tight) != 0) return;
        // Threads that wait take up the stacks the system keeps from
        // threads gone, until one can no longer start.
        std::mutex lock;
        std::condition_variable wake;
        bool release = false;
        std::vector<std::thread> waiting;
        for (int i = 0; i < 16 && !refused; ++i) {
            try {
                waiting.emplace_back([&] {
                    std::unique_lock<std::mutex> hold(lock);
                    wake.wait(hold, [&] { return release; });
                });
            } catch (const std::system_error&) {
                refused = true;
            }
        }
        for (unsigned i = 0; i < writers && refused; ++i) {
            try {
                PagePrefaulter ahead(area.data, area.size);
                for (size_t b = 0; b < area.size; ++b) area.data[b] = byteAt(b + i);
                ahead.finish();
            } catch (...) {
                ++escaped;
            }
            for (size_t b = 0; b < area.size; ++b) wrong += area.data[b] != byteAt(b + i);
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            release = true;
        }
        wake.notify_all();
        for (auto& t : waiting) t.join();
        setrlimit(RLIMIT_AS, &old);
    }).join();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);
    if (!refused) GTEST_SKIP() << "no thread was refused under the address-space limit";
    EXPECT_EQ(escaped, 0u) << "a helper that cannot start is no error of the writer's";
    EXPECT_EQ(wrong, 0u);
    // Those writers hold no place among the helpers: a later writer is
    // followed again (one of a few, as a helper may not yet be up when
    // its writer is done).
    size_t mapped = 0;
    std::thread([&] {
        Area area(4u << 20);
        for (int round = 0; round < 200 && mapped == 0 && area.data; ++round) {
            PagePrefaulter ahead(area.data, area.size);
            std::memset(area.data, round, area.size);
            mapped = ahead.finish();
        }
    }).join();
    EXPECT_GT(mapped, 0u);
#endif
}

}  // namespace
