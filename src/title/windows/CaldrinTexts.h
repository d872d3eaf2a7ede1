#pragma once

#include <string>
#include <vector>

namespace title {

// Caldrin has no UI text file: its window texts are fixed here, under the
// keys the shared windows ask for, together with its long text tables.
// Every text that breaks lines holds real line breaks.
class CaldrinTexts {
public:
    // The text of a window key; the empty text for a key Caldrin lacks.
    static const std::string& get(const std::string& key);
    // Whether Caldrin has a text under that key.
    static bool has(const std::string& key);

    // Tips of the arcade pause window; entry 0 is the memory-mode tip.
    static const std::vector<std::string>& tipsListArcade();
    static const std::vector<std::string>& tipsListExtras();
    static const std::vector<std::string>& funFactsList();
    // Entry 0 the general page, then the modes, zoom, hint and the lists.
    static const std::vector<std::string>& helpTitle();
    static const std::vector<std::string>& helpInfo();
    // Entry 0 empty, then the names of tile kinds 1 to 12.
    static const std::vector<std::string>& match3ItemType();

    CaldrinTexts() = delete;
};

}  // namespace title
