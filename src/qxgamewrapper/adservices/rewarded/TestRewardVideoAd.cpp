/*
 * Stands in for a video with an overlay: a show picks the first overlay listed for the test
 * location, ties the outcome callbacks to its name and has the manager check that location. The
 * overlay is remembered weakly, so abandoning the show can close it if it still exists.
 */
#include "qxgamewrapper/adservices/rewarded/TestRewardVideoAd.h"

#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/overlays/XMLOverlay.h"

namespace qxgamewrapper::adservices::rewarded {

void TestRewardVideoAd::setUp() {
    networkName = NAME;
    baseCreated();
    debug("Created Test Reward Video Ad");
    registerRewarded();
    supportsRewardedVideo = true;
}

void TestRewardVideoAd::showRewardedVideo() {
    // Only the overlay that answers the test location may report the outcome.
    auto manager = overlays::OverlayManager::instance();
    for (const auto& overlay : manager->overlays()) {
        if (!overlay->listed(LOCATION)) continue;
        awaited_ = overlay;
        // Set before the location check below, so the callbacks are waiting when the overlay is
        // triggered.
        overlays::OverlayManager::awaitReward(overlay->overlayName, {guard([] { rewardSuccess(); }),
                                                                     guard([] { rewardFail(); })});
        break;
    }
    overlays::OverlayManager::checkOverlaysWithGameLocation(LOCATION);
}

void TestRewardVideoAd::abandonRewardedVideo() {
    // The wait is cancelled before the overlay closes, so the closing cannot be taken for an
    // outcome.
    overlays::OverlayManager::cancelReward();
    if (auto overlay = awaited_.lock()) overlay->close();
    awaited_.reset();
}

}  // namespace qxgamewrapper::adservices::rewarded
