#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/rewarded/AdvertisingIdStart.h"
#include "qxgamewrapper/adservices/rewarded/HyprMXExtension.h"

namespace platform::runtime {
class Timer;
}

namespace qxgamewrapper::adservices::rewarded {

// The HyprMX network ("hyp": "distributorId,...;propertyId,..."), reached
// through the partner's extension and started once the advertising
// identifier is known. Readiness is asked again after every outcome,
// 600,000 ms after an offer became ready and 120,000 ms after none came.
// A refused offer counts whenever it arrives; a completed one only while a
// show is outstanding, since any sender can invoke the application.
class HyprMX : public AdNetworkBase {
public:
    static constexpr const char* NAME = "hyprmx";
    static constexpr double RETRY_MS = 120000;
    static constexpr double LONG_RETRY_MS = 600000;

    HyprMX();
    ~HyprMX() override;

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override;
    void showRewardedVideo() override;
    void pause() override;
    void resume() override;

    // Where the application's invocations arrive.
    static platform::runtime::EventDispatcher& invocations();

    bool retrying() const;
    bool longRetrying() const;

protected:
    void setUp() override;

private:
    void start(const std::string& userId);
    void checkReady();
    void onTimer();
    void outcome(const std::string& event, bool success);

    std::unique_ptr<HyprMXExtension> hyprmxExtension;
    std::unique_ptr<AdvertisingIdStart> advertisingId_;
    std::string distributorId, propertyId;
    bool rewardReady = false;
    // A show was asked of the network and its outcome has not come.
    bool showing_ = false;
    std::unique_ptr<platform::runtime::Timer> retryTimer, longRetryTimer;
};

}  // namespace qxgamewrapper::adservices::rewarded
