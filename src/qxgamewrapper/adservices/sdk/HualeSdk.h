#pragma once

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The Huale network: its adverts, its own more-games screen and its exit
// handling.
class HualeSdk : public AdSdk {
public:
    static constexpr int INTERSTITIAL_MODE = 2;
    static constexpr int LEVEL_PASSED_POSITION = 102;
    virtual void showAd(int mode, int position) = 0;
    virtual void showMoreGames() = 0;
    // The network's exit handling.
    virtual void quit() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
