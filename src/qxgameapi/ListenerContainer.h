#pragma once

#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace qxgameapi {

class QXGameAPI;

// One listener registered through the library, kept so that unloading can
// take every one of them off the instance again.
class ListenerContainer {
public:
    ListenerContainer(QXGameAPI* target, std::string type, ::platform::runtime::EventListener listener,
                      bool useCapture);

    bool equals(const std::string& type, const ::platform::runtime::EventListener& listener,
                bool useCapture) const;
    // Removes the listener from the target while its type still has a
    // listener there, then forgets all four fields.
    void dispose();

    QXGameAPI* target;
    std::string type;
    ::platform::runtime::EventListener listener;
    bool useCapture;
};

}  // namespace qxgameapi
