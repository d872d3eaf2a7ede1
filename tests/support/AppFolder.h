#pragma once

#include <filesystem>
#include <string>

// A test's own application folder: links to every file of the packaged
// application but the one the test writes itself.
class AppFolder {
public:
    // Makes `folder` with a link to each packaged file except `ownFile`.
    static void linkPackaged(const std::filesystem::path& folder, const std::string& ownFile);
    // Makes `folder` the packaged application with `texts` added to the host
    // settings of an app.xml of its own. False with `error` set when the
    // packaged app.xml cannot be read or has no description.
    static bool linkWithSettings(const std::filesystem::path& folder, const std::string& texts, std::string* error);
    // The same with the host setting "mod" "multi".
    static bool linkMultiMode(const std::filesystem::path& folder, std::string* error);
    // An empty folder of this process for one test case, under the temporary folder.
    static std::filesystem::path freshCase(const std::string& suite, const std::string& name);

    AppFolder() = delete;
};
