/*
 * Turns the names of packaged files into paths in application storage, and looks up or replaces
 * the copies kept there. Path building goes through flatName(), whose empty result means a refused
 * name, and each caller turns that into its own failure value. For a download, storeFolder() gives
 * the folder to write into and storeDownloadedFile() then moves the finished file into place.
 * Nothing is cached, so getFilePath() checks the disk on each call and sees a new copy at once.
 */
#include "qxgamewrapper/FileStorage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/sharing/SharingManager.h"

namespace qxgamewrapper {

namespace fs = std::filesystem;
using platform::runtime::Trace;

namespace {

#if defined(_WIN32)
constexpr const char* kModuleSuffix = ".dll";
#elif defined(__APPLE__)
constexpr const char* kModuleSuffix = ".dylib";
#else
constexpr const char* kModuleSuffix = ".so";
#endif

std::string refusal(const std::string& name) {
    if (name.empty()) return "it is empty";
    // Read as unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return "it holds a control character";
    }
    if (name[0] == '/' || name[0] == '\\') return "it is an absolute path";
    if (name.size() > 1 && name[1] == ':') return "it names a drive";
    return "";
}

std::string replaceFirst(std::string text, char from) {
    size_t at = text.find(from);
    if (at != std::string::npos) text[at] = '_';
    return text;
}

// Makes a refused name fit on one log line: a newline, for example, is written as \x0A.
std::string describe(const std::string& name) {
    std::string shown;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            shown += buf;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return "\"" + shown + "\"";
}

}  // namespace

std::string FileStorage::getStorageDirectory() { return platform::runtime::FileStorage::storageDirectory(); }

// "data/img/a.png" becomes "data_img/a.png": only the first "/" is flattened and the next one
// stays a folder separator.
std::string FileStorage::flatName(const std::string& name) {
    std::string why = refusal(name);
    std::string flat = replaceFirst(replaceFirst(name, '/'), '\\');
    // The first "\" is already "_" here, so one that remains is a second: "a\b\c" has become
    // "a_b\c" and is refused.
    if (why.empty() && flat.find('\\') != std::string::npos) why = "it holds a further \"\\\"";
    if (why.empty()) {
        // The parts are taken from the original name, because flattening hides them: "../x" would
        // turn into ".._x" and pass. Both separators count as "/" for this test.
        std::string parts = name;
        std::replace(parts.begin(), parts.end(), '\\', '/');
        for (const auto& part : TextTools::split(parts, '/')) {
            if (part.empty() || part == "." || part == "..") {
                why = "it climbs or skips folders";
                break;
            }
        }
    }
    if (!why.empty()) {
        Trace::write("storage file name refused, " + why + ": " + describe(name));
        return "";
    }
    return flat;
}

std::string FileStorage::moduleFile(const std::string& name) { return name + kModuleSuffix; }

bool FileStorage::isHostFile(const std::string& name) {
    const std::string lower = TextTools::toLower(name);
    auto ends = [&lower](const std::string& end) {
        return lower.size() >= end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    // rfind with position 0 matches only at the start, so these are prefix tests; they run on the
    // lower-case name, so "Stores/x" matches too.
    return lower.empty() || lower[0] == '.' || lower == "stores" || lower.rfind("stores/", 0) == 0 ||
           lower == sharing::SharingManager::SHARE_FILE || lower.rfind("font-", 0) == 0 || ends(".md5") ||
           ends(".tmp");
}

bool FileStorage::isModuleFile(const std::string& name) {
    const std::string suffix = kModuleSuffix;
    return name.size() >= suffix.size() && TextTools::toLower(name.substr(name.size() - suffix.size())) == suffix;
}

std::string FileStorage::getFilePath(const std::string& name) {
    // Comes before the storage lookup, so a module file lying in storage is not picked up.
    if (isModuleFile(name)) return name;
    const std::string flat = flatName(name);
    if (flat.empty()) return name;
    const std::string path = getStorageDirectory() + "/" + flat;
    std::error_code ec;
    // With the error code a failed lookup does not throw; it counts as no stored copy and the
    // packaged name is used.
    return fs::is_regular_file(path, ec) ? path : name;
}

bool FileStorage::storeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string flat = flatName(name);
    if (flat.empty()) return false;
    std::string error;
    if (!platform::runtime::AtomicFile::write(getStorageDirectory() + "/" + flat,
                                              std::string(bytes.begin(), bytes.end()), "storage file", &error)) {
        Trace::write(error);
        return false;
    }
    return true;
}

std::string FileStorage::storeFolder(const std::string& name) {
    const std::string flat = flatName(name);
    if (flat.empty()) return "";
    // For "a/b/c" the flat name is "a_b/c" and the folder is "a_b" in storage; a name without a
    // subfolder gives the storage directory itself.
    const std::string folder = fs::path(getStorageDirectory() + "/" + flat).parent_path().string();
    std::error_code ec;
    // A folder that already exists is no error here.
    fs::create_directories(folder, ec);
    if (ec) {
        Trace::write("cannot create the storage folder \"" + folder + "\": " + ec.message());
        return "";
    }
    return folder;
}

bool FileStorage::storeDownloadedFile(const std::string& name, const std::string& downloaded) {
    const std::string flat = flatName(name);
    if (flat.empty()) {
        // A refused name has no place to go, so the download is deleted and does not stay behind.
        std::remove(downloaded.c_str());
        return false;
    }
    std::string error;
    if (!platform::runtime::AtomicFile::moveInto(downloaded, getStorageDirectory() + "/" + flat, "storage file",
                                                 &error)) {
        Trace::write(error);
        return false;
    }
    return true;
}

}  // namespace qxgamewrapper
