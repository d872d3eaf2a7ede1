// A title's save store as it is on disk: read by the store, then by the save
// game with its checks, then written back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/LocalStore.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/save/TSaveGame.h"

namespace {

// Makes one temporary directory on first use and hands out the same path for the rest of the
// process, so the runs share it.
const std::string& root() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-fuzz-store-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // buffer. Without a directory no input could be tried, so the process stops.
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::runtime::LocalStore;
    // The last run's files go first, then the open stores, so that nothing kept in memory stands
    // in for the new input.
    std::filesystem::remove_all(root() + "/stores");
    std::filesystem::create_directories(root() + "/stores");
    LocalStore::closeAll();
    LocalStore::setStorageRoot(root());
    title::TitleProfile::select(title::TitleId::Selvane);
    title::TGlobalClass::initForTitle();
    title::TSaveGame::_saveGame.reset();
    std::ofstream(root() + "/stores/" + LocalStore::fileNameFor(title::TitleProfile::current().saveStoreName) +
                      ".json",
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    title::TSaveGame::init();
    title::TSaveGame::loadAll();
    // lastPlayer counts from one and loadPlayer from zero: 3 loads index 2, and 0 loads nobody.
    if (title::TSaveGame::lastPlayer > 0) title::TSaveGame::loadPlayer(title::TSaveGame::lastPlayer - 1);
    title::TSaveGame::saveAll();
    title::TSaveGame::_saveGame.reset();
    LocalStore::closeAll();
    return 0;
}
