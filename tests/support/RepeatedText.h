#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// The text written the given number of times, one after another.
inline std::string repeated(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace testsupport
