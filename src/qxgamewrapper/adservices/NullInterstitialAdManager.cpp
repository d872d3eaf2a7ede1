/*
 * Takes the place of a working interstitial manager by logging each ad request with its location
 * and showing nothing.
 */
#include "qxgamewrapper/adservices/NullInterstitialAdManager.h"

#include "qxgamewrapper/HostDebug.h"

namespace qxgamewrapper::adservices {

void NullInterstitialAdManager::showAd(const std::string& location, bool /*forcedView*/) {
    HostDebug::textDebug("No advert network for:" + location);
}

}  // namespace qxgamewrapper::adservices
