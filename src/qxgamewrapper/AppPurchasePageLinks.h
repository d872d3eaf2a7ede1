#pragma once

#include <string>

namespace qxgamewrapper {

// One direct product-page link of "directLinks.xml": the app's package id
// as the file writes it, and the page address.
class AppPurchasePageLinks {
public:
    AppPurchasePageLinks(std::string packageName, std::string url)
        : packageName_(std::move(packageName)), url_(std::move(url)) {}
    const std::string& packageName() const { return packageName_; }
    const std::string& url() const { return url_; }

private:
    std::string packageName_, url_;
};

}  // namespace qxgamewrapper
