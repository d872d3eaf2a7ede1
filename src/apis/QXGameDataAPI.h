#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Value.h"

namespace platform::runtime {
class Clock;
}

namespace apis {

// The game-data reporter's front: the game id, device id, platform context
// and multi-mode flag set once by `init`, and the stats sent with them.
// The web client behind it is installed as the sender.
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
    // Fire-and-forget. Throws std::logic_error "GameData API not initialized"
    // before `init`.
    static void logStat(int stat, const std::string& data = "", Callback onSuccess = nullptr,
                        Callback onError = nullptr);

    // Same identification, same error before `init`.
    static void subscribe(const std::string& email, const std::string& name = "", Callback onSuccess = nullptr,
                          Callback onError = nullptr);

    // Multi mode only, else nothing: stat 31 with the title's game id,
    // which becomes the game id of later stats, and the title's timing starts.
    static void dadarGameLoaded(const std::string& gameId);
    // Multi mode with a title loaded only, else nothing: the main game id
    // again, and stat 32 with title id + "," + whole seconds since the load.
    static void unloadDadarGame();

    // The client that sends the stats; returns the one it replaces.
    static Sender setSender(Sender sender);
    static Subscriber setSubscriber(Subscriber subscriber);
    // The clock that times a title; without one, the application's.
    static void setClock(const platform::runtime::Clock* clock);
    // Forgets `init` and the sender (tests).
    static void reset();
};

}  // namespace apis
