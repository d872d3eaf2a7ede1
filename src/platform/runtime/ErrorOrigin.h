#pragma once

#include <string>
#include <typeinfo>

namespace platform::runtime {

// Hands an exception that nobody caught to the owner of the code it came
// from. The top-level catch blocks of the runtime (listeners, posted tasks,
// timers, pumps) ask here first; the module loader answers for code that
// lives in a loaded module.
class ErrorOrigin {
public:
    // Called inside a catch block with the type of the function that threw
    // (a lambda's type lives in the module that wrote it) and where it ran.
    // True when the owner handled the error (prevented the default); the
    // caller then skips its own report.
    using Router = bool (*)(const std::type_info& origin, const std::string& where);

    static void setRouter(Router router);
    static bool route(const std::type_info& origin, const std::string& where);
};

}  // namespace platform::runtime
