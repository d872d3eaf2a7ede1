/*
 * Gives the library's events their own type on top of the runtime's Event, with a typed copy and a
 * printable form; the state itself stays in the base class.
 */
#include "qxgameapi/events/QXGameEvent.h"

namespace qxgameapi::events {

QXGameEvent::QXGameEvent(std::string type, bool bubbles, bool cancelable)
    : ::platform::runtime::Event(std::move(type), bubbles, cancelable) {}

// Copies the type and two flags through the constructor; the event phase is not carried over.
std::unique_ptr<QXGameEvent> QXGameEvent::clone() const {
    return std::make_unique<QXGameEvent>(type(), bubbles(), cancelable());
}

std::string QXGameEvent::toString() const {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return "[QXGameEvent type=\"" + type() + "\" bubbles=" + flag(bubbles()) +
           " cancelable=" + flag(cancelable()) +
           " eventPhase=" + std::to_string(static_cast<int>(eventPhase())) + "]";
}

}  // namespace qxgameapi::events
