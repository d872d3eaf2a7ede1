/*
 * Asks the controller to load the stored address, then to hide the picker; the controller must
 * outlive this command.
 */
#include "ui/StartGameCommand.h"

#include "qxgamewrapper/IPickerController.h"

namespace ui {

StartGameCommand::StartGameCommand(std::string gameURL, qxgamewrapper::IPickerController& controller)
    : gameURL_(std::move(gameURL)), controller_(controller) {}

void StartGameCommand::execute() {
    controller_.loadGame(gameURL_);
    controller_.hidePicker();
}

}  // namespace ui
