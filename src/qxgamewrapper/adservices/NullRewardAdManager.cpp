#include "qxgamewrapper/adservices/NullRewardAdManager.h"

#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/QXGameWrapper.h"

namespace qxgamewrapper::adservices {

void NullRewardAdManager::requestRewardedVideo() {
    HostDebug::textDebug("No rewarded video network");
    if (auto controller = QXGameWrapper::appController) controller->notifyGame(REWARD_VIDEO_FAIL);
}

void NullRewardAdManager::requestRewardedVideoFiltered(const std::string&, const Value&) { requestRewardedVideo(); }

}  // namespace qxgamewrapper::adservices
