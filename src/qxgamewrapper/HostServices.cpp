/*
 * Makes the service object and the command handler before the bridge exists, then joins them to it
 * in two steps. forBridge() gives the bridge closures that lead from a module's calls to these two
 * objects; attach() later gives the objects closures that lead back to the bridge. The forward
 * closures hold weak references and do nothing once their target is gone, while the backward ones
 * hold a plain pointer to the bridge.
 */
#include "qxgamewrapper/HostServices.h"

#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/GameApiEventHandler.h"
#include "qxgamewrapper/LocalLoader.h"
#include "qxgamewrapper/WrapperAPI.h"

namespace qxgamewrapper {

// The handler is built from *api_, so api_ must stay declared before commands_ in the class:
// members are initialised in declaration order.
HostServices::HostServices(const platform::runtime::Clock& clock, ShowMoreGames showMoreGames)
    : showMoreGames_(std::move(showMoreGames)),
      api_(std::make_shared<WrapperAPI>(clock)),
      commands_(std::make_shared<GameApiEventHandler>(*api_)) {}

HostServices::~HostServices() = default;

GameWrapper::Services HostServices::forBridge() {
    GameWrapper::Services services;
    services.wrapperAPI = api_;
    std::weak_ptr<GameApiEventHandler> commands = commands_;
    services.onCommand = [commands](const std::string& command, const std::string& gameId,
                                    const GameWrapper::ValueArray& args) {
        if (auto c = commands.lock()) c->onGameApiEvent(command, gameId, args);
    };
    std::weak_ptr<WrapperAPI> api = api_;
    services.showAdvertisement = [api](const std::string& location) {
        if (auto a = api.lock()) a->showAdvertisement(location);
    };
    // True only when there was a box to close, so the bridge can tell a closed advert from nothing
    // to do.
    services.shutdownInGameAd = [api] {
        auto a = api.lock();
        if (!a || !a->inGameAd().inGameAd()) return false;
        a->inGameAd().shutdown();
        return true;
    };
    services.addFakePackageId = [api](const std::string& id) {
        if (auto a = api.lock()) a->addFakePackageId(id);
    };
    return services;
}

void HostServices::attach(GameWrapper& bridge) {
    GameWrapper* wrapper = &bridge;
    // The bridge's log is looked up at each call, so one installed or replaced after attach()
    // still gets the lines.
    auto log = [wrapper](const std::string& text, int level) {
        if (wrapper->log) wrapper->log(text, level);
    };
    WrapperAPI::Bridge services;
    services.stage = bridge.stage();
    services.context = [wrapper] { return wrapper->context(); };
    // The context's handler at the bridge's construction: a later context
    // change does not replace it.
    services.urlHandler = bridge.context() ? bridge.context()->urlHandler : nullptr;
    services.showMoreGames = showMoreGames_;
    services.log = log;
    // The host holds one module: one loaded by name replaces the current one,
    // shut down first as the controllers do.
    services.loadGame = [wrapper](const std::string& gameURL) {
        if (wrapper->gameLoader() || wrapper->showingSplash()) wrapper->shutdownGame();
        wrapper->loadGame(gameURL);
    };
    services.shutdownGame = [wrapper] { wrapper->shutdownGame(); };
    services.notifyGame = [wrapper](const std::string& message) { wrapper->notifyGame(message); };
    services.sendPlatformToGame = [wrapper] { wrapper->sendPlatformToGame(wrapper->context()); };
    api_->attach(std::move(services));

    GameApiEventHandler::Bridge reactions;
    reactions.notifyGame = [wrapper](const std::string& message) { wrapper->notifyGame(message); };
    // Read at each call, since the loader changes with the module; without a loader the origin is
    // (0, 0).
    reactions.moduleOrigin = [wrapper] {
        auto* loader = wrapper->gameLoader();
        return loader ? std::pair<double, double>{loader->x(), loader->y()} : std::pair<double, double>{0, 0};
    };
    reactions.log = log;
    commands_->attach(std::move(reactions));
}

}  // namespace qxgamewrapper
