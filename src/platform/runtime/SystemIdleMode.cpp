/*
 * Keeps the last mode set in one function-local static, read back by the getter, and switches
 * SDL's screen saver to match it.
 */
#include "platform/runtime/SystemIdleMode.h"

#include <SDL.h>

namespace platform::runtime {

namespace {
SystemIdleMode::Mode& mode() {
    static SystemIdleMode::Mode m = SystemIdleMode::Mode::Normal;
    return m;
}
}  // namespace

void SystemIdleMode::set(Mode m) {
    mode() = m;
    if (m == Mode::KeepAwake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

SystemIdleMode::Mode SystemIdleMode::current() { return mode(); }

}  // namespace platform::runtime
