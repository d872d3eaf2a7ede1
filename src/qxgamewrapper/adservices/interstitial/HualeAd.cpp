#include "qxgamewrapper/adservices/interstitial/HualeAd.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/AppController.h"

namespace qxgamewrapper::adservices::interstitial {

using platform::runtime::Event;
using platform::runtime::KeyboardEvent;
using sdk::HualeSdk;

void HualeAd::setUp() {
    networkName = "huale";
    sdk_ = requireSdk<HualeSdk>("Huale");
    debug("Huale Ad System Created");
    // Installed before the host's own back-key handling, so it runs first:
    // the back key always goes to the network's exit handling, never to the
    // host's more-games page or the module.
    if (auto* app = platform::runtime::Application::instance()) {
        std::weak_ptr<HualeSdk> network = sdk_;
        backKey_ = platform::runtime::EventListener([network](Event& e) {
            auto* key = dynamic_cast<KeyboardEvent*>(&e);
            auto sdk = network.lock();
            if (!key || key->keyCode != AppController::BACK_KEY || !sdk) return;
            e.preventDefault();
            e.stopImmediatePropagation();
            sdk->quit();
        });
        app->stage().addEventListener(KeyboardEvent::kKeyDown, backKey_);
    }
    baseCreated();
    registerInterstitial();
}

HualeAd::~HualeAd() {
    if (auto* app = platform::runtime::Application::instance())
        app->stage().removeEventListener(KeyboardEvent::kKeyDown, backKey_);
}

void HualeAd::showAd(const std::string& location) {
    debug("Showing HualeAd.");
    AdNetworkBase::showAd(location);
    sdk_->showAd(HualeSdk::INTERSTITIAL_MODE, HualeSdk::LEVEL_PASSED_POSITION);
}

}  // namespace qxgamewrapper::adservices::interstitial
