#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fenlow {

// The asset lists of the screen now running, filled by its Start and
// emptied by reset in its Kill, and the title's sound files handed out one
// by one with the names they are registered under.
class assetPath {
public:
    assetPath() = delete;

    static std::string graphicsPath;
    static std::string soundsPath;
    static std::vector<std::string> imageAr;
    static std::vector<std::string> xmlAr;
    static std::vector<std::string> soundAr;
    static std::vector<std::string> soundNameAr;
    // How many entries have been handed out; only reset clears them.
    static int32_t soundArCnt;
    static int32_t soundNameArCnt;

    static void start(const std::string& graphics, const std::string& sounds);
    // The next sound path, or "" when the list is used up.
    static std::string getSounds();
    // The next registration name, or "" when the list is used up.
    static std::string getSoundsName();
    static void reset();
};

}  // namespace fenlow
