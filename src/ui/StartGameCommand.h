#pragma once

#include <string>

#include "wintermoss/core/ICommand.h"

namespace qxgamewrapper {
class IPickerController;
}

namespace ui {

// A picker button's game: loads the module at the address, then hides the picker.
class StartGameCommand : public wintermoss::core::ICommand {
public:
    StartGameCommand(std::string gameURL, qxgamewrapper::IPickerController& controller);

    std::string getLabel() const override { return "StartGameCommand: " + gameURL_; }
    void execute() override;
    const std::string& gameURL() const { return gameURL_; }

private:
    std::string gameURL_;
    qxgamewrapper::IPickerController& controller_;
};

}  // namespace ui
