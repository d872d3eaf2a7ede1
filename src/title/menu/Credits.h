#pragma once

namespace fenlow {
class Global;
}

namespace title {

// The credits panel over the title screen; the title screen builds it.
class Credits {
public:
    Credits() = default;

    fenlow::Global* _global = nullptr;
};

}  // namespace title
