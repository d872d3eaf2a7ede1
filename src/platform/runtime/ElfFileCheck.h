#pragma once

#include <cstdint>
#include <string>

namespace platform::runtime {

// Tells whether a file is a whole shared library of this machine before the
// dynamic loader maps it: the loader maps each loadable segment as the
// program headers describe it, and touching a mapped page past the end of a
// truncated file ends the process (SIGBUS) instead of failing the load.
class ElfFileCheck {
public:
    // Empty when the file can be handed to dlopen; else what is wrong, as a
    // phrase ("it is cut short: ...").
    static std::string problemWith(const std::string& path);
    // The same for bytes already read (`size` is the file's whole size).
    static std::string problemWith(const uint8_t* bytes, uint64_t size);
};

}  // namespace platform::runtime
