#pragma once

#include <cstdint>
#include <string>

namespace pugi {
class xml_document;
}

namespace title {

struct TitleProfile;

// Reads one level of the arcade sequence from the level list ("arcade.xml").
// The letters form (duzo, sets, HOmode) and the numbered form (duzo, sets,
// mode, HOmode) are both read; the title's profile says which it ships.
// Every value is checked before it can index a list or name a file: a bad
// one is replaced by its default, with one log line naming level and value.
class LevelList {
public:
    struct Entry {
        int32_t selectedDuzo = 0;  // scene index, 0-based
        int32_t gameMode = 41;     // CLASSIC_MODE; a bonus entry is classic too
        int32_t HOMode = 30;       // PICTURE_MODE
        bool bonusLevel = false;
        int32_t gameSet = 1;       // 1 A, 2 B, 3 C
    };

    // The entry of arcade level `level` (1-based): the level-th `level`
    // child of the root, whatever the root is called. A missing list, a
    // level outside the list or an empty entry gives the default entry.
    static Entry read(const pugi::xml_document* list, int32_t level, const TitleProfile& profile);

    // How many levels the list holds (0 without a list).
    static int32_t count(const pugi::xml_document* list);

    // The letters form's HOmode text as game letter and list letter.
    static void decodeLetters(const std::string& hoMode, std::string& gameLetter, std::string& listLetter);

    LevelList() = delete;
};

}  // namespace title
