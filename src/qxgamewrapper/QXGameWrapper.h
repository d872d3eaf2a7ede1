#pragma once

#include <memory>

#include <SDL_rect.h>

#include "platform/runtime/Sprite.h"

namespace platform::runtime {
class Dynamic;
}

namespace qxgamewrapper {

class AppContext;
namespace adservices {
class IInterstitialAdManager;
class IRewardAdManager;
}  // namespace adservices

// The host's document. Its statics are how the host's parts find each
// other; this holds what the module bridge and the overlays read of it.
class QXGameWrapper : public platform::runtime::Sprite {
public:
    // The host document of the run (null until it exists).
    static QXGameWrapper* instance;
    // The host's store context.
    static std::shared_ptr<AppContext> ctx;
    // The stage rectangle when the host started.
    static SDL_Rect originalScreenRect;
    // The two advert managers (the partner pair in the partner mode "ovk").
    static std::shared_ptr<adservices::IInterstitialAdManager> interstitialAdManager;
    static std::shared_ptr<adservices::IRewardAdManager> rewardAdManager;

    // Stage scaling is exact fit: the module is stretched to the window.
    bool useExactScale = false;
    // "gsa": a full-screen advert when a module has loaded.
    bool showGameStartAd = false;
    // "gas": a full-screen advert with the in-game advert box.
    bool show3rdPartyWithInternal = false;
    // The loaded module draws with the GPU 2D engine, whose main class this is.
    bool usesGpuDisplay = false;
    std::shared_ptr<platform::runtime::Dynamic> gpuDisplayClass;

    QXGameWrapper();
    ~QXGameWrapper() override;
};

}  // namespace qxgamewrapper
