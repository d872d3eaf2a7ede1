/*
 * Starts the postitial service and forwards activation and deactivation of the application to it
 * as resume and pause.
 */
#include "qxgamewrapper/adservices/interstitial/MoPubPostitialAd.h"

#include <stdexcept>

#include "qxgamewrapper/ServiceInstance.h"

namespace qxgamewrapper::adservices::interstitial {

using platform::runtime::Event;
using platform::runtime::EventListener;

void MoPubPostitialAd::start() {
    auto service = sdk::installed<sdk::PostitialSdk>();
    if (!service) throw std::runtime_error("the IQzone postitial service is not on this device");
    // The service starts before the forwarding object exists, so along this path no resume or
    // pause reaches a service that has not been started.
    service->start();
    ServiceInstance<MoPubPostitialAd>::set(std::make_shared<MoPubPostitialAd>(std::move(service)));
}

MoPubPostitialAd::MoPubPostitialAd(std::shared_ptr<sdk::PostitialSdk> service) : service_(std::move(service)) {
    // Both listeners capture this, so the object must stay alive while they can fire.
    activate_ = EventListener([this](Event&) { service_->onResume(); });
    deactivate_ = EventListener([this](Event&) { service_->onPause(); });
    addEventListener(platform::runtime::events::kActivate, activate_);
    addEventListener(platform::runtime::events::kDeactivate, deactivate_);
}

}  // namespace qxgamewrapper::adservices::interstitial
