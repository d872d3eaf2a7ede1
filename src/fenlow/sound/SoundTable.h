#pragma once

#include <string>
#include <vector>

#include "title/core/TitleProfile.h"

namespace fenlow::sound {

// The sounds each title registers: the file in its sounds folder and the
// name it answers to, music first, in loading order.
class SoundTable {
public:
    struct Entry {
        std::string file;
        std::string name;
    };

    static std::vector<Entry> of(title::TitleId id);
    // Puts the title's files and names into assetPath's two sound lists.
    static void fillAssetPath(title::TitleId id);

    SoundTable() = delete;
};

}  // namespace fenlow::sound
