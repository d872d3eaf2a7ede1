#pragma once

#include "platform/runtime/ModuleLoader.h"

namespace platform::runtime {

// How a Loader may treat what it loads. Code (a module) is run only when
// one of the two code switches is on.
struct LoaderContext {
    bool allowCodeImport = false;
    bool allowLoadBytesCodeExecution = false;
    // Own: a code domain of the module's own under the system domain; Host:
    // the loading code's own domain.
    ModuleLoader::Domain domain = ModuleLoader::Domain::Own;

    bool codeAllowed() const { return allowCodeImport || allowLoadBytesCodeExecution; }
};

}  // namespace platform::runtime
