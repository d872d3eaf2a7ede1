#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Application.h"

namespace platform::runtime {

// The run options shared by qxrun and qxgamewrapper: `--name value`,
// `--help`, `--version`, and at most one positional module name.
class CommandLine {
public:
    AppOptions options;
    std::string module;      // positional MODULE, empty when none
    std::string script;      // --script
    std::string screenshot;  // --screenshot
    bool help = false;
    bool version = false;

    // False with a message naming the option or value when the line is wrong.
    bool parse(const std::vector<std::string>& args, std::string* error);
    bool parse(int argc, char** argv, std::string* error);
    static std::string usage(const std::string& program);

    // Parses the line and answers --help and --version on stdout, or a
    // wrong line on stderr: the exit status when the program ends here.
    std::optional<int> start(int argc, char** argv, const std::string& program, const std::string& version);
    // Runs the script (status 3 when a line fails) or the frames, then
    // writes the screenshot: the exit status. The caller shuts down.
    int run(Application& app, const std::string& program) const;

    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;
    static constexpr int kExitScript = 3;
};

}  // namespace platform::runtime
