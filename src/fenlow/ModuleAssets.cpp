/*
 * Keeps byte blocks in one in-memory map by key. Readers share ownership of a block, so a later
 * replacement or clear leaves the blocks they already hold intact.
 */
#include "fenlow/ModuleAssets.h"

namespace fenlow {

std::map<std::string, ModuleAssets::Bytes>& ModuleAssets::table() {
    static std::map<std::string, Bytes> assets;
    return assets;
}

void ModuleAssets::add(const std::string& key, std::vector<uint8_t> bytes) {
    table()[key] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

ModuleAssets::Bytes ModuleAssets::find(const std::string& key) {
    auto it = table().find(key);
    return it == table().end() ? nullptr : it->second;
}

size_t ModuleAssets::size() { return table().size(); }

void ModuleAssets::clear() { table().clear(); }

}  // namespace fenlow
