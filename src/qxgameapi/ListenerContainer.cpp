/*
 * Keeps the type, listener and capture flag of one registration, so that it can be matched later
 * or undone on its target.
 */
#include "qxgameapi/ListenerContainer.h"

#include "qxgameapi/QXGameAPI.h"

namespace qxgameapi {

ListenerContainer::ListenerContainer(QXGameAPI* target, std::string type,
                                     ::platform::runtime::EventListener listener, bool useCapture)
    : target(target), type(std::move(type)), listener(std::move(listener)), useCapture(useCapture) {}

bool ListenerContainer::equals(const std::string& t, const ::platform::runtime::EventListener& l,
                               bool capture) const {
    return type == t && listener == l && useCapture == capture;
}

void ListenerContainer::dispose() {
    // Must run before the fields are cleared, because the call needs them. removeSuperListener
    // leaves the instance's records alone, which suits QXGameAPI::dispose, as it empties that list
    // itself.
    if (target && target->hasEventListener(type)) target->removeSuperListener(type, listener, useCapture);
    target = nullptr;
    type.clear();
    listener = {};
    useCapture = false;
}

}  // namespace qxgameapi
