// The arcade level list (arcade.xml) as every title reads it.
#include <pugixml.hpp>

#include <cstdint>

#include "title/core/TitleProfile.h"
#include "title/level/LevelList.h"

// Skips text that is not XML, then selects each title before reading its levels from 0 through
// count + 1, which passes the end whether numbering starts at 0 or 1, with 300 reads at most.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size)) return 0;
    for (title::TitleId id : {title::TitleId::Selvane, title::TitleId::Orrick, title::TitleId::Caldrin}) {
        title::TitleProfile::select(id);
        const int32_t count = title::LevelList::count(&doc);
        for (int32_t level = 0; level <= count + 1 && level < 300; ++level)
            title::LevelList::read(&doc, level, title::TitleProfile::current());
    }
    return 0;
}
