#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.h"
#include "wintermoss/core/ICommand.h"

namespace platform::runtime {
class DisplayObject;
}

namespace ui {

// Binds a click on a display sprite to a command. A sprite that already
// listens for clicks keeps its earlier binding and this adapter binds
// nothing, so reading the same sprites again never doubles an action.
class StageButtonAdapter {
public:
    StageButtonAdapter(std::shared_ptr<platform::runtime::DisplayObject> button,
                       std::shared_ptr<wintermoss::core::ICommand> command);
    ~StageButtonAdapter();
    StageButtonAdapter(const StageButtonAdapter&) = delete;
    StageButtonAdapter& operator=(const StageButtonAdapter&) = delete;

    // Whether this adapter holds the sprite's click binding.
    bool bound() const { return static_cast<bool>(onClick_); }
    const std::shared_ptr<wintermoss::core::ICommand>& command() const { return command_; }

    // Removes the click listener, drops the command and takes the sprite off its parent.
    void dispose();

private:
    std::shared_ptr<platform::runtime::DisplayObject> button_;
    std::shared_ptr<wintermoss::core::ICommand> command_;
    platform::runtime::EventListener onClick_;
};

}  // namespace ui
