#include "title/core/Random.h"

#include <random>

namespace title {

namespace {

struct Source {
    std::mt19937_64 engine;
    bool seeded = false;
};

Source& source() {
    static Source s;
    return s;
}

}  // namespace

void Random::seed(uint64_t value) {
    source().engine.seed(value);
    source().seeded = true;
}

double Random::nextReal() {
    Source& s = source();
    if (!s.seeded) {
        std::random_device device;
        s.engine.seed((static_cast<uint64_t>(device()) << 32) ^ device());
        s.seeded = true;
    }
    // 53 random bits give every double of [0, 1) on an even grid, never 1.
    return static_cast<double>(s.engine() >> 11) * 0x1.0p-53;
}

}  // namespace title
