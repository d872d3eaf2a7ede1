#pragma once

#include <cstddef>

#include "platform/runtime/Value.h"

namespace apis {

// Module functions handed to a web call, kept by the host until the call
// ends or the module shuts down: a function whose code lives in a module
// must be dropped before the module is unloaded, and a late reply must
// never reach it afterwards.
class ModuleCallbacks {
public:
    using Value = platform::runtime::Value;

    // A host-made stand-in that calls the module's function while it is held
    // and does nothing once it has been dropped. Anything but a function
    // comes back as it is.
    static Value hold(const Value& moduleFunction);
    // Drops every held function (a module is about to be unloaded).
    static void dropAll();
    static size_t held();
};

}  // namespace apis
