#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class Timer;
}

namespace qxgamewrapper {

// The desktop's local notifications: a desktop notification (libnotify)
// shown when its delay has passed, while the application runs; there are
// none when no notification service answers. A new notification of the
// same id replaces the one still waiting.
class DesktopLocalNotifications {
public:
    using Show = std::function<bool(const std::string& title, const std::string& message)>;

    // `available`: whether a notification service answers; `show` shows one now.
    DesktopLocalNotifications(std::function<bool()> available, Show show);
    ~DesktopLocalNotifications();
    // Through the session's notification service, under the application id.
    static std::shared_ptr<DesktopLocalNotifications> desktop();

    // False when the desktop has no notification service.
    bool create();
    // Throws std::runtime_error without a service (create() false or not called).
    void schedule(int id, double seconds, const std::string& title, const std::string& message);
    // Notifications whose delay has not passed yet.
    size_t waiting() const;

private:
    struct Waiting {
        std::unique_ptr<platform::runtime::Timer> timer;
        platform::runtime::EventListener listener;
    };
    std::function<bool()> available_;
    Show show_;
    bool created_ = false;
    std::map<int, Waiting> waiting_;
};

}  // namespace qxgamewrapper
