/*
 * Works out the application, storage and documents folders, and turns arbitrary text into a single
 * file name. A folder that was set wins; otherwise each getter derives a default on every call
 * from the environment, the user database or the executable's path. The settings are one
 * process-wide object behind a mutex that is held for the whole of each getter and setter, so
 * these must not call each other.
 */
#include "platform/runtime/FileStorage.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace platform::runtime {

namespace {

struct Settings {
    std::mutex mutex;
    std::string appDir, appId, storageDir, documentsDir;
};

Settings& settings() {
    static Settings s;
    return s;
}

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string homeDirectory() {
    // HOME comes first, so it can override the user database; the current folder is the last
    // resort.
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// XDG base directories must be absolute; relative values are ignored.
std::string xdgDir(const char* var, const std::string& fallback) {
    std::string v = envOr(var, "");
    return !v.empty() && v[0] == '/' ? v : fallback;
}

std::string executableDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The error_code overload does not throw for a file system error; if the current folder cannot
    // be read either, the result is empty.
    if (ec || exe.empty()) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

// The documents entry of ~/.config/user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Docs".
std::string xdgDocuments(const std::string& home) {
    std::string config = xdgDir("XDG_CONFIG_HOME", home + "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string v = line.substr(start + key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With home /home/u, "$HOME/Docs" loses its first five characters and becomes
        // "/home/u/Docs".
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        // "$HOME/" alone means "no documents folder"; fall back like xdg-user-dir.
        if (!v.empty() && v[0] == '/' && v != home && v != home + "/") return v;
    }
    return home + "/Documents";
}

// Keeps a lone "/" as the root. An empty string stays empty, which the getters read as not set, so
// setting "" brings the default back.
std::string stripSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

std::string FileStorage::applicationDirectory() {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.appDir.empty() ? executableDirectory() : s.appDir;
}

void FileStorage::setApplicationDirectory(const std::string& dir) {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.appDir = stripSlash(dir);
}

std::string FileStorage::applicationId() {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.appId;
}

void FileStorage::setApplicationId(const std::string& id) {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.appId = id;
}

std::string FileStorage::storageDirectory() {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.storageDir.empty()) return s.storageDir;
    // Reads s.appId directly below, because applicationId() would lock the same mutex again.
    std::string base = xdgDir("XDG_DATA_HOME", homeDirectory() + "/.local/share");
    // The id comes from a file: it must stay one folder below the base.
    return stripSlash(base) + "/" + safeFileName(s.appId.empty() ? "qx" : s.appId);
}

void FileStorage::setStorageDirectory(const std::string& dir) {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.storageDir = stripSlash(dir);
}

std::string FileStorage::documentsDirectory() {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.documentsDir.empty()) return s.documentsDir;
    return stripSlash(xdgDocuments(homeDirectory()));
}

void FileStorage::setDocumentsDirectory(const std::string& dir) {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.documentsDir = stripSlash(dir);
}

std::string FileStorage::safeFileName(const std::string& name) {
    // A "%" in the input is written as %25, so a bare "%" cannot come from any other short name.
    if (name.empty()) return "%";
    std::string out;
    out.reserve(name.size());
    auto escape = [&out](unsigned char c) {
        // Three characters and the terminator fill the buffer exactly; the unsigned char keeps
        // bytes above 0x7F from being sign-extended.
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        out += buf;
    };
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable.
        bool unsafe = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%';
        // A leading dot (".", "..", hidden files) and every dot after a dot.
        if (c == '.' && (i == 0 || name[i - 1] == '.')) unsafe = true;
        // The dot test looks at the input, not the output: ".." becomes "%2E%2E" and "a..b"
        // becomes "a.%2Eb", while "a.b" stays as it is.
        if (unsafe)
            escape(c);
        else
            out += static_cast<char>(c);
    }
    // Keep room for the store's suffixes within the 255-byte name limit.
    constexpr size_t kMaxLength = 200, kKeep = 160;
    if (out.size() > kMaxLength) {
        // The hash covers the whole original name, so long names that share their beginning still
        // get different endings, barring a hash collision.
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
        size_t cut = kKeep;
        // Steps back so the cut does not split a %XX escape: a "%" as the last kept character
        // drops one, as the second to last drops two. The result is at most 160 + 17 = 177
        // characters.
        if (out[cut - 1] == '%') cut -= 1;
        else if (out[cut - 2] == '%') cut -= 2;
        char buf[20];
        std::snprintf(buf, sizeof buf, "~%016llx", static_cast<unsigned long long>(h));
        out = out.substr(0, cut) + buf;
    }
    return out;
}

void FileStorage::reset() {
    auto& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.appDir.clear();
    s.appId.clear();
    s.storageDir.clear();
    s.documentsDir.clear();
}

}  // namespace platform::runtime
