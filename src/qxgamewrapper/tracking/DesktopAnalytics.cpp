/*
 * Fills both analytics interfaces with inert methods, except that startSession throws, so its
 * caller must be ready to catch.
 */
#include "qxgamewrapper/tracking/DesktopAnalytics.h"

#include <stdexcept>

namespace qxgamewrapper::tracking {

bool DesktopAnalytics::isSupported() { return false; }

void DesktopAnalytics::sendScreenView(const std::string&, const std::string&) {}

// An exception is how the interface reports a session that cannot start.
void DesktopAnalytics::startSession(const std::string&) {
    throw std::runtime_error("no event analytics client on this device");
}

void DesktopAnalytics::logEvent(const std::string&) {}

void DesktopAnalytics::logEvent(const std::string&, const platform::runtime::Value&) {}

void DesktopAnalytics::endSession() {}

}  // namespace qxgamewrapper::tracking
