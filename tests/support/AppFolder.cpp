/*
 * Builds throwaway application folders out of links to the packaged files, so a test can replace
 * one file, such as app.xml with extra settings, without copying the rest.
 */
#include "AppFolder.h"

#include <fstream>

#include <unistd.h>

#include "FileText.h"

namespace fs = std::filesystem;

void AppFolder::linkPackaged(const fs::path& folder, const std::string& ownFile) {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(QX_APP_DIR))
        if (entry.path().filename() != ownFile) fs::create_symlink(entry.path(), folder / entry.path().filename());
}

bool AppFolder::linkWithSettings(const fs::path& folder, const std::string& texts, std::string* error) {
    linkPackaged(folder, "app.xml");
    std::string xml = testsupport::readFileText(fs::path(QX_APP_DIR) / "app.xml");
    const size_t at = xml.find("</description>");
    if (at == std::string::npos) {
        if (error) *error = std::string(QX_APP_DIR) + "/app.xml: no description to add " + texts + " to";
        return false;
    }
    xml.insert(at, texts);
    // linkPackaged left app.xml unlinked, so this makes a new file; through a link it would
    // overwrite the packaged one. The temporary stream closes at the end of the statement, so the
    // text is written out before the return.
    std::ofstream(folder / "app.xml") << xml;
    return true;
}

bool AppFolder::linkMultiMode(const fs::path& folder, std::string* error) {
    return linkWithSettings(folder, "  <text lang=\"mod\">multi</text>\n  ", error);
}

fs::path AppFolder::freshCase(const std::string& suite, const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (suite + "-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

