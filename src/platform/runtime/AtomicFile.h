#pragma once

#include <string>

namespace platform::runtime {

// Replaces a file so that a crash or a power cut leaves either the old
// content or the new: a temporary file in the same folder, fsync, rename
// over the old file, fsync of the folder.
class AtomicFile {
public:
    // False with a message naming the file; `kind` names it ("store file").
    static bool write(const std::string& path, const std::string& bytes, const std::string& kind,
                      std::string* error = nullptr);
    // Puts a finished, written-through file of the same folder in place of
    // `path` the same way: rename over it, fsync of the folder.
    static bool moveInto(const std::string& from, const std::string& path, const std::string& kind,
                         std::string* error = nullptr);
};

}  // namespace platform::runtime
