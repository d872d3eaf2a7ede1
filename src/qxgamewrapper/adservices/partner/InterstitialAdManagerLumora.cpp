/*
 * Passes interstitial requests to the Lumora connector and turns its dismissed and failed events
 * into messages for the loaded module. The handlers are called by listeners that
 * RewardAdManagerLumora adds.
 */
#include "qxgamewrapper/adservices/partner/InterstitialAdManagerLumora.h"

#include "ovk/airconnector/Lumora.h"
#include "qxgamewrapper/HostDebug.h"

namespace qxgamewrapper::adservices::partner {

InterstitialAdManagerLumora::InterstitialAdManagerLumora(TellModule tellModule) : tellModule_(std::move(tellModule)) {
    HostDebug::textDebug("InterstitialAdManagerLumora:: constructor");
    lumora_ = ovk::airconnector::Lumora::getInstance();
}

// Both arguments are ignored, so a forced view is treated like an ordinary one.
void InterstitialAdManagerLumora::showAd(const std::string&, bool) {
    HostDebug::textDebug("InterstitialAdManagerLumora:: showAd");
    lumora_->showInterstitialAd();
}

void InterstitialAdManagerLumora::onInterstitialAdDismissed(platform::runtime::Event&) {
    HostDebug::textDebug("InterstitialAdManagerLumora:: onInterstitialAdDismissed");
    // Calling an empty std::function would throw, hence the test.
    if (tellModule_) tellModule_("interstitialDismissed");
}

void InterstitialAdManagerLumora::onInterstitialAdFailed(platform::runtime::Event&) {
    HostDebug::textDebug("InterstitialAdManagerLumora:: onInterstitialAdFailed");
    if (tellModule_) tellModule_("interstitialFailed");
}

}  // namespace qxgamewrapper::adservices::partner
