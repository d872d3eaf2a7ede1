// Input scripts (qxrun --script).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/ScriptRunner.h"

// Parses the bytes into a command list that is never run, so only the parser is tested, not the
// commands.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<platform::runtime::ScriptRunner::Command> commands;
    std::string error;
    platform::runtime::ScriptRunner::parse(std::string(reinterpret_cast<const char*>(data), size), commands, &error);
    return 0;
}
