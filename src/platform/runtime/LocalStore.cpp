/*
 * Keeps named JSON objects in memory and on disk, with one shared object for each sanitised file
 * name in a process-wide registry. The file is read on the first data(), flush() or clear();
 * changes then stay in data_ until flush() writes them. saved_ stands for the last known file
 * content, and dirty() compares the two. A file that can be neither read nor moved aside sets
 * blocked_, after which flush() fails and clear() empties only the memory, so what is on disk
 * stays there.
 */
#include "platform/runtime/LocalStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"

namespace platform::runtime {

namespace fs = std::filesystem;

namespace {

struct Registry {
    std::string root;
    std::map<std::string, std::shared_ptr<LocalStore>> stores;  // by file name
};

Registry& registry() {
    // Built on the first call, so stores can be used while other static objects are still being
    // set up.
    static Registry r;
    return r;
}

std::string errnoText() { return std::strerror(errno); }


// Whether two values are written as the same JSON text, found without
// writing either: functions and references are written as null, and reals
// keep their sign and not-a-number.
bool sameStoredValue(const Value& a, const Value& b) {
    // Folds functions and references into null, so replacing a null with a function does not make
    // a store dirty.
    auto kind = [](const Value& v) {
        const Value::Type t = v.type();
        return t == Value::Type::Function || t == Value::Type::Ref ? Value::Type::Null : t;
    };
    // The kinds must match before the values are looked at: an Int 1 and a Number 1.0 count as
    // different.
    if (kind(a) != kind(b)) return false;
    switch (kind(a)) {
    case Value::Type::Bool:
        return a.toBool() == b.toBool();
    case Value::Type::Int:
        return a.toInt() == b.toInt();
    case Value::Type::Number: {
        const double x = a.toNumber(), y = b.toNumber();
        // With a plain == a NaN would differ from itself and keep its store dirty after a
        // successful flush, while 0.0 and -0.0 would pass as equal.
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    case Value::Type::Text:
        return *a.asText() == *b.asText();
    case Value::Type::Array: {
        const ValueArray &x = *a.asArray(), &y = *b.asArray();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!sameStoredValue(x[i], y[i])) return false;
        return true;
    }
    case Value::Type::Object: {
        const ValueObject &x = *a.asObject(), &y = *b.asObject();
        if (x.size() != y.size()) return false;
        // Both objects are walked in step, so keys must agree position by position. The size test
        // above keeps j from running past its end.
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !sameStoredValue(i->second, j->second)) return false;
        return true;
    }
    default:
        // Nulls, and what was folded into null, have no content left to compare.
        return true;
    }
}

}  // namespace

// Two names that sanitise to the same file name share one store, which keeps the name asked for
// first. Separate objects would overwrite each other's file.
std::shared_ptr<LocalStore> LocalStore::getLocal(const std::string& name) {
    auto& r = registry();
    std::string file = fileNameFor(name);
    auto it = r.stores.find(file);
    if (it != r.stores.end()) return it->second;
    auto store = std::make_shared<LocalStore>(name, storageRoot() + "/stores");
    r.stores.emplace(file, store);
    return store;
}

void LocalStore::setStorageRoot(const std::string& dir) {
    // Trailing slashes go, but a lone one stays: "/data//" becomes "/data" and "/" remains "/". An
    // empty folder brings back the default of storageRoot().
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    registry().root = d;
}

std::string LocalStore::storageRoot() {
    const auto& root = registry().root;
    return root.empty() ? FileStorage::storageDirectory() : root;
}

bool LocalStore::flushAll() {
    bool ok = true;
    // A failed store does not stop the loop, so the others still get written. Stores whose data
    // was not loaded are not dirty and are skipped.
    for (auto& [file, store] : registry().stores) {
        if (!store->dirty()) continue;
        std::string error;
        if (!store->flush(&error)) {
            Trace::write("LocalStore: " + error);
            ok = false;
        }
    }
    return ok;
}

// A caller that still holds a store keeps its object, but the next getLocal() for that name makes
// a new one that reads the file again.
void LocalStore::closeAll() { registry().stores.clear(); }

std::string LocalStore::fileNameFor(const std::string& name) { return FileStorage::safeFileName(name); }

LocalStore::LocalStore(std::string name, std::string folder)
    : name_(std::move(name)), folder_(std::move(folder)) {}

std::string LocalStore::filePath() const { return folder_ + "/" + fileNameFor(name_) + ".json"; }

Value& LocalStore::data() {
    if (!loaded_) load();
    return data_;
}

// A store that is not loaded cannot have changes, so asking does not read its file.
bool LocalStore::dirty() { return loaded_ && !sameStoredValue(data_, saved_); }

void LocalStore::load() {
    // Set before anything can fail, so the file is tried once. The two empty objects below make
    // each early return leave a store that is not dirty.
    loaded_ = true;
    data_ = Value::object();
    saved_ = Value::object();
    const std::string path = filePath();

    std::error_code ec;
    // When the check itself fails, exists() also gives false but sets ec. Such a file is not taken
    // for a new store; it goes on to the read below.
    if (!fs::exists(path, ec) && !ec) return;  // a new store
    if (fs::is_directory(path, ec)) {
        // Nothing to read and nothing a write could replace: left as it is.
        blocked_ = true;
        blockedReason_ = "store file \"" + path + "\" is a folder, not a file";
        Trace::write("LocalStore: " + blockedReason_ + "; the store opens empty and is not written");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Unreadable but present: never write over what we could not read.
        blocked_ = true;
        blockedReason_ = "cannot read store file \"" + path + "\": " + errnoText();
        Trace::write("LocalStore: " + blockedReason_ + "; the store opens empty");
        return;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string reason;
    try {
        Value v = Value::parseJson(buf.str());
        if (v.isObject()) {
            data_ = std::move(v);
            saved_ = data_;
            return;
        }
        // Valid JSON with another root, such as an array, is handled as damaged too, since a
        // store's data must be an object.
        reason = "its root is not an object";
    } catch (const std::exception& e) {
        reason = e.what();
    }

    // Damaged: keep the file under a new name, never delete it.
    std::string aside;
    // Takes the first free number: with ".damaged-1" present the file becomes ".damaged-2". The
    // symlink test catches a link to nothing, which exists() reports as absent but rename() would
    // replace. With all 9999 names taken, aside stays empty and the store is blocked.
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(candidate, ec) && !fs::is_symlink(candidate, ec)) {
            aside = candidate;
            break;
        }
    }
    // After a successful rename the path is free and blocked_ stays false, so the next flush() may
    // write a new file.
    if (!aside.empty() && ::rename(path.c_str(), aside.c_str()) == 0) {
        Trace::write("LocalStore: store file \"" + path + "\" is damaged (" + reason + "); moved aside to \"" +
                     aside + "\", the store opens empty");
        return;
    }
    blocked_ = true;
    blockedReason_ = "store file \"" + path + "\" is damaged (" + reason + ") and could not be moved aside";
    Trace::write("LocalStore: " + blockedReason_ + "; the store opens empty and is not written");
}

bool LocalStore::flush(std::string* error) {
    if (!loaded_) load();
    const std::string path = filePath();
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (blocked_) return fail(blockedReason_);
    // data() hands out a reference, so a caller can replace the root itself. Written out, such a
    // root would be treated as damaged at the next load.
    if (!data_.isObject()) return fail("store \"" + name_ + "\" (" + path + "): data is not an object");

    const std::string text = data_.toJsonText();
    std::string why;
    if (!AtomicFile::write(path, text, "store file", &why)) return fail(why);
    // Updated only after the write succeeded, so a failed flush leaves the changes dirty for
    // flushAll() to try again.
    saved_ = data_;
    return true;
}

void LocalStore::clear() {
    // Loading first is what finds out whether the file is blocked; without it the removal below
    // could delete a file that should be kept.
    if (!loaded_) load();
    data_ = Value::object();
    if (blocked_) return;  // the unreadable file stays for someone to rescue
    std::error_code ec;
    fs::remove(filePath(), ec);
    saved_ = Value::object();
}

}  // namespace platform::runtime
