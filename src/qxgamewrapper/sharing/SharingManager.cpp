#include "qxgamewrapper/sharing/SharingManager.h"

#include "qxgamewrapper/ServiceInstance.h"

namespace qxgamewrapper::sharing {

void SharingManager::shareImage(const platform::runtime::Value& picture, const std::string& title,
                                const std::string& message) {
    if (auto manager = ServiceInstance<SharingManager>::get()) manager->image(picture, title, message);
}

void SharingManager::shareText(const std::string& title, const std::string& message) {
    if (auto manager = ServiceInstance<SharingManager>::get()) manager->text(title, message);
}

}  // namespace qxgamewrapper::sharing
