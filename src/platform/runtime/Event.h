/*
 * Defines the event object that travels from listener to listener, and the type names that senders
 * and listeners share. Listeners read its type, payload and position, and may stop propagation or
 * prevent the default. The dispatcher, as a friend, writes the targets and the phase before it
 * invokes listeners and reads the flags back afterwards. The target pointers own nothing, so using
 * them relies on the dispatchers still being alive.
 */
#pragma once

#include <string>

#include "platform/runtime/Value.h"

namespace platform::runtime {

class EventDispatcher;

// A runtime event. Subclasses add fields; `data` carries a payload for the
// plain events (the module protocol, load results, errors).
class Event {
public:
    enum class Phase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false, Value data = {})
        : data(std::move(data)), type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }

    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    Phase eventPhase() const { return phase_; }

    // Has no effect on an event that is not cancelable, so dispatching such an event still returns
    // true.
    void preventDefault() { if (cancelable_) defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    // The remaining listeners on the current dispatcher still run; only the walk to further
    // dispatchers ends.
    void stopPropagation() { stopped_ = true; }
    // Both flags are needed: the walk along the chain tests stopped_, the loop over one
    // dispatcher's listeners tests stoppedNow_.
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedNow_; }

    Value data;

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    // A dispatch does not clear this, so an event sent again still counts as prevented.
    bool defaultPrevented_ = false;
    bool stopped_ = false;
    bool stoppedNow_ = false;
    EventDispatcher* target_ = nullptr;
    // Set for each dispatcher visited and null again after a normal dispatch, while target_ keeps
    // its value.
    EventDispatcher* currentTarget_ = nullptr;
    Phase phase_ = Phase::None;
};

// Common event types.
namespace events {
// The first four names are the ones isBroadcastType accepts, so listening for them can enter a
// dispatcher in the broadcast table.
inline constexpr const char* kEnterFrame = "enterFrame";
inline constexpr const char* kExitFrame = "exitFrame";
inline constexpr const char* kActivate = "activate";
inline constexpr const char* kDeactivate = "deactivate";
inline constexpr const char* kExiting = "exiting";
inline constexpr const char* kResize = "resize";
inline constexpr const char* kComplete = "complete";
inline constexpr const char* kIoError = "ioError";
inline constexpr const char* kSecurityError = "securityError";
inline constexpr const char* kProgress = "progress";
inline constexpr const char* kTimer = "timer";
inline constexpr const char* kTimerComplete = "timerComplete";
inline constexpr const char* kKeyDown = "keyDown";
inline constexpr const char* kKeyUp = "keyUp";
inline constexpr const char* kRightClick = "rightClick";  // on the stage, as the right button is released
inline constexpr const char* kUncaughtError = "uncaughtError";
inline constexpr const char* kAdded = "added";
inline constexpr const char* kAddedToStage = "addedToStage";
inline constexpr const char* kRemoved = "removed";
inline constexpr const char* kRemovedFromStage = "removedFromStage";
// An input text field took or lost the keyboard focus; its text changed by typing.
inline constexpr const char* kFocusIn = "focusIn";
inline constexpr const char* kFocusOut = "focusOut";
inline constexpr const char* kChange = "change";
}  // namespace events

}  // namespace platform::runtime
