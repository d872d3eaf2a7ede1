/*
 * Connects a sprite's click to a command on construction and undoes it in dispose, not in the
 * destructor. The stored listener is both the handle for its removal and the sign that this
 * adapter made the binding.
 */
#include "ui/StageButtonAdapter.h"

#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/MouseEvent.h"

namespace ui {

using platform::runtime::MouseEvent;

StageButtonAdapter::StageButtonAdapter(std::shared_ptr<platform::runtime::DisplayObject> button,
                                       std::shared_ptr<wintermoss::core::ICommand> command)
    : button_(std::move(button)), command_(std::move(command)) {
    // After this return onClick_ stays empty, so dispose cannot remove a listener that someone
    // else added.
    if (!button_ || !command_ || button_->hasEventListener(MouseEvent::kClick)) return;
    // The listener holds the command itself: the binding lasts as long as
    // the sprite listens, whoever keeps the adapter.
    onClick_ = platform::runtime::EventListener([command = command_](platform::runtime::Event& e) {
        command->execute();
        e.preventDefault();
        e.stopImmediatePropagation();
    });
    button_->addEventListener(MouseEvent::kClick, onClick_);
}

StageButtonAdapter::~StageButtonAdapter() = default;

void StageButtonAdapter::dispose() {
    if (button_) {
        if (onClick_) button_->removeEventListener(MouseEvent::kClick, onClick_);
        // The sprite leaves its parent even if this adapter bound nothing.
        if (auto* parent = button_->parent()) parent->removeChild(button_);
    }
    onClick_ = {};
    command_.reset();
    button_.reset();
}

}  // namespace ui
