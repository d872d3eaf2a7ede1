/*
 * Makes empty case folders, fills a folder with links to the packaged application's entries, and
 * reads a file back as one string.
 */
#include "AppFolder.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

void AppFolder::linkPackaged(const fs::path& folder, const std::string& ownFile) {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(QX_APP_DIR))
        if (entry.path().filename() != ownFile) fs::create_symlink(entry.path(), folder / entry.path().filename());
}

fs::path AppFolder::freshCase(const std::string& suite, const std::string& name) {
    // The process id keeps test processes running side by side out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / (suite + "-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string AppFolder::read(const fs::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
