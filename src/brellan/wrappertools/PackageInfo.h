#pragma once

#include <optional>
#include <string>

namespace brellan::wrappertools {

// One installed package: its id and its label (none when the row has none).
class PackageInfo {
public:
    std::string packageId;
    std::optional<std::string> label;

    // "id\tlabel": fields past the second are dropped.
    static PackageInfo parseFromTabbedRow(const std::string& row);
};

}  // namespace brellan::wrappertools
