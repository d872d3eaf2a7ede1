#pragma once

#include <cstdint>

namespace title {

// The one seedable random source of a title module. Every chance in the
// title draws from it, so a seeded run repeats itself exactly.
class Random {
public:
    // Restarts the sequence from the seed.
    static void seed(uint64_t value);
    // A uniform real in [0, 1). Unseeded, the first draw seeds from the system.
    static double nextReal();

    Random() = delete;
};

}  // namespace title
