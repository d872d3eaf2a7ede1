#pragma once

#include "qxgamewrapper/tracking/IFlurryAnalytics.h"
#include "qxgamewrapper/tracking/IGoogleAnalytics.h"

namespace qxgamewrapper::tracking {

// The analytics clients of this desktop: there are none. Screen views are
// unsupported and an event session cannot start, so nothing is recorded
// and nothing leaves the machine.
class DesktopAnalytics : public IGoogleAnalytics, public IFlurryAnalytics {
public:
    bool isSupported() override;
    void sendScreenView(const std::string& trackingId, const std::string& screenName) override;
    void startSession(const std::string& apiKey) override;
    void logEvent(const std::string& name) override;
    void logEvent(const std::string& name, const platform::runtime::Value& parameters) override;
    void endSession() override;
};

}  // namespace qxgamewrapper::tracking
