/*
 * Holds pixels in a vector or in an mmap region, with data_ and size_ describing either one, so
 * readers need not know which. Moves hand the storage over; copies always land in a vector.
 */
#include "platform/codec/PixelBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace platform::codec {

// heap_ is declared before data_ and size_, so both read the vector after the move.
PixelBuffer::PixelBuffer(std::vector<uint32_t> pixels)
    : heap_(std::move(pixels)), data_(heap_.data()), size_(heap_.size()) {}

PixelBuffer PixelBuffer::adoptMapping(void* base, size_t mappedBytes, size_t offsetBytes, size_t count) {
    PixelBuffer b;
    b.map_ = base;
    b.mapBytes_ = mappedBytes;
    b.data_ = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(base) + offsetBytes);
    b.size_ = count;
    return b;
}

PixelBuffer::PixelBuffer(const PixelBuffer& other)
    : PixelBuffer(std::vector<uint32_t>(other.begin(), other.end())) {}

// The copy is built first, so a failed allocation leaves this buffer unchanged.
PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) *this = PixelBuffer(other);
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept { steal(other); }

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        // Without this, steal() would overwrite map_ and leak the old mapping.
        release();
        steal(other);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() { release(); }

void PixelBuffer::release() noexcept {
    if (map_) munmap(map_, mapBytes_);
    map_ = nullptr;
    mapBytes_ = 0;
    heap_ = {};
    data_ = nullptr;
    size_ = 0;
}

void PixelBuffer::steal(PixelBuffer& other) noexcept {
    // A moved vector keeps its array, so the pointer stays valid.
    heap_ = std::move(other.heap_);
    // Copied, not taken from heap_, which is empty for a mapping.
    data_ = other.data_;
    size_ = other.size_;
    // Nulling the source keeps one owner, so the pages are unmapped once.
    map_ = std::exchange(other.map_, nullptr);
    mapBytes_ = std::exchange(other.mapBytes_, 0);
    other.heap_ = {};
    other.data_ = nullptr;
    other.size_ = 0;
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

bool operator==(const PixelBuffer& a, const std::vector<uint32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace platform::codec
