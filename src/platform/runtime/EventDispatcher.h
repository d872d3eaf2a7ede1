#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Event.h"

namespace platform::runtime {

// A listener with identity: copies of one EventListener are the same
// listener, so adding it twice registers it once and removing a copy removes it.
class EventListener {
public:
    using Fn = std::function<void(Event&)>;
    EventListener() = default;
    EventListener(Fn fn) : fn_(std::make_shared<Fn>(std::move(fn))) {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Event&> &&
                                                !std::is_same_v<std::decay_t<F>, EventListener> &&
                                                !std::is_same_v<std::decay_t<F>, Fn>>>
    EventListener(F f) : EventListener(Fn(std::move(f))) {}

    void operator()(Event& e) const { if (fn_ && *fn_) (*fn_)(e); }
    explicit operator bool() const { return fn_ && *fn_; }
    bool operator==(const EventListener& o) const { return fn_ == o.fn_; }
    // Drops the function (and what it captured) while keeping the identity.
    void reset() { if (fn_) *fn_ = nullptr; }
    // The type of the function held (where its code comes from).
    const std::type_info& targetType() const { return fn_ ? fn_->target_type() : typeid(void); }

private:
    std::shared_ptr<Fn> fn_;
};

class EventDispatcher {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Higher priority runs first; equal priorities run in the order added.
    // A second add of the same (type, listener, capture) changes nothing.
    void addEventListener(const std::string& type, const EventListener& listener,
                          bool useCapture = false, int priority = 0);
    void removeEventListener(const std::string& type, const EventListener& listener,
                             bool useCapture = false);
    void removeEventListeners(const std::string& type = "");
    bool hasEventListener(const std::string& type) const;
    // hasEventListener(enterFrame), kept up to date as listeners come and
    // go: walks that look for frame listeners every frame compare no names.
    bool listensForEnterFrame() const { return listensForEnterFrame_; }

    // Dispatches to this object alone (target phase). Display objects
    // override to run capture and bubble phases along their ancestors.
    // Returns false when a cancelable event had its default prevented.
    virtual bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::string& type, Value data = {});

    // Broadcast events (enterFrame, exitFrame, activate, deactivate) go to
    // every dispatcher that listens for them, in the order they began to listen.
    static bool isBroadcastType(const std::string& type);
    static void broadcast(Event& event);

    // When set, an exception thrown by a listener is handed to this with
    // its message and the dispatch goes on with the next listener (the
    // Application reports it). Unset, exceptions reach the dispatcher's caller.
    using ErrorHandler = std::function<void(const std::string&)>;
    static void setErrorHandler(ErrorHandler handler);

    // True while any dispatcher runs its listeners: each dispatch holds a
    // copy of its listener list until it ends.
    static bool dispatching();

protected:
    // Runs capture (outermost first), target, then bubble phases.
    // `chain` lists the target's ancestors, nearest first (not the target).
    static bool dispatchAlong(EventDispatcher& target, const std::vector<EventDispatcher*>& chain,
                              Event& event);
    void invoke(Event& event, bool capture);
    // Dispatchers with their own frame events (the GPU 2D engine's display
    // objects) clear this in their constructor so the runtime's broadcasts
    // of those types do not reach them.
    bool takesBroadcasts_ = true;
    // Called when listensForEnterFrame() changes.
    virtual void enterFrameListeningChanged() {}

private:
    struct Entry {
        EventListener listener;
        bool capture;
        int priority;
        uint64_t order;
        bool removed = false;
    };
    std::map<std::string, std::vector<std::shared_ptr<Entry>>> listeners_;
    uint64_t nextOrder_ = 0;
    bool listensForEnterFrame_ = false;
    void updateBroadcast(const std::string& type);
};

}  // namespace platform::runtime
