#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::codec {

// Takes the page faults of one writer filling fresh pages from their start
// (an inflater writing a picture) off the writer's thread: a helper thread
// maps the next pages in, a batch at a time, which costs the system far
// less than one fault per page. The helper follows the writer by the pages
// it has touched itself, so it maps in at most kStep bytes past the last
// page written; it never reads or writes the memory. Each thread that
// prefaults has one helper, kept from job to job while the thread lives.
// Where the system cannot map pages in ahead, has one core or cannot start
// the helper, it does nothing and the writer takes its own faults.
class PagePrefaulter {
public:
    static constexpr size_t kStep = size_t(64) << 10;

    // Starts following a writer of [base, base + size): base page-aligned,
    // nothing of it written yet.
    PagePrefaulter(uint8_t* base, size_t size);
    PagePrefaulter(const PagePrefaulter&) = delete;
    PagePrefaulter& operator=(const PagePrefaulter&) = delete;
    // Waits for finish().
    ~PagePrefaulter();

    // Stops following and waits until the helper has left the range, so it
    // may be unmapped or shrunk. Returns the bytes the helper mapped in.
    // Once is enough; later calls return the same.
    size_t finish();

    // Whether this process prefaults at all.
    static bool available();

private:
    bool started_ = false;
    bool finished_ = false;
    size_t mapped_ = 0;
};

}  // namespace platform::codec
