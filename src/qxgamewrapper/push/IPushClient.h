#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::push {

// The device client of the push service; a desktop has none. A
// notification is an object whose "custom" member holds its custom payload.
class IPushClient {
public:
    using Notification = std::function<void(const platform::runtime::Value& notification)>;
    struct Events {
        Notification alertDismissed;
        Notification foreground;
        Notification resumed;
        std::function<void(const std::string& token)> registered;
        std::function<void(const std::string& errorId, const std::string& message)> registrationFailed;
    };

    virtual ~IPushClient() = default;
    // The device supports push and notifications are on for the application.
    virtual bool isSupported() = 0;
    virtual void start(const std::string& applicationId, const std::string& senderNumber, bool third,
                       Events events) = 0;
};

}  // namespace qxgamewrapper::push
