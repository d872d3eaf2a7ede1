/*
 * Lends each thread its own libdeflate decompressor, created on that thread's first call and freed
 * when the thread exits, so callers must not free it.
 */
#include "platform/codec/Inflater.h"

#include <libdeflate.h>

namespace platform::codec {

namespace {

struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    Decompressor() = default;
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() {
        if (d) libdeflate_free_decompressor(d);
    }
};

}  // namespace

libdeflate_decompressor* Inflater::forThisThread() {
    thread_local Decompressor t;
    return t.d;
}

}  // namespace platform::codec
