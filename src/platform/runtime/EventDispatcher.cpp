/*
 * Stores listeners by type and runs them in three ways: on one object, along a chain of ancestors
 * with capture and bubbling, or as a broadcast to the dispatchers registered for a type. All three
 * end in invoke, which walks a snapshot and, when an error handler is set, offers exceptions to
 * ErrorOrigin before that handler. Adding and removing listeners goes through updateBroadcast,
 * which keeps the shared broadcast table in step with each dispatcher's own lists. The shared
 * tables have no lock, so this code expects to run on one thread.
 */
#include "platform/runtime/EventDispatcher.h"

#include <algorithm>
#include <exception>
#include <set>

#include "platform/runtime/ErrorOrigin.h"

namespace platform::runtime {

namespace {
struct BroadcastEntry {
    EventDispatcher* dispatcher;
    // Tells one registration from a later one by the same dispatcher, or by a new dispatcher at
    // the same address.
    uint64_t seq;
};
// type -> listening dispatchers in the order they began to listen
std::map<std::string, std::vector<BroadcastEntry>>& broadcastTable() {
    // Never destroyed: dispatchers held in statics still unregister at exit.
    static auto* t = new std::map<std::string, std::vector<BroadcastEntry>>;
    return *t;
}
EventDispatcher::ErrorHandler& errorHandler() {
    static EventDispatcher::ErrorHandler h;
    return h;
}
uint64_t& broadcastSeq() {
    static uint64_t s = 0;
    return s;
}
int& dispatchDepth() {
    static int depth = 0;
    return depth;
}
// Counts nested dispatches, so dispatching() stays true until the outermost one ends. The
// destructor lowers the count even when a listener's exception passes through.
struct DispatchScope {
    DispatchScope() { ++dispatchDepth(); }
    ~DispatchScope() { --dispatchDepth(); }
};
// Dispatchers destroyed while a broadcast runs must not be called.
std::set<EventDispatcher*>& liveDispatchers() {
    // Never destroyed either, because the destructor of a static dispatcher still erases itself
    // from it at exit.
    static auto* s = new std::set<EventDispatcher*>;
    return *s;
}
}  // namespace

void EventDispatcher::setErrorHandler(ErrorHandler handler) { errorHandler() = std::move(handler); }

bool EventDispatcher::dispatching() { return dispatchDepth() > 0; }

EventDispatcher::EventDispatcher() { liveDispatchers().insert(this); }

EventDispatcher::~EventDispatcher() {
    liveDispatchers().erase(this);
    // The table holds raw pointers, so this object must leave it before its memory goes away.
    for (auto& [type, list] : broadcastTable()) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const BroadcastEntry& b) { return b.dispatcher == this; }),
                   list.end());
    }
}

bool EventDispatcher::isBroadcastType(const std::string& type) {
    return type == events::kEnterFrame || type == events::kExitFrame || type == events::kActivate ||
           type == events::kDeactivate;
}

void EventDispatcher::updateBroadcast(const std::string& type) {
    // Reports only changes between no listener and some: a second enterFrame listener does not
    // call the hook again. The flag flips first, so the hook sees the new state. This comes before
    // the takesBroadcasts_ test, so dispatchers outside the broadcasts get the hook too.
    if (type == events::kEnterFrame && listensForEnterFrame_ != hasEventListener(type)) {
        listensForEnterFrame_ = !listensForEnterFrame_;
        enterFrameListeningChanged();
    }
    if (!takesBroadcasts_ || !isBroadcastType(type)) return;
    auto& list = broadcastTable()[type];
    auto it = std::find_if(list.begin(), list.end(),
                           [this](const BroadcastEntry& b) { return b.dispatcher == this; });
    bool listening = hasEventListener(type);
    // A dispatcher that stops listening and starts again goes to the back of the order with a new
    // number.
    if (listening && it == list.end()) list.push_back({this, broadcastSeq()++});
    if (!listening && it != list.end()) list.erase(it);
}

void EventDispatcher::addEventListener(const std::string& type, const EventListener& listener,
                                       bool useCapture, int priority) {
    if (!listener) return;
    auto& list = listeners_[type];
    for (auto& e : list) {
        // A repeated listener is ignored even if its priority differs; to change the priority,
        // remove it first.
        if (!e->removed && e->capture == useCapture && e->listener == listener) return;
    }
    auto entry = std::make_shared<Entry>(Entry{listener, useCapture, priority, nextOrder_++});
    // Stops at the first lower priority, so equal priorities run in the order they were added. In
    // a list of 5, 0, 0, a new 3 goes after the 5 and a new 0 goes last.
    auto pos = std::find_if(list.begin(), list.end(),
                            [&](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
    list.insert(pos, entry);
    updateBroadcast(type);
}

void EventDispatcher::removeEventListener(const std::string& type, const EventListener& listener,
                                          bool useCapture) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->capture == useCapture && (*e)->listener == listener) {
            (*e)->removed = true;  // a dispatch in progress skips it
            list.erase(e);
            break;
        }
    }
    if (list.empty()) listeners_.erase(it);
    updateBroadcast(type);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    // An empty type stands for all types. The names are collected first because updateBroadcast
    // must find the map already cleared to see that nothing listens any more.
    if (type.empty()) {
        std::vector<std::string> types;
        for (auto& [t, list] : listeners_) {
            for (auto& e : list) e->removed = true;
            types.push_back(t);
        }
        listeners_.clear();
        for (auto& t : types) updateBroadcast(t);
        return;
    }
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    for (auto& e : it->second) e->removed = true;
    listeners_.erase(it);
    updateBroadcast(type);
}

// Capture listeners count as well.
bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    return it != listeners_.end() && !it->second.empty();
}

void EventDispatcher::invoke(Event& event, bool capture) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    // Declared before the snapshot, so the dispatch ends only once the
    // snapshot has let go of its listeners.
    DispatchScope scope;
    // A snapshot: listeners added now wait for the next dispatch, removed ones are skipped.
    auto snapshot = it->second;
    event.currentTarget_ = this;
    for (auto& e : snapshot) {
        if (e->removed || e->capture != capture) continue;
        // Without a handler, an exception leaves through the sender and the remaining listeners do
        // not run. With one, the loop goes on to the next listener.
        if (!errorHandler()) {
            e->listener(event);
        } else {
            try {
                e->listener(event);
            } catch (const std::exception& ex) {
                // targetType gives the type of the stored callable, which lets the router find the
                // code it belongs to. If the router returns true, the handler is not called.
                if (!ErrorOrigin::route(e->listener.targetType(), "a \"" + event.type() + "\" listener"))
                    errorHandler()(std::string("in a \"") + event.type() + "\" listener: " + ex.what());
            } catch (...) {
                if (!ErrorOrigin::route(e->listener.targetType(), "a \"" + event.type() + "\" listener"))
                    errorHandler()(std::string("in a \"") + event.type() + "\" listener: unknown exception");
            }
        }
        if (event.stoppedNow_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    // No chain is walked here, so capture listeners do not run and the bubbles flag has no effect.
    event.phase_ = Event::Phase::AtTarget;
    invoke(event, false);
    event.currentTarget_ = nullptr;
    // True means that the sender may carry out its default action.
    return !event.isDefaultPrevented();
}

bool EventDispatcher::dispatchEvent(const std::string& type, Value data) {
    Event e(type, false, false, std::move(data));
    return dispatchEvent(e);
}

bool EventDispatcher::dispatchAlong(EventDispatcher& target, const std::vector<EventDispatcher*>& chain,
                                    Event& event) {
    event.target_ = &target;
    event.phase_ = Event::Phase::Capturing;
    // The chain must run from the nearest ancestor outwards and leave out the target. For a chain
    // of parent, root, the order is root and parent capturing, the target, then parent and root
    // bubbling. The pointers are not checked for life, so the whole chain must outlive the
    // dispatch.
    for (auto it = chain.rbegin(); it != chain.rend() && !event.stopped_; ++it) (*it)->invoke(event, true);
    if (!event.stopped_) {
        event.phase_ = Event::Phase::AtTarget;
        target.invoke(event, false);
    }
    if (event.bubbles_) {
        event.phase_ = Event::Phase::Bubbling;
        for (auto* d : chain) {
            if (event.stopped_) break;
            d->invoke(event, false);
        }
    }
    event.currentTarget_ = nullptr;
    return !event.isDefaultPrevented();
}

void EventDispatcher::broadcast(Event& event) {
    auto it = broadcastTable().find(event.type());
    if (it == broadcastTable().end()) return;
    // Listeners may change the table while they run, so the loop walks a copy and checks each
    // entry against the current state.
    auto snapshot = it->second;
    for (auto& b : snapshot) {
        // Looks the pointer up by address alone, without touching an object that may be gone.
        if (!liveDispatchers().count(b.dispatcher)) continue;
        // still listening? (it may have stopped during this broadcast)
        auto& now = broadcastTable()[event.type()];
        // The number must match too: an entry saved with 4 and registered again as 9 during this
        // broadcast is skipped until the next one.
        bool still = std::any_of(now.begin(), now.end(), [&](const BroadcastEntry& x) {
            return x.dispatcher == b.dispatcher && x.seq == b.seq;
        });
        if (!still) continue;
        // The receivers are independent, so one that stops propagation must not silence those
        // after it. A prevented default is kept for the sender.
        event.stopped_ = event.stoppedNow_ = false;
        event.target_ = b.dispatcher;
        event.phase_ = Event::Phase::AtTarget;
        b.dispatcher->invoke(event, false);
    }
}

}  // namespace platform::runtime
