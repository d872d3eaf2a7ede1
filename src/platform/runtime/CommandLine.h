#pragma once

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
};

}  // namespace platform::runtime
