#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qxgamewrapper {

// The host's list shuffle and its one seedable random source.
class Utility {
public:
    // Reorders the list in place: for i from the last index down to 1 it
    // swaps i with a j drawn from 0 to i - 1, never i itself, so no element
    // keeps its place (a random cyclic order; callers rely on a changed order).
    template <typename T>
    static void shuffleKnuth(std::vector<T>& list) {
        for (size_t i = list.size(); i-- > 1;) {
            size_t j = static_cast<size_t>(random() * static_cast<double>(i));
            if (j >= i) j = i - 1;
            std::swap(list[i], list[j]);
        }
    }

    // A uniform real in [0, 1); unseeded, the first draw seeds from the system.
    static double random();
    // Restarts the sequence (--seed, tests).
    static void seed(uint64_t value);

    Utility() = delete;
};

}  // namespace qxgamewrapper
