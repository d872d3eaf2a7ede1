/*
 * On start, becomes the current screen and then asks the game to fade to the main menu, provided
 * the objects for that are set.
 */
#include "fenlow/screen/dumLoading.h"

#include "fenlow/Global.h"
#include "title/core/Game.h"
#include "title/menu/MainMenuScreen.h"

namespace fenlow::screen {

void dumLoading::Start() {
    Screen::Start();
    if (_global && _global->_game && _global->_mainMenuScreen) _global->_game->fadeToScreen(_global->_mainMenuScreen.get());
}

}  // namespace fenlow::screen
