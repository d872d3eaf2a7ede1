// Scene item files ("HO" n "_data_" set ".xml") as the play modes read them.
#include <pugixml.hpp>

#include <cstdint>
#include <memory>

#include "title/core/TitleProfile.h"
#include "title/modes/HOClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = std::make_shared<pugi::xml_document>();
    if (!file->load_buffer(data, size)) return 0;
    for (title::TitleId id : {title::TitleId::Selvane, title::TitleId::Caldrin}) {
        title::TitleProfile::select(id);
        title::HOClass scene;
        scene.init(file);
        if (scene.itemNameAr.size() != scene.itemTypeAr.size() || scene.itemPosXAr.size() != scene.itemTypeAr.size())
            __builtin_trap();
    }
    return 0;
}
