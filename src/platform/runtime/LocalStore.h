#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Value.h"

namespace platform::runtime {

// A named local key-value store object, kept as <storage>/stores/<name>.json.
// flush() writes atomically; data set without a flush reaches disk at the
// next flush or at a clean exit (flushAll). A damaged file is moved aside,
// reported once, and the store opens empty.
class LocalStore {
public:
    // One object per name in the process; the name is sanitised before it
    // becomes a file name.
    static std::shared_ptr<LocalStore> getLocal(const std::string& name);
    // Folder that holds stores/ (set by the Application or a test). Unset,
    // it is FileStorage's application storage. Stores opened before a change
    // keep their folder.
    static void setStorageRoot(const std::string& dir);
    static std::string storageRoot();
    // Writes every store with unflushed changes (clean exit). False when a
    // write failed (each failure is traced with its file).
    static bool flushAll();
    // Forgets every open store object without writing (tests simulate a
    // restart with it).
    static void closeAll();
    // The file name a store name becomes (without folder and ".json").
    static std::string fileNameFor(const std::string& name);

    const std::string& name() const { return name_; }
    std::string filePath() const;
    // The store's root object; change it, then flush.
    Value& data();
    // False with a message naming the file when the write fails; the old
    // file is left as it was.
    bool flush(std::string* error = nullptr);
    // True when data differs from what was last read or written (found
    // without writing the store out).
    bool dirty();
    // Empties the store and removes its file.
    void clear();

    LocalStore(std::string name, std::string folder);  // use getLocal

private:
    std::string name_;
    std::string folder_;   // <storage>/stores
    Value data_;
    Value saved_;  // what the file on disk holds, as last read or written
    bool loaded_ = false;
    // A damaged file that could not be moved aside must not be overwritten.
    bool blocked_ = false;
    std::string blockedReason_;
    void load();
};

}  // namespace platform::runtime
