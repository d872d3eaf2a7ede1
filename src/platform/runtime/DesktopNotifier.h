#pragma once

#include <string>

namespace platform::runtime {

// Desktop notifications through libnotify, when a notification service
// answers on the session bus.
class DesktopNotifier {
public:
    // False (nothing shown) when there is no session bus or no service.
    static bool show(const std::string& applicationName, const std::string& text);
    // A notification with its own summary line and body.
    static bool notify(const std::string& applicationName, const std::string& summary, const std::string& body);
    // Whether a notification service answers on the session bus.
    static bool available(const std::string& applicationName);
};

}  // namespace platform::runtime
