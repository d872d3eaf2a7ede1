#pragma once

#include <filesystem>
#include <string>

// A test's own application folder: links to every file of the packaged
// application but the one the test writes itself.
class AppFolder {
public:
    // Makes `folder` with a link to each packaged file except `ownFile`.
    static void linkPackaged(const std::filesystem::path& folder, const std::string& ownFile);
    // An empty folder of this process for one test case, under the temporary folder.
    static std::filesystem::path freshCase(const std::string& suite, const std::string& name);
    // A whole file's bytes; empty when it cannot be read.
    static std::string read(const std::filesystem::path& file);

    AppFolder() = delete;
};
