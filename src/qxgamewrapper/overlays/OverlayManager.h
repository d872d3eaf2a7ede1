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
    // Writes "registering overlay:" + entry and adds the overlay one "ovr"
    // item names (its name, optionally "," and two alignments).
    static void registerOverlay(const std::string& entry);
    // The application is active again; the overlays keep their state.
    static void onActivate() {}

protected:
    virtual void checkLocation(const std::string& location) = 0;
    virtual void addOverlay(const std::string& /*entry*/) {}
};

}  // namespace qxgamewrapper::overlays
