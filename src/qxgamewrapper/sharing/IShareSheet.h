#pragma once

#include <string>

namespace qxgamewrapper::sharing {

// The device's share sheet; a desktop has none. Its own failures are not
// reported back.
class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual void shareText(const std::string& title, const std::string& message) = 0;
    // A picture file with a title and a text.
    virtual void shareFile(const std::string& path, const std::string& title, const std::string& text) = 0;
};

}  // namespace qxgamewrapper::sharing
