#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Value.h"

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

    static void init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                     bool dadarGame = false);
    static bool initialized();
    // Fire-and-forget. Throws std::logic_error "GameData API not initialized"
    // before `init`.
    static void logStat(int stat, const std::string& data = "", Callback onSuccess = nullptr,
                        Callback onError = nullptr);

    // The client that sends the stats; returns the one it replaces.
    static Sender setSender(Sender sender);
    // Forgets `init` and the sender (tests).
    static void reset();
};

}  // namespace apis
