#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Value.h"

namespace platform::runtime {
class Clock;
}

namespace apis {

// The game-data reporter: the game id, device id, platform context and
// multi-mode flag set once by `init`, and the stats and subscriptions sent
// with them. Host start-up connects the web client (`useWebService`); tests
// install senders of their own. Without either, nothing is sent.
class QXGameDataAPI {
public:
    using Callback = std::function<void(const platform::runtime::Value&)>;
    // One stat ready to send: the identification of `init` and the stat.
    struct StatReport {
        std::string gameId, deviceId, context;
        bool dadarGame = false;
        int stat = 0;
        std::string data;  // empty: none sent
        Callback onSuccess, onError;
    };
    using Sender = std::function<void(const StatReport&)>;
    // One newsletter subscription with the identification of `init`.
    struct Subscription {
        std::string gameId, deviceId, context;
        std::string email, name;  // name empty: none sent
        Callback onSuccess, onError;
    };
    using Subscriber = std::function<void(const Subscription&)>;

    static void init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                     bool dadarGame = false);
    static bool initialized();
    // The stat codes the host sends.
    static constexpr int STAT_APP_STARTED = 1;
    static constexpr int STAT_APP_ERROR = 2;
    static constexpr int STAT_MOREGAMES_OPEN = 3;
    static constexpr int STAT_MOREGAMES_FOLLOW_LINK = 4;
    static constexpr int STAT_ADVERT_FOLLOW = 5;
    static constexpr int STAT_HANDLE_URL = 6;
    static constexpr int STAT_OPEN_APP_PURCHASE_PAGE = 7;
    static constexpr int STAT_GAME_PLAY = 8;
    static constexpr int STAT_ADVERT_VIEW = 9;
    static constexpr int STAT_COMBOGAME_LOAD = 31;
    static constexpr int STAT_COMBOGAME_UNLOAD = 32;
    // Its data is the device id, which stays out of log lines.
    static constexpr int kStatDeviceId = 36;

    // Fire-and-forget. Throws std::logic_error "GameData API not
    // initialized" before `init`, sending nothing; callers that may run
    // that early catch it.
    static void logStat(int stat, const std::string& data = "", Callback onSuccess = nullptr,
                        Callback onError = nullptr);

    // Same identification. Throws std::logic_error "GameData API not
    // initialized" before `init`.
    static void subscribe(const std::string& email, const std::string& name = "", Callback onSuccess = nullptr,
                          Callback onError = nullptr);

    // Multi mode only, else nothing: stat 31 with the title's game id,
    // which becomes the game id of later stats, and the title's timing starts.
    static void dadarGameLoaded(const std::string& gameId);
    // Multi mode with a title loaded only, else nothing: the main game id
    // again, and stat 32 with title id + "," + whole seconds since the load.
    static void unloadDadarGame();

    // The game-data service's address, ending in "/". Unset: "gamedata/"
    // under the publisher's web root.
    static std::string serviceRoot();
    static void setServiceRoot(const std::string& root);
    // Sends stats and subscriptions as GETs of the service's "api/logStat"
    // and "api/subscribe".
    static void useWebService();
    static void sendStatRequest(const StatReport& report);
    static void sendSubscribeRequest(const Subscription& subscription);

    // The client that sends the stats; returns the one it replaces.
    static Sender setSender(Sender sender);
    static Subscriber setSubscriber(Subscriber subscriber);
    // The clock that times a title; without one, the application's.
    static void setClock(const platform::runtime::Clock* clock);
    // Forgets `init`, the senders and the root (tests).
    static void reset();
};

}  // namespace apis
