#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qxgamewrapper/adservices/AdNetworkBase.h"

// An adapter of the contract alone, for the manager's tests: it fills each
// request or asks for a backup at once, and notes what reached it.
class TestNetwork : public qxgamewrapper::adservices::AdNetworkBase {
public:
    bool fills = true;
    bool moreGames = false;

    // Made and registered with the host's interstitial manager.
    static std::shared_ptr<TestNetwork> join(const std::string& name, std::vector<std::string>& journal,
                                             bool fills = true) {
        auto network = std::make_shared<TestNetwork>();
        network->networkName = name;
        network->fills = fills;
        network->journal_ = &journal;
        network->registerInterstitial();
        return network;
    }

    void showAd(const std::string& location) override {
        journal_->push_back(networkName + ".showAd(" + location + ")");
        if (!fills) showBackupAd();
    }
    void receiveGameState(const std::string& state) override {
        journal_->push_back(networkName + ".receiveGameState(" + state + ")");
    }
    bool isSupportsMoreGames() override { return moreGames; }
    void showMoreGames() override { journal_->push_back(networkName + ".showMoreGames()"); }

protected:
    void setUp() override {}

private:
    std::vector<std::string>* journal_ = nullptr;
};
