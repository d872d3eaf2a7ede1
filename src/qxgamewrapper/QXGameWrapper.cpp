#include "qxgamewrapper/QXGameWrapper.h"

#include "platform/runtime/Dynamic.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/adservices/IInterstitialAdManager.h"
#include "qxgamewrapper/adservices/IRewardAdManager.h"

namespace qxgamewrapper {

QXGameWrapper* QXGameWrapper::instance = nullptr;
std::shared_ptr<AppContext> QXGameWrapper::ctx;
SDL_Rect QXGameWrapper::originalScreenRect{0, 0, 0, 0};
std::shared_ptr<adservices::IInterstitialAdManager> QXGameWrapper::interstitialAdManager;
std::shared_ptr<adservices::IRewardAdManager> QXGameWrapper::rewardAdManager;

QXGameWrapper::QXGameWrapper() { instance = this; }

QXGameWrapper::~QXGameWrapper() {
    if (instance == this) instance = nullptr;
}

}  // namespace qxgamewrapper
