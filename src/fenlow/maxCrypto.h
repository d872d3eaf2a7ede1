#pragma once

#include <cstdint>
#include <string>

namespace fenlow {

// Path splitting for asset names, and the inclusive random integer the
// match-3 game draws from.
class maxCrypto {
    struct Token {
        explicit Token() = default;
    };

public:
    explicit maxCrypto(Token) {}
    maxCrypto(const maxCrypto&) = delete;
    maxCrypto& operator=(const maxCrypto&) = delete;

    static maxCrypto& getInstance();

    // Without the extension, when a dot has no slash or backslash after it.
    std::string StripExt(const std::string& path) const;
    // The extension without its dot, or "".
    std::string ExtractExt(const std::string& path) const;
    // After the last slash; with no slash, after the last backslash.
    std::string StripDir(const std::string& path) const;
    // The bare file name.
    std::string StripAll(const std::string& path) const;
    // Every integer from min to max inclusive equally likely (min <= max).
    int32_t RandomRange(int32_t min, int32_t max) const;
};

}  // namespace fenlow
