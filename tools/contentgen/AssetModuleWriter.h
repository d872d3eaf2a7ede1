#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

// An asset module as the host reads it: one JSON manifest naming each asset
// with its bytes in base64.
class AssetModuleWriter {
public:
    using Asset = std::pair<std::string, std::vector<uint8_t>>;  // name, bytes
    static std::string write(const std::vector<Asset>& assets);
    static std::string base64(const std::vector<uint8_t>& bytes);
};

}  // namespace contentgen
