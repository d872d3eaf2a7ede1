#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxgamewrapper {

// Newer copies of packaged data files, kept in application storage under
// their flat names: the first "/" and then the first "\" of a name become
// "_"; a further "/" names a subfolder. Names from data or a server never
// leave the storage folder: empty parts, "." and "..", a leading separator,
// a drive, control characters and further "\" are refused with one log
// line naming the value. Module files always come from the application
// folder.
class FileStorage {
public:
    static std::string getStorageDirectory();
    // The flat name, or empty for a refused name.
    static std::string flatName(const std::string& name);
    // The stored copy's path when it exists (and `name` is no module file),
    // else `name` unchanged: a path relative to the application folder.
    static std::string getFilePath(const std::string& name);
    // Writes the bytes to the flat-named file, replacing it atomically
    // (a crash leaves the old copy or the new one); false with a log line.
    static bool storeFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // The folder that the flat-named file goes into (made when missing),
    // or empty with a log line for a refused name or a folder that cannot be made.
    static std::string storeFolder(const std::string& name);
    // Puts a written-through file of that folder (a download) in place of
    // the flat-named file, atomically; false with a log line.
    static bool storeDownloadedFile(const std::string& name, const std::string& downloaded);
    // A name the host keeps its own data under in application storage (the
    // stores folder, the install ids and other dot files, downloads under
    // way among them, the share picture, overlay font copies, the content
    // tags, a write's temporary file): never a stored copy of a packaged file.
    static bool isHostFile(const std::string& name);
    // A module file: the platform's shared-library suffix.
    static bool isModuleFile(const std::string& name);
    // The file name of the module named `name` ("gameorrick" to "gameorrick.so").
    static std::string moduleFile(const std::string& name);
};

}  // namespace qxgamewrapper
