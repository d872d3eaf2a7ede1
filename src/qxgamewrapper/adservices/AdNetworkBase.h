#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Value.h"
#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices {

// One outside ad network as the ad managers see it. The managers choose a
// network by `networkName` and know it only through the operations below;
// an adapter overrides those its network serves. Adapters are made with
// create<Adapter>(), which runs the adapter's creation steps; the last
// step registers it with the manager or managers it serves, whose list is
// then its only holder (nothing else keeps a reference).
class AdNetworkBase : public platform::runtime::EventDispatcher,
                      public std::enable_shared_from_this<AdNetworkBase> {
public:
    using Value = platform::runtime::Value;

    // Set once, while the adapter is created.
    std::string networkName;
    bool supportsRewardedVideo = false;

    // Makes the adapter and runs its creation; throws when the network
    // cannot start on this device (nothing of it stays registered unless it
    // registered before the failure).
    template <class Adapter>
    static std::shared_ptr<Adapter> create() {
        auto adapter = std::make_shared<Adapter>();
        static_cast<AdNetworkBase&>(*adapter).setUp();
        return adapter;
    }

    // Writes the request's debug line; shows nothing by itself.
    virtual void showAd(const std::string& location);
    virtual void showRewardedVideo() {}
    virtual bool isRewardedVideoAvailable(const std::string& /*videoType*/, const std::string& /*videoTitle*/,
                                          const std::string& /*bonusOffer*/,
                                          const std::string& /*bonusConfirmation*/) {
        return false;
    }
    // True: the network shows its own opt-in and reward screens.
    virtual bool includesRewardUI() { return false; }
    // The rewarded manager no longer waits for the outcome of the video this
    // network last started: a late outcome would end a flow already ended.
    virtual void abandonRewardedVideo() {}
    virtual bool isSupportsMoreGames() { return false; }
    virtual void showMoreGames() {}
    virtual void receiveGameState(const std::string& /*gameState*/) {}
    virtual void pause() {}
    virtual void resume() {}

    // How a secret setting (key, unit id, app id) appears in a debug line:
    // only whether it is set.
    static std::string hidden(const std::string& secret);

protected:
    AdNetworkBase() = default;

    // The adapter's own creation steps, run once by create().
    virtual void setUp() = 0;
    // The base's part of creation: its debug line, at the point of the
    // adapter's creation where its network's order puts it.
    void baseCreated();
    // Registration with the interstitial manager (the host's slot).
    void registerInterstitial();
    // Registration with the rewarded-video manager (the host's slot).
    void registerRewarded();
    // The outcome of the rewarded video this network shows.
    static void rewardSuccess();
    static void rewardFail();
    // A container message to the module, from a network with its own screens.
    static void notifyModule(const std::string& message);
    // This network cannot fill the request it was handed.
    static void showBackupAd();
    static void debug(const std::string& line);
    // One analytics event of the network.
    static void track(const std::string& event);

    // Listens to one notice type of a network SDK for as long as the
    // adapter lives; the handler gets the notice's data.
    void listen(platform::runtime::EventDispatcher& sdk, const std::string& type,
                std::function<void(const Value& data)> handler);
    // A callback handed to an SDK that does nothing once the adapter is gone.
    template <class Fn>
    auto guard(Fn fn) {
        std::weak_ptr<AdNetworkBase> self = weak_from_this();
        return [self, fn = std::move(fn)](auto&&... args) {
            if (self.lock()) fn(args...);
        };
    }
    // The network's SDK; creation fails on a device without it.
    template <class Sdk>
    static std::shared_ptr<Sdk> requireSdk(const std::string& network) {
        auto installed = sdk::installed<Sdk>();
        if (!installed) throw std::runtime_error("the " + network + " SDK is not on this device");
        return installed;
    }
    // A setting's text; empty when absent.
    static std::string setting(const std::string& key);
};

}  // namespace qxgamewrapper::adservices
