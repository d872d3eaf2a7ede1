#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qxgamewrapper::gameservices {

// The device's SessionM reward client, as the SessionM provider uses it.
// The device reports through the events given to setEvents, on the host's
// one thread.
class ISessionMClient {
public:
    struct User {
        int unclaimedAchievementCount = 0;
        double pointBalance = 0;
    };
    struct Achievement {
        std::string name, action, message;
        bool isCustom = false;
    };
    struct Events {
        std::function<void(const std::string& state)> sessionStateChanged;
        std::function<void(const User& user)> userUpdated;
        std::function<void(const Achievement& achievement)> unclaimedAchievement;
        std::function<void()> activityPresented, activityDismissed, activityUnavailable;
        // The action's type: "ACHIEVEMENT_DISMISSED", "ACHIEVEMENT_ENGAGED", ...
        std::function<void(const std::string& action)> userAction;
    };

    virtual ~ISessionMClient() = default;
    virtual void setEvents(Events events) = 0;
    virtual void startSession(const std::string& applicationId) = 0;
    virtual std::string sdkVersion() = 0;
    // None before the service has a user.
    virtual std::optional<User> user() = 0;
    // The achievement waiting to be claimed, if any.
    virtual std::optional<Achievement> unclaimedAchievement() = 0;
    virtual bool shouldDisplayRewardsBadge() = 0;
    virtual void logAction(const std::string& action) = 0;
    // "ACHIEVEMENT" (the achievement screen) or "PORTAL" (the reward portal).
    virtual void presentActivity(const std::string& activity) = 0;
};

}  // namespace qxgamewrapper::gameservices
