#pragma once

#include <string>

namespace qxgamewrapper::overlays {

// The promotion overlays: each registered overlay opens at the locations
// its definition lists and closes at any other. The static operations reach
// the instance host start-up installs; without one no overlay exists.
class OverlayManager {
public:
    virtual ~OverlayManager() = default;

    // Writes "Check overlay with location of:" + location, then passes the
    // location (a game state, "message" or another name) to every overlay.
    static void checkOverlaysWithGameLocation(const std::string& location);

protected:
    virtual void checkLocation(const std::string& location) = 0;
};

}  // namespace qxgamewrapper::overlays
