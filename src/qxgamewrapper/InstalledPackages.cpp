#include "qxgamewrapper/InstalledPackages.h"

#include <algorithm>
#include <exception>

#include "qxgamewrapper/HostDebug.h"

namespace qxgamewrapper {

InstalledPackages::InstalledPackages(Reader reader) : reader_(std::move(reader)) {}

void InstalledPackages::addFakePackageId(const std::string& id) { internalPackageIds_.push_back(id); }

const std::vector<std::string>& InstalledPackages::answeringList() {
    if (checkForPackages) {
        checkForPackages = false;
        std::optional<std::vector<std::string>> read;
        try {
            if (reader_) read = reader_();
        } catch (const std::exception&) {
            // The device's call failed (this desktop's tools have none): a failed read.
            read.reset();
        }
        readFailed_ = !read;
        installedPackages_ = read ? std::move(*read) : std::vector<std::string>{};
        if (std::find(installedPackages_.begin(), installedPackages_.end(), kMisspelledId) !=
            installedPackages_.end())
            installedPackages_.push_back(kCorrectId);
        if (installedPackages_.empty()) {
            HostDebug::textDebug("error getting package");
            // An empty read answers with the internal list this once; later
            // queries use the empty list until the next read.
            return internalPackageIds_;
        }
    }
    return readFailed_ ? internalPackageIds_ : installedPackages_;
}

bool InstalledPackages::isPackageInstalled(const std::string& id) {
    HostDebug::textDebug("Looking for package:" + id);
    const auto& list = answeringList();
    bool found = std::find(list.begin(), list.end(), id) != list.end() ||
                 std::find(list.begin(), list.end(), "air." + id) != list.end();
    HostDebug::textDebug(found ? "found it" : "not found");
    return found;
}

}  // namespace qxgamewrapper
