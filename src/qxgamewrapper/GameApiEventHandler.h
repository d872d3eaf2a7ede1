#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

namespace qxgamewrapper {

class WrapperAPI;

// The host's reaction to each command of a loaded module, run inside the
// module's call before the module bridge hands the command on to its
// signaller (the app controller). A command the table does not list gets
// no reaction here.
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
        Log log;
    };

    explicit GameApiEventHandler(WrapperAPI& services);
    // The bridge these reactions serve, once it exists.
    void attach(Bridge bridge);

    // Never throws: a failing reaction is logged, so the controller still
    // gets the command.
    void onGameApiEvent(const std::string& command, const std::string& gameId,
                        const std::vector<Value>& args);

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
