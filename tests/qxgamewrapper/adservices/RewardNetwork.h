#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "qxgamewrapper/adservices/AdNetworkBase.h"

// A rewarded adapter of the contract alone, for the manager's tests: its
// availability answers are scripted, and what reached it is noted.
class RewardNetwork : public qxgamewrapper::adservices::AdNetworkBase {
public:
    // Answered in order, then `ready` for good.
    std::deque<bool> answers;
    bool ready = true;
    bool ownUI = false;

    // Made and registered with the host's rewarded-video manager.
    static std::shared_ptr<RewardNetwork> join(const std::string& name, std::vector<std::string>& journal,
                                               bool ready = true) {
        auto network = std::make_shared<RewardNetwork>();
        network->networkName = name;
        network->ready = ready;
        network->journal_ = &journal;
        network->registerRewarded();
        return network;
    }

    bool isRewardedVideoAvailable(const std::string& type, const std::string& title, const std::string& offer,
                                  const std::string& confirmation) override {
        journal_->push_back(networkName + ".isRewardedVideoAvailable(" + type + "," + title + "," + offer + "," +
                            confirmation + ")");
        if (answers.empty()) return ready;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool includesRewardUI() override { return ownUI; }
    void showRewardedVideo() override { journal_->push_back(networkName + ".showRewardedVideo()"); }
    void pause() override { journal_->push_back(networkName + ".pause()"); }
    void resume() override { journal_->push_back(networkName + ".resume()"); }

protected:
    void setUp() override {}

private:
    std::vector<std::string>* journal_ = nullptr;
};
