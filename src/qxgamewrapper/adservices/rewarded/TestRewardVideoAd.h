#pragma once

#include <memory>

#include "qxgamewrapper/adservices/AdNetworkBase.h"

namespace qxgamewrapper::overlays {
class XMLOverlay;
}

namespace qxgamewrapper::adservices::rewarded {

// A rewarded network without a network: always ready, its "video" is the
// overlay listed for the location "rewardedVideoTesting", whose reward
// verbs give the outcome. The whole rewarded flow runs without an SDK.
class TestRewardVideoAd : public AdNetworkBase {
public:
    static constexpr const char* NAME = "testRewardVideoAd";
    static constexpr const char* LOCATION = "rewardedVideoTesting";

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return true;
    }
    void showRewardedVideo() override;
    // Its overlay goes, and its buttons no longer answer.
    void abandonRewardedVideo() override;

protected:
    void setUp() override;

private:
    std::weak_ptr<overlays::XMLOverlay> awaited_;
};

}  // namespace qxgamewrapper::adservices::rewarded
