/*
 * Cuts paths into folder, name and extension by plain text search, and draws whole numbers from a
 * range. The extension methods share one rule for where an extension starts, and the bare name
 * comes from chaining two of the cuts.
 */
#include "fenlow/maxCrypto.h"

#include <cmath>

#include "title/core/Random.h"

namespace fenlow {

namespace {

// Where the extension's dot is, or npos when there is none.
size_t extensionDot(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return dot;
    // A dot in a folder name starts no extension: "a.b/c" gives npos, while "a/c.png" gives 3.
    if (path.find_first_of("/\\", dot) != std::string::npos) return std::string::npos;
    return dot;
}

}  // namespace

maxCrypto& maxCrypto::getInstance() {
    static maxCrypto instance{Token{}};
    return instance;
}

std::string maxCrypto::StripExt(const std::string& path) const {
    const size_t dot = extensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string maxCrypto::ExtractExt(const std::string& path) const {
    const size_t dot = extensionDot(path);
    return dot == std::string::npos ? "" : path.substr(dot + 1);
}

std::string maxCrypto::StripDir(const std::string& path) const {
    size_t cut = path.rfind('/');
    // Backslashes count only when the path has no slash at all.
    if (cut == std::string::npos) cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string maxCrypto::StripAll(const std::string& path) const { return StripDir(StripExt(path)); }

int32_t maxCrypto::RandomRange(int32_t min, int32_t max) const {
    // In 64 bits, so that the widest range does not overflow.
    const double span = 1.0 + double(int64_t(max) - int64_t(min));
    // For min 2 and max 4 the span is 3, so a draw of 0.5 gives floor(1.5) + 2 = 3.
    return int32_t(int64_t(std::floor(title::Random::nextReal() * span)) + int64_t(min));
}

}  // namespace fenlow
