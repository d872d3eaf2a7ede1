#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// Button centres of the picker's first page, in window pixels (600 x 1024).
constexpr const char* kPickerSelvane = "300 190";
constexpr const char* kPickerOrrick = "300 365";
constexpr const char* kPickerCaldrin = "300 540";
constexpr const char* kPickerQuit = "485 960";

// Makes `app` the packaged application of QX_APP_DIR with the host setting
// "mod" "multi": links to its files and an app.xml of its own. False with
// `error` set when the packaged app.xml cannot be read or has no description.
inline bool makeMultiModeApp(const std::filesystem::path& app, std::string* error) {
    namespace fs = std::filesystem;
    fs::create_directories(app);
    for (const auto& entry : fs::directory_iterator(QX_APP_DIR)) {
        if (entry.path().filename() != "app.xml") fs::create_symlink(entry.path(), app / entry.path().filename());
    }
    std::ifstream in(fs::path(QX_APP_DIR) / "app.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    const std::string end = "</description>";
    const size_t at = xml.find(end);
    if (!in || at == std::string::npos) {
        if (error) *error = std::string(QX_APP_DIR) + "/app.xml: no readable description to add \"mod\" to";
        return false;
    }
    xml.insert(at, "  <text lang=\"mod\">multi</text>\n  ");
    std::ofstream(app / "app.xml") << xml;
    return true;
}

}  // namespace testsupport
