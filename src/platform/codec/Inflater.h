#pragma once

#include <cstddef>

struct libdeflate_decompressor;

namespace platform::codec {

// libdeflate's inflater, its tables kept per thread from picture to picture.
class Inflater {
public:
    // Deflate turns one input byte into at most 1032 output bytes (a
    // 258-byte match costs at least two bits).
    static constexpr size_t kMaxRatio = 1032;

    // Null when libdeflate cannot start one.
    static libdeflate_decompressor* forThisThread();
};

}  // namespace platform::codec
