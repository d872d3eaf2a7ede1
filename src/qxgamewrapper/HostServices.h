#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qxgamewrapper/GameWrapper.h"

namespace platform::runtime {
class Clock;
}

namespace qxgamewrapper {

class GameApiEventHandler;
class WrapperAPI;

// The host services of the one module bridge, wired to it: the service
// object every module gets as its `wrapperAPI`, the host's reaction to the
// modules' commands and the in-game advert box. Made before the bridge
// (which is built with `forBridge()`), attached to it once it exists.
class HostServices {
public:
    using ShowMoreGames = std::function<void(const std::string& category, const std::string& baseURL)>;

    // `clock`: the runtime's clock since start; `showMoreGames`: the app
    // controller's more-games page.
    HostServices(const platform::runtime::Clock& clock, ShowMoreGames showMoreGames);
    ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    // What the bridge is constructed with.
    GameWrapper::Services forBridge();
    // The bridge: its stage, its current context, the URL handler of the
    // context it was made with, its log, its messages to the module and
    // the module loader's position. The bridge must outlive these services'
    // use, as the controller that owns both guarantees.
    void attach(GameWrapper& bridge);

    WrapperAPI& api() { return *api_; }
    GameApiEventHandler& commands() { return *commands_; }

private:
    ShowMoreGames showMoreGames_;
    std::shared_ptr<WrapperAPI> api_;
    std::shared_ptr<GameApiEventHandler> commands_;
};

}  // namespace qxgamewrapper
