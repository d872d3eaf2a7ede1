#pragma once

#include <memory>

namespace platform::runtime {
class Dynamic;
}

namespace platform::gpu2d {

// The GPU 2D engine's main class as a module answers for it by name: a
// module that draws with the engine offers it, and the host finds out so
// (its overlays switch the engine's root off for input while they stand).
class EngineClass {
public:
    // The one qualified name of the engine's main class.
    static constexpr const char* kQualifiedName = "platform.gpu2d.Engine";

    // Members by name: "rootTouchable" (read and write; false with no
    // engine or root), "started" (read).
    static std::shared_ptr<runtime::Dynamic> classObject();
};

}  // namespace platform::gpu2d
