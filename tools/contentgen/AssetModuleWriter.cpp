/*
 * Builds one JSON text from named byte arrays and an optional scene tree, carrying the bytes as
 * base64.
 */
#include "AssetModuleWriter.h"

#include <nlohmann/json.hpp>

namespace contentgen {

std::string AssetModuleWriter::base64(const std::vector<uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (const uint8_t byte : bytes) {
        // Old bits fall off the top of the unsigned buffer; just the low ones are read. The single
        // byte 0x4D gives 19 (T), then its last two bits shifted to 16 (Q), padded to "TQ==".
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) out += alphabet[(buffer >> (bits -= 6)) & 63];
    }
    if (bits) out += alphabet[(buffer << (6 - bits)) & 63];
    while (out.size() % 4) out += '=';
    return out;
}

std::string AssetModuleWriter::write(const std::vector<Asset>& assets) { return write(assets, nullptr); }

std::string AssetModuleWriter::write(const std::vector<Asset>& assets, const nlohmann::json& scene) {
    nlohmann::ordered_json manifest = {{"assets", nlohmann::ordered_json::array()}};
    for (const auto& [name, bytes] : assets) manifest["assets"].push_back({{"name", name}, {"data", base64(bytes)}});
    // Dumping and parsing again converts between the two JSON types.
    if (!scene.is_null()) manifest["scene"] = nlohmann::ordered_json::parse(scene.dump());
    return manifest.dump(1) + "\n";
}

}  // namespace contentgen
