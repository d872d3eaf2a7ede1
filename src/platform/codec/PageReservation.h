#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/codec/PixelBuffer.h"

namespace platform::codec {

// Address space for a decoder's output, whose pages are taken only as they
// are written; unmapped on every way out but handing it to a picture, so a
// decoder can fill the memory the pixels then keep, with no second copy.
class PageReservation {
public:
    // Maps `bytes` rounded up to whole pages; data() is null when the
    // system gives no address space for them. `populate`: every page is
    // mapped in at once (far cheaper than a fault per page), for a writer
    // that fills them all.
    explicit PageReservation(size_t bytes, bool populate = false);
    PageReservation(const PageReservation&) = delete;
    PageReservation& operator=(const PageReservation&) = delete;
    ~PageReservation();

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // Gives the pages past the first `keep` bytes back; returns what is kept.
    size_t shrink(size_t keep);
    // Hands the pages over to pixels: `count` of them, `offsetBytes` in.
    PixelBuffer release(size_t offsetBytes, size_t count);

    static size_t wholePages(size_t bytes);

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace platform::codec
