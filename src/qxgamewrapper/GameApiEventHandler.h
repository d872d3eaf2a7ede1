#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

namespace qxgamewrapper {

class WrapperAPI;

// The host's reaction to the commands of a loaded module: the callback the
// handshake hands over. The host reacts first, then every listener of the
// signaller (the app controller) gets the command, whatever it was.
class GameApiEventHandler {
public:
    using Value = platform::runtime::Value;
    using Log = std::function<void(const std::string& text, int level)>;

    // What the reactions reach of the module bridge.
    struct Bridge {
        // A container message to the current module.
        std::function<void(const std::string& message)> notifyGame;
        // The module loader's position on the stage.
        std::function<std::pair<double, double>()> moduleOrigin;
        // The signaller's dispatch: every bound listener (the app controller).
        std::function<void(const std::string& command)> signal;
        Log log;
    };

    GameApiEventHandler(WrapperAPI& services, Bridge bridge);

    void onGameApiEvent(const std::string& command, const std::string& gameId,
                        const std::vector<Value>& args);

    // The callback as the module's API holds it: (command, tag, argument list).
    Value callback();

private:
    void react(const std::string& command, const std::string& gameId, const std::vector<Value>& args);
    void apiLog(const std::string& text);
    void customCommand(const std::string& text);
    void showInGameAd(double x, double y);
    void pauseGame(bool pausing);
    void log(const std::string& text, int level = 0) const;

    WrapperAPI& services_;
    Bridge bridge_;
};

}  // namespace qxgamewrapper
