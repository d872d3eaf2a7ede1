#pragma once

#include <string>

namespace qxgamewrapper {

// What the picker's buttons ask of the app controller that shows the picker.
class IPickerController {
public:
    virtual ~IPickerController() = default;
    // Loads the module at the address with its splash and handshake.
    virtual void loadGame(const std::string& gameURL) = 0;
    // Takes the picker off the stage while a game runs.
    virtual void hidePicker() = 0;
    virtual void showMoreGames(const std::string& catName = "", const std::string& newBaseUrl = "") = 0;
    virtual void showMoreGamesCategory(const std::string& catName) = 0;
    // Ends the application.
    virtual void quitApp() = 0;
};

}  // namespace qxgamewrapper
