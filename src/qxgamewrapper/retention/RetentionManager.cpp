#include "qxgamewrapper/retention/RetentionManager.h"

#include "qxgamewrapper/ServiceInstance.h"

namespace qxgamewrapper::retention {

void RetentionManager::receiveGameState(const std::string& state) {
    if (auto manager = ServiceInstance<RetentionManager>::get()) manager->gameState(state);
}

bool RetentionManager::showEmailSignUpAd() {
    auto manager = ServiceInstance<RetentionManager>::get();
    return manager && manager->emailSignUpAd();
}

}  // namespace qxgamewrapper::retention
