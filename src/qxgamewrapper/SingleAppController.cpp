#include "qxgamewrapper/SingleAppController.h"

#include "qxgamewrapper/GameWrapper.h"

namespace qxgamewrapper {

SingleAppController::SingleAppController(platform::runtime::Stage* stage, SDL_Rect screenRect,
                                         std::shared_ptr<AppContext> context)
    : AppController(stage, screenRect, std::move(context)) {}

void SingleAppController::start() { loadGame(GameWrapper::GAME_URL); }

void SingleAppController::onGameQuit() {
    AppController::onGameQuit();
    quitApp();
}

}  // namespace qxgamewrapper
