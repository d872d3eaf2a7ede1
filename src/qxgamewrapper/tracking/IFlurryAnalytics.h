#pragma once

#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::tracking {

// The device's event analytics client with its one session per run.
class IFlurryAnalytics {
public:
    virtual ~IFlurryAnalytics() = default;
    // Throws when the session cannot start.
    virtual void startSession(const std::string& apiKey) = 0;
    virtual void logEvent(const std::string& name) = 0;
    virtual void logEvent(const std::string& name, const platform::runtime::Value& parameters) = 0;
    virtual void endSession() = 0;
};

}  // namespace qxgamewrapper::tracking
