#pragma once

#include <string>

namespace qxgamewrapper::tracking {

// The device's screen-view analytics client, as the tracking manager uses it.
class IGoogleAnalytics {
public:
    virtual ~IGoogleAnalytics() = default;
    // False where the client does not run on this device.
    virtual bool isSupported() = 0;
    // One screen view through the tracker of `trackingId`.
    virtual void sendScreenView(const std::string& trackingId, const std::string& screenName) = 0;
};

}  // namespace qxgamewrapper::tracking
