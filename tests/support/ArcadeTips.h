#pragma once

// A tip of the arcade run shows in the pause window of every arcade level,
// the match-3 mini-game's among them: one that tells of a tool only the
// hidden-object levels have (the hint, the clock, wrong taps, the zoom)
// must say that it is about those levels.
#include <algorithm>
#include <cctype>
#include <string>

namespace arcade_tips {

inline std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// True when `tip` names a hidden-object tool without naming those levels.
inline bool misleadsInTheMiniGame(const std::string& tip) {
    const std::string t = lower(tip);
    if (t.find("hidden-object") != std::string::npos) return false;
    for (const char* tool : {"hint", "timer", "clock", "time left", "costs you time", "zoom", "pinch", "wrong place"})
        if (t.find(tool) != std::string::npos) return true;
    return false;
}

}  // namespace arcade_tips
