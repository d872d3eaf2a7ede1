// The adapter contract's defaults: what an adapter that serves only
// interstitials answers and does with everything else.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AdServicesFixture.h"
#include "qxgamewrapper/adservices/AdNetworkBase.h"

namespace {

using qxgamewrapper::adservices::AdNetworkBase;

// The smallest useful adapter. It registers for interstitials and hands showAd straight to the
// base, so the other answers in these tests are the base's defaults.
class OnlyShowAd : public AdNetworkBase {
public:
    void showAd(const std::string& location) override { AdNetworkBase::showAd(location); }

protected:
    void setUp() override {
        // Set before the base announces the adapter, because the line "Created Ad Provider:plain"
        // carries this name.
        networkName = "plain";
        baseCreated();
        registerInterstitial();
    }
};

class AdNetworkBaseTest : public AdServicesFixture {};

TEST_F(AdNetworkBaseTest, AnAdapterOfInterstitialsAloneAnswersNoToEverythingElse) {
    auto adapter = AdNetworkBase::create<OnlyShowAd>();
    EXPECT_EQ(journal, (fakes::Journal{"interstitials.includeAdProvider()"})) << "registered as the last step";
    EXPECT_FALSE(adapter->supportsRewardedVideo);
    EXPECT_FALSE(adapter->isRewardedVideoAvailable("coins", "t", "o", "c"));
    EXPECT_FALSE(adapter->includesRewardUI());
    EXPECT_FALSE(adapter->isSupportsMoreGames());
    // Taken after creation, which writes a line of its own. The five calls that follow must leave
    // the count unchanged.
    const size_t before = debugLines.size();
    adapter->showRewardedVideo();
    adapter->showMoreGames();
    adapter->receiveGameState("game_end");
    adapter->pause();
    adapter->resume();
    EXPECT_EQ(debugLines.size(), before);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(AdNetworkBaseTest, TheBasesShowAdOnlyWritesItsLine) {
    auto adapter = AdNetworkBase::create<OnlyShowAd>();
    adapter->showAd("gameStart");
    // The whole list is compared: one line from creation, one from showAd.
    EXPECT_EQ(debugLines, (std::vector<std::string>{"Created Ad Provider:plain",
                                                    "Showing ad in location:gameStart using provider:plain"}));
    // The one entry is the registration made during creation, so showAd itself added nothing.
    EXPECT_EQ(journal.size(), 1u) << "no backup, no analytics";
}

}  // namespace
