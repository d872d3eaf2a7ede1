#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fenlow {

// The assets a title module carries inside itself, by the key that
// Global::create forms from a data path. The shipped modules carry none.
class ModuleAssets {
public:
    ModuleAssets() = delete;

    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    // A later asset of the same key replaces the earlier one.
    static void add(const std::string& key, std::vector<uint8_t> bytes);
    // Null when the module carries nothing under `key`.
    static Bytes find(const std::string& key);
    static size_t size();
    static void clear();

private:
    static std::map<std::string, Bytes>& table();
};

}  // namespace fenlow
