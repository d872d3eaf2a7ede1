/*
 * Manages an anonymous private mapping that can be cut down from its end and finally handed to a
 * pixel buffer.
 */
#include "platform/codec/PageReservation.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace platform::codec {

namespace {
const size_t kPage = size_t(sysconf(_SC_PAGESIZE));
}

// With 4096-byte pages, 4097 becomes 8192, while 4096 and 0 stay as they are.
size_t PageReservation::wholePages(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

PageReservation::PageReservation(size_t bytes, bool populate) : size_(wholePages(bytes)) {
    void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : MAP_NORESERVE), -1, 0);
    if (p != MAP_FAILED) data_ = static_cast<uint8_t*>(p);
}

PageReservation::~PageReservation() {
    if (data_) munmap(data_, size_);
}

size_t PageReservation::shrink(size_t keep) {
    keep = wholePages(keep);
    if (data_ && keep < size_) munmap(data_ + keep, size_ - keep);
    size_ = std::min(size_, keep);
    return size_;
}

PixelBuffer PageReservation::release(size_t offsetBytes, size_t count) {
    // Clearing both members leaves the destructor nothing to unmap, so the pages have one owner.
    return PixelBuffer::adoptMapping(std::exchange(data_, nullptr), std::exchange(size_, 0), offsetBytes, count);
}

}  // namespace platform::codec
