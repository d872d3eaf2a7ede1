#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qxgamewrapper::overlays {

// One asset module file as it is read: its path through the content
// updater's copies, a size bound, its JSON manifest and its assets' bytes.
class AssetModuleFile {
public:
    // Manifests and assets larger than this are refused: the read happens
    // in one turn of the loop, so a size bound is what keeps it short.
    static constexpr size_t kMaxModuleBytes = 32u << 20;

    // The bytes of the module `module` names (FileStorage::getFilePath: an
    // updated copy wins; an installed file may not leave the application
    // folder). False with the problem ("cannot be read", ...).
    static bool read(const std::string& module, std::vector<uint8_t>& bytes, std::string& problem);
    // The manifest; a discarded value when the bytes are no JSON.
    static nlohmann::json parse(const std::vector<uint8_t>& bytes);
    static bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);
    // Whether entry `index` of a manifest's "assets" is an object; when it
    // is not, one trace line names the module and the entry.
    static bool isAssetEntry(const nlohmann::json& entry, const std::string& module, size_t index);
};

}  // namespace qxgamewrapper::overlays
