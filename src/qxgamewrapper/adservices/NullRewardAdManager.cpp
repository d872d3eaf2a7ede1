/*
 * Answers rewarded-video requests when there is no network: a request, filtered or not, logs a
 * line and sends the failure message to the game through the app controller.
 */
#include "qxgamewrapper/adservices/NullRewardAdManager.h"

#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/QXGameWrapper.h"

namespace qxgamewrapper::adservices {

void NullRewardAdManager::requestRewardedVideo() {
    HostDebug::textDebug("No rewarded video network");
    if (auto controller = QXGameWrapper::appController) controller->notifyGame(REWARD_VIDEO_FAIL);
}

// Without a controller the message is dropped.
void NullRewardAdManager::notifyModule(const std::string& message) {
    if (auto controller = QXGameWrapper::appController) controller->notifyGame(message);
}

void NullRewardAdManager::requestRewardedVideoFiltered(const std::string&, const Value&) { requestRewardedVideo(); }

}  // namespace qxgamewrapper::adservices
