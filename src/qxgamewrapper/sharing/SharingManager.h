#pragma once

#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::sharing {

// The share sheet: a picture (saved as a JPEG first) or a text, with a
// title and a message. Without the instance host start-up installs (a
// desktop has no share sheet), nothing is shared.
class SharingManager {
public:
    virtual ~SharingManager() = default;
    static void shareImage(const platform::runtime::Value& image, const std::string& title,
                           const std::string& message);
    static void shareText(const std::string& title, const std::string& message);

protected:
    virtual void image(const platform::runtime::Value& image, const std::string& title,
                       const std::string& message) = 0;
    virtual void text(const std::string& title, const std::string& message) = 0;
};

}  // namespace qxgamewrapper::sharing
