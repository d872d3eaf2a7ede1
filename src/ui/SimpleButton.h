#pragma once

#include <memory>

#include "platform/runtime/Sprite.h"
#include "platform/runtime/TextField.h"
#include "wintermoss/core/ICommand.h"

namespace ui {

// A green rounded button showing a command's label with a drop shadow; a
// click runs the command.
class SimpleButton : public platform::runtime::Sprite {
public:
    explicit SimpleButton(std::shared_ptr<wintermoss::core::ICommand> command);

    const std::shared_ptr<wintermoss::core::ICommand>& command() const { return command_; }
    // Stops listening for clicks.
    void dispose();

    const char* typeName() const override { return "SimpleButton"; }

    // Label width and height: the front label's box.
    float labelWidth() const;
    float labelHeight() const;

private:
    std::shared_ptr<wintermoss::core::ICommand> command_;
    std::shared_ptr<platform::runtime::TextField> shadow_, front_;
    platform::runtime::EventListener onClick_;
};

}  // namespace ui
