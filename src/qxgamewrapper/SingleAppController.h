#pragma once

#include "qxgamewrapper/AppController.h"

namespace qxgamewrapper {

// The single-game mode: loads the module named game and ends the
// application when that module quits.
class SingleAppController : public AppController {
public:
    SingleAppController(platform::runtime::Stage* stage, SDL_Rect screenRect, std::shared_ptr<AppContext> context);

    void start() override;

protected:
    void onGameQuit() override;
};

}  // namespace qxgamewrapper
