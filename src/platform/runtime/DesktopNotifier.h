#pragma once

#include <string>

namespace platform::runtime {

// Desktop notifications through libnotify, when a notification service
// answers on the session bus.
class DesktopNotifier {
public:
    // False (nothing shown) when there is no session bus or no service.
    static bool show(const std::string& applicationName, const std::string& text);
};

}  // namespace platform::runtime
