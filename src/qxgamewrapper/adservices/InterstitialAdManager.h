#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "qxgamewrapper/adservices/IInterstitialAdManager.h"

namespace platform::runtime {
class URLLoader;
}

namespace qxgamewrapper {
class IRatePrompt;
}

namespace qxgamewrapper::adservices {

// The host's standard interstitial mediation. Each request passes a fixed
// sequence of checks (skip count, game services' veto, rating prompt,
// newsletter offer, device-store switch), then goes to one registered
// network drawn by the publisher's weights for this application (the
// game-data service's "api/network", asked once per run); a network that cannot fill asks for a backup, and
// another network is drawn, up to five backups. Listed game states become
// automatic adverts, and every state reaches every adapter.
class InterstitialAdManager : public IInterstitialAdManager {
public:
    // What a request asks of host parts this manager does not own.
    struct HostChecks {
        // disableAds() of the game-services manager.
        std::function<bool()> gameServicesVeto;
        // The rating prompt, where the host made one; null otherwise.
        std::function<std::shared_ptr<IRatePrompt>()> ratePrompt;
        // The device store holds "true" under the application's disable-ads key.
        std::function<bool()> deviceStoreDisablesAds;
        // The host's own parts.
        static HostChecks host();
    };

    static constexpr int MAX_BACKUPS = 5;
    static constexpr int MAX_BACKUP_DRAWS = 100;
    static constexpr int MAX_WEIGHT = 100;
    static constexpr int EMAIL_OFFER_AD_NUMBER = 8;
    static constexpr double REQUEST_TIMEOUT_MS = 20000;

    // Sends the ad-order request and sets the skip count.
    explicit InterstitialAdManager(HostChecks checks = HostChecks::host());
    ~InterstitialAdManager() override;

    void showAd(const std::string& location, bool forcedView = false) override;
    void gameEnd() override {}
    void receiveGameState(const std::string& gameState) override;
    void includeAdProvider(std::shared_ptr<AdNetworkBase> provider) override;
    void showBackupAd() override;

    // The more-games page of a network that has one (reshuffles the list).
    std::shared_ptr<AdNetworkBase> getMoreGamesProvider();
    bool isSupportsMoreGames();
    void showMoreGames();

    // One name drawn by the weights ("default", the mode, or a network's).
    std::string selectNetwork();
    // The first adapter of that name in the current order, else the default.
    std::shared_ptr<AdNetworkBase> getNetworkByName(const std::string& name);

    // Reads an ad-order reply (the request's own reply goes here too).
    void readReply(const std::string& text);

    // The address of the ad-order request, and the form the debug output
    // shows (without the device id).
    static std::string adOrderAddress(bool forLog = false);

    const std::string& getNetworkMode() const { return networkMode; }
    bool isWeightsReady() const { return weightsReady; }
    const std::vector<std::string>& getPrivateWeights() const { return privateWeights; }
    const std::vector<std::string>& getDefaultWeights() const { return defaultWeights; }
    int getAdCount() const { return adCount; }
    const std::vector<std::shared_ptr<AdNetworkBase>>& getAdProviders() const { return adProviders; }

private:
    std::vector<std::string> weightList(const platform::runtime::Value& entries) const;
    bool registered(const std::string& name) const;
    void requestAdOrder();

    HostChecks checks_;
    std::vector<std::shared_ptr<AdNetworkBase>> adProviders;
    std::shared_ptr<AdNetworkBase> defaultProvider;
    std::string networkMode = "admob";
    bool weightsReady = false;
    bool usePackageWeights = false;
    std::vector<std::string> privateWeights;
    bool useDefaultWeights = false;
    std::vector<std::string> defaultWeights;
    double adSkipCount = 0;
    int adCount = 0;
    std::string lastLocation;
    std::shared_ptr<AdNetworkBase> currentNetwork;
    std::vector<std::string> failedNetworks;
    int backupCount = 0;
    std::unique_ptr<platform::runtime::URLLoader> adOrder_;
};

}  // namespace qxgamewrapper::adservices
