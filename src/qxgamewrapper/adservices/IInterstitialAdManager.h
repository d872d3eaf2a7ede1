#pragma once

#include <string>

namespace qxgamewrapper::adservices {

// The host's full-screen advert manager.
class IInterstitialAdManager {
public:
    virtual ~IInterstitialAdManager() = default;
    // Applies the manager's skip rules and the game services' veto (not
    // when forced), then shows an advert for the location; the outcome is
    // not reported to the caller.
    virtual void showAd(const std::string& location, bool forcedView = false) = 0;
    // The game state "game_end".
    virtual void gameEnd() = 0;
    // Every game state.
    virtual void receiveGameState(const std::string& state) = 0;
};

}  // namespace qxgamewrapper::adservices
