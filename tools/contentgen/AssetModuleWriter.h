#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace contentgen {

// An asset module as the host reads it: one JSON manifest naming each asset
// with its bytes in base64.
class AssetModuleWriter {
public:
    using Asset = std::pair<std::string, std::vector<uint8_t>>;  // name, bytes
    static std::string write(const std::vector<Asset>& assets);
    // The same with a scene of named display children (null: none).
    static std::string write(const std::vector<Asset>& assets, const nlohmann::json& scene);
    static std::string base64(const std::vector<uint8_t>& bytes);
};

}  // namespace contentgen
