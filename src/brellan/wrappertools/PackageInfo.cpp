/*
 * Splits a tabbed row into id and label: "a\tb\tc" gives "a" and "b", the rest is ignored, and
 * without a tab the whole row is the id.
 */
#include "brellan/wrappertools/PackageInfo.h"

namespace brellan::wrappertools {

PackageInfo PackageInfo::parseFromTabbedRow(const std::string& row) {
    PackageInfo info;
    const auto tab = row.find('\t');
    info.packageId = row.substr(0, tab);
    if (tab != std::string::npos) {
        const auto next = row.find('\t', tab + 1);
        info.label = row.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
    }
    return info;
}

}  // namespace brellan::wrappertools
