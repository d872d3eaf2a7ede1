#pragma once

#include <memory>
#include <string>

namespace qxgamewrapper::adservices {

class AdNetworkBase;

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
    // An adapter registers itself as the last step of its creation; the
    // manager's list is then its only holder.
    virtual void includeAdProvider(std::shared_ptr<AdNetworkBase> provider) = 0;
    // The adapter that got the current request cannot fill it.
    virtual void showBackupAd() = 0;
};

}  // namespace qxgamewrapper::adservices
