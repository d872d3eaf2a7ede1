#pragma once

#include <string>

namespace platform::runtime {

// The three folders the runtime offers: the application folder (where the
// executable and its packaged files live), application storage (per
// application id, writable) and the documents folder. The Application sets
// them from its options; tests always set temporary folders.
class FileStorage {
public:
    // The folder of the executable unless set (--app-dir).
    static std::string applicationDirectory();
    static void setApplicationDirectory(const std::string& dir);

    // The id that names the storage folder (from app.xml).
    static std::string applicationId();
    static void setApplicationId(const std::string& id);

    // $XDG_DATA_HOME/<application id> (default ~/.local/share/<application id>)
    // unless set (--storage).
    static std::string storageDirectory();
    static void setStorageDirectory(const std::string& dir);

    // The XDG documents folder (user-dirs.dirs, default ~/Documents) unless
    // set (--documents).
    static std::string documentsDirectory();
    static void setDocumentsDirectory(const std::string& dir);

    // Turns any text into one safe file name: path separators, control
    // characters, "%" and dot runs that could climb folders are written as
    // %XX, so different names never meet; readable names stay as they are.
    static std::string safeFileName(const std::string& name);

    // Forgets every setting (tests).
    static void reset();
};

}  // namespace platform::runtime
