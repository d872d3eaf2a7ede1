#pragma once

#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::tracking {

// Analytics events, recorded with every configured client; fire-and-forget.
// Without the instance host start-up installs, nothing is recorded.
class TrackingManager {
public:
    virtual ~TrackingManager() = default;
    static void trackCustomEvent(const std::string& name);
    static void trackCustomEventWithParams(const std::string& name, const platform::runtime::Value& parameters);
    // Ends the recording before the application exits.
    static void endSession();

protected:
    virtual void event(const std::string& name, const platform::runtime::Value& parameters) = 0;
    virtual void end() {}
};

}  // namespace qxgamewrapper::tracking
