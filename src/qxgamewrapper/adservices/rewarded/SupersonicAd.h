#pragma once

#include <memory>
#include <string>

#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/rewarded/AdvertisingIdStart.h"
#include "qxgamewrapper/adservices/sdk/SupersonicSdk.h"

namespace qxgamewrapper::adservices::rewarded {

// The Supersonic network ("ssa": "applicationKey,..."), started once the
// advertising identifier is known. A credit is the success; the close
// that follows it is ignored, and a close without a credit is a failure.
class SupersonicAd : public AdNetworkBase {
public:
    static constexpr const char* NAME = "supersonic";

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return rewardReady;
    }
    void showRewardedVideo() override;

protected:
    void setUp() override;

private:
    void start(const std::string& userId);

    std::shared_ptr<sdk::SupersonicSdk> sdk_;
    std::unique_ptr<AdvertisingIdStart> advertisingId_;
    std::string applicationKey;
    bool rewardReady = false;
    bool bCompleted = false;
};

}  // namespace qxgamewrapper::adservices::rewarded
