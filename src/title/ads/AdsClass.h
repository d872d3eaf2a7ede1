#pragma once

#include <functional>
#include <string>

namespace title {

// The title's in-game advert slot (300 x 250) and its connectivity check.
class AdsClass {
public:
    // A connectivity check of the slot is under way; its handlers show the
    // advert or the review prompt when it ends.
    static bool checkPending;
    static std::function<void()> onCheckComplete;
    static std::function<void()> onCheckFailed;

    // Ends a pending check without showing what it would lead to.
    static void forceCancel();
    // A full-screen advert at the placement, through the host adapter.
    static void ShowAds2(const std::string& placement);

    AdsClass() = delete;
};

}  // namespace title
