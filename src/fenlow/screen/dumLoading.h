#pragma once

#include "fenlow/screen/Screen.h"

namespace fenlow {
class Global;
}

namespace fenlow::screen {

// The boot screen: never ready, draws nothing; starting it fades to the
// title screen.
class dumLoading : public Screen {
public:
    Global* _global = nullptr;
    void Start() override;
};

}  // namespace fenlow::screen
