#pragma once

namespace platform::runtime {

// The system's idle mode: whether the screen may dim and sleep while the
// application runs (the screen saver on a desktop).
class SystemIdleMode {
public:
    enum class Mode { Normal, KeepAwake };
    static void set(Mode mode);
    static Mode current();
};

}  // namespace platform::runtime
