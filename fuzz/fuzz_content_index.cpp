// The content updater's index: any text from the game-data service, read
// into the entries it would fetch; every name that comes out must be one
// the updater may write into application storage.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qxgamewrapper/FileStorage.h"
#include "qxgamewrapper/dailylevel/DailyLevelUpdater.h"

using qxgamewrapper::dailylevel::DailyLevelUpdater;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto entries = DailyLevelUpdater::readIndex(text);
    if (!entries) return 0;
    for (const auto& entry : *entries) {
        if (!DailyLevelUpdater::acceptableName(entry.name) || qxgamewrapper::FileStorage::isHostFile(entry.name) ||
            qxgamewrapper::FileStorage::isModuleFile(entry.name) ||
            qxgamewrapper::FileStorage::flatName(entry.name) != entry.name || entry.size < 0)
            std::abort();
    }
    return 0;
}
