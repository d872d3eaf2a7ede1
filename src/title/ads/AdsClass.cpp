#include "title/ads/AdsClass.h"

#include "tamrow/QXGameLib.h"

namespace title {

bool AdsClass::checkPending = false;
std::function<void()> AdsClass::onCheckComplete;
std::function<void()> AdsClass::onCheckFailed;

void AdsClass::forceCancel() {
    if (!checkPending) return;
    checkPending = false;
    onCheckComplete = nullptr;
    onCheckFailed = nullptr;
}

void AdsClass::ShowAds2(const std::string& placement) { tamrow::QXGameLib::Show3rdPartyAd(placement); }

}  // namespace title
