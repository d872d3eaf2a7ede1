#pragma once

#include <algorithm>
#include <vector>

namespace testsupport {

// The middle of the runs (the upper one of two for an even count), 0 for
// none: one slow start of the shared machine's scheduler is not the program's.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

}  // namespace testsupport
