#pragma once

#include <cstdint>
#include <string_view>

namespace contentgen {

// SplitMix64: the same numbers on every platform and run for a given seed.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    static uint64_t hash(std::string_view text) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        return h;
    }

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [lo, hi], both included.
    int range(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % uint64_t(hi - lo + 1)); }
    float unit() { return float(next() >> 40) / float(1ull << 24); }

private:
    uint64_t state_;
};

}  // namespace contentgen
