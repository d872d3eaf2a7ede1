/*
 * Turns a module name into file bytes, the bytes into JSON, and the base64 text inside that into
 * asset bytes. The steps are separate static functions without shared state, called in that order
 * by the code that loads modules. Failures come back as false or a discarded value rather than as
 * exceptions for malformed JSON.
 */
#include "qxgamewrapper/overlays/AssetModuleFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/FileStorage.h"

namespace qxgamewrapper::overlays {

namespace fs = std::filesystem;

bool AssetModuleFile::read(const std::string& module, std::vector<uint8_t>& bytes, std::string& problem) {
    const std::string stored = qxgamewrapper::FileStorage::getFilePath(module);
    // A stored copy is an absolute path; anything else is a file of the
    // application folder and may not leave it.
    const std::string path =
        fs::path(stored).is_absolute() ? stored : platform::runtime::URLLoader::folderPath(stored, &problem);
    // An empty path means folderPath refused the name; it was given problem to say why.
    if (path.empty()) return false;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        problem = "cannot be read";
        return false;
    }
    // Checked before reading, so an oversized file is not brought into memory. A file of exactly
    // kMaxModuleBytes passes.
    if (size > kMaxModuleBytes) {
        problem = "is larger than " + std::to_string(kMaxModuleBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        problem = "cannot be read";
        return false;
    }
    return true;
}

bool AssetModuleFile::isAssetEntry(const nlohmann::json& entry, const std::string& module, size_t index) {
    if (entry.is_object()) return true;
    const std::string type = entry.type_name();
    // Gives "null", "an array" or "a string", so that the trace reads as a sentence.
    const std::string kind = entry.is_null() ? type : (type == "array" ? "an " : "a ") + type;
    platform::runtime::Trace::write("Asset entry " + std::to_string(index) + " of " + module + " skipped: it is " +
                                    kind + ", not an object");
    return false;
}

nlohmann::json AssetModuleFile::parse(const std::vector<uint8_t>& bytes) {
    // The last argument turns exceptions off, so malformed text yields a discarded value that
    // callers must test for.
    return nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

// Each character adds six bits, and a byte leaves as soon as eight are there. "TWE=" has the
// values 19, 22 and 4: after two characters 12 bits give byte 77, after the third 10 bits give
// byte 97, and the two bits left over are dropped. Bytes are appended to out, and a failure leaves
// those decoded so far.
bool AssetModuleFile::decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    uint32_t buffer = 0;
    int bits = 0;
    size_t padding = 0;
    for (const char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const size_t value = alphabet.find(c);
        // Line breaks and spaces are refused too, and after the first "=" nothing but "=" may
        // follow.
        if (value == std::string::npos || padding) return false;
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(buffer >> bits));
        }
    }
    return padding <= 2;
}

}  // namespace qxgamewrapper::overlays
