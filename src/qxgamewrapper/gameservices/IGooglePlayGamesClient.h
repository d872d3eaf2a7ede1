#pragma once

#include <functional>
#include <string>

namespace qxgamewrapper::gameservices {

// The device's Google Play Games client, as its provider uses it. Ids are
// Google's. The device reports through the events given to setEvents, on
// the host's one thread.
class IGooglePlayGamesClient {
public:
    struct Events {
        std::function<void()> signInSucceeded, signInFailed, scoreSubmitted, scoreSubmitFailed;
    };

    virtual ~IGooglePlayGamesClient() = default;
    virtual void setEvents(Events events) = 0;
    virtual void signIn() = 0;
    virtual bool isSignedIn() = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    virtual void submitScore(const std::string& leaderboardId, double score) = 0;
    virtual void showAchievements() = 0;
    virtual void unlockAchievement(const std::string& achievementId) = 0;
};

}  // namespace qxgamewrapper::gameservices
