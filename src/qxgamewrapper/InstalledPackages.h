#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qxgamewrapper {

// The host's answer to "is this package installed": the device's list,
// read at most once per activation, and the internal list that stands in
// when the device gives none.
class InstalledPackages {
public:
    using Reader = std::function<std::optional<std::vector<std::string>>()>;

    // The misspelled id of another of our products that some devices list,
    // and the id it stands for.
    static constexpr const char* kMisspelledId = "air.com.tallowick.selvanemistery";
    static constexpr const char* kCorrectId = "air.com.tallowick.selvanemystery";

    // `reader` gives the device's installed ids, none (or throws) when it cannot.
    explicit InstalledPackages(Reader reader);

    bool isPackageInstalled(const std::string& id);
    void addFakePackageId(const std::string& id);

    // True: the next query reads the device list again. The app controller
    // sets it at every deactivation.
    bool checkForPackages = true;

    const std::vector<std::string>& installedPackages() const { return installedPackages_; }
    const std::vector<std::string>& internalPackageIds() const { return internalPackageIds_; }

private:
    const std::vector<std::string>& answeringList();

    Reader reader_;
    std::vector<std::string> installedPackages_;
    std::vector<std::string> internalPackageIds_;
    bool readFailed_ = false;  // the internal list answers until the next read
};

}  // namespace qxgamewrapper
