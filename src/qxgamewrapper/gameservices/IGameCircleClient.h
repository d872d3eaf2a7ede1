#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qxgamewrapper::gameservices {

// The device's GameCircle client, as its provider uses it. The device
// reports through the events given to setEvents, on the host's one thread.
class IGameCircleClient {
public:
    struct Events {
        std::function<void(const std::string& displayText)> serviceReady, serviceNotReady;
    };

    virtual ~IGameCircleClient() = default;
    virtual void setEvents(Events events) = 0;
    virtual void showLeaderboards() = 0;
    virtual void showAchievements() = 0;
    virtual void submitScore(const std::string& leaderboardId, int64_t score) = 0;
    virtual void updateAchievement(const std::string& achievementId, double percent) = 0;
};

}  // namespace qxgamewrapper::gameservices
