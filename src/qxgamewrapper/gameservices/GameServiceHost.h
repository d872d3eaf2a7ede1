#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::runtime {
class DisplayObjectContainer;
}
namespace qxgamewrapper::adservices {
class IInterstitialAdManager;
}

namespace qxgamewrapper::gameservices {

// What the providers use of the host: the stage their store buttons stand
// on, container messages to the loaded module, and the interstitial manager.
struct GameServiceHost {
    platform::runtime::DisplayObjectContainer* stage = nullptr;
    std::function<void(const std::string& message)> notifyGame;
    std::function<std::shared_ptr<adservices::IInterstitialAdManager>()> interstitialAdManager;
};

}  // namespace qxgamewrapper::gameservices
