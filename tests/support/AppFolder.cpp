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

bool AppFolder::linkMultiMode(const fs::path& folder, std::string* error) {
    linkPackaged(folder, "app.xml");
    std::string xml = read(fs::path(QX_APP_DIR) / "app.xml");
    const size_t at = xml.find("</description>");
    if (at == std::string::npos) {
        if (error) *error = std::string(QX_APP_DIR) + "/app.xml: no description to add \"mod\" to";
        return false;
    }
    xml.insert(at, "  <text lang=\"mod\">multi</text>\n  ");
    std::ofstream(folder / "app.xml") << xml;
    return true;
}

fs::path AppFolder::freshCase(const std::string& suite, const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (suite + "-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string AppFolder::read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
