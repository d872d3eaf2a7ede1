// The host's start of the ad networks: each configured key in the roster's
// order, the desktop's unsupported paths, scripted networks registering
// with the standard mediation, the partner mode, Huale's back key and the
// postitial service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../HostStartupFixture.h"
#include "../ServiceFakes.h"
#include "qxgamewrapper/IRatePrompt.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"
#include "ScriptedNetworks.h"
#include "platform/runtime/KeyboardEvent.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/InterstitialAdManager.h"
#include "qxgamewrapper/adservices/NullInterstitialAdManager.h"
#include "qxgamewrapper/adservices/RewardAdManager.h"
#include "qxgamewrapper/adservices/interstitial/MoPubPostitialAd.h"

namespace {

using namespace qxgamewrapper;
using adservices::InterstitialAdManager;
using platform::runtime::KeyboardEvent;
using Lines = std::vector<std::string>;

// Starts the whole host with a given configuration and examines which adapters it made and
// registered. Scripted networks must be installed and components replaced before start(), because
// the host reads both while starting.
class AdNetworkSetupTest : public HostStartupFixture {
protected:
    void SetUp() override {
        // Must run first, since the line after it replaces a component that the base has just set
        // up.
        HostStartupFixture::SetUp();
        // The desktop's own roster, not the recording stand-in.
        components.createAdAdapter = HostComponents::desktop().createAdAdapter;
    }
    void TearDown() override {
        // The host goes down while the scripted networks are still installed. They and the
        // postitial service are shared by the whole process, so they are removed afterwards to
        // keep the next test from inheriting them.
        HostStartupFixture::TearDown();
        scripted::uninstallAll();
        ServiceInstance<adservices::interstitial::MoPubPostitialAd>::set(nullptr);
    }
    // Null when another kind of manager is installed, as in the partner mode, so tests assert it
    // before using it.
    std::shared_ptr<InterstitialAdManager> mediation() const {
        return std::dynamic_pointer_cast<InterstitialAdManager>(QXGameWrapper::interstitialAdManager);
    }
    // Sorted, so the comparison says who registered and not in which order. Without the standard
    // mediation the list is empty.
    Lines providerNames() const {
        Lines names;
        if (auto m = mediation())
            for (const auto& p : m->getAdProviders()) names.push_back(p->networkName);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Sends one new key press through the stage and tells whether a listener claimed it by
    // preventing the default action.
    bool backKey() {
        KeyboardEvent key(KeyboardEvent::kKeyDown, AppController::BACK_KEY);
        app->stage().dispatchEvent(key);
        return key.isDefaultPrevented();
    }
};

// Fifteen keys are configured with a dummy value. Twelve error lines are expected for them: cbi
// and cbs both belong to Chartboost, while AdMob and GameHouse take other paths and are checked
// separately below.
TEST_F(AdNetworkSetupTest, OnThisDesktopEveryConfiguredNetworkTakesItsUnsupportedPath) {
    std::string keys;
    for (const char* key : {"pmp", "adm", "aps", "apn", "loo", "hua", "xpl", "adb", "fus", "gho", "cbi", "cbs", "zap",
                            "mco", "mbr"})
        keys += text(key, "v");
    start(text("dso", "skip") + text("dbg", "true") + keys);
    ASSERT_TRUE(mediation()) << "the standard mediation runs";
    // Matched against the text as the host writes it, so the spelling here has to stay in step
    // with it.
    for (const char* line :
         {"Error setting up MoPub Poststitial", "Error setting up AppSponsor Network", "Error setting up appnext ad",
          "Error setting up LoopMe newtork", "Error setting up HualeAd newtork", "Error setting up Xplode newtork",
          "Error setting up adbuddiz newtork", "Error setting up fuseboxAd", "Error setting up chartboost ad newtork",
          "Error setting up heyzapad newtork", "Error setting up mobilecore newtork", "Error setting up mediaBrix newtork"})
        EXPECT_TRUE(debugHas(line)) << line;
    EXPECT_TRUE(debugHas("admob is not supported."));
    EXPECT_FALSE(debugHas("Error setting up admob newtork"));
    EXPECT_FALSE(debugHas("Error setting up gamehouse newtork"));
    EXPECT_EQ(providerNames(), Lines{"admob"}) << "GameHouse without its SDK never registers";
    // Being created and being registered are separate steps: GameHouse gets through the first one
    // only.
    EXPECT_TRUE(debugHas("Created Ad Provider:gamehouse"));
}

TEST_F(AdNetworkSetupTest, TheRewardedMediationRunsWithTheTestNetworkAndTheOthersTakeTheirUnsupportedPath) {
    std::string keys;
    for (const char* key : {"trv", "adc", "vun", "lov", "hyp", "ssa"}) keys += text(key, "v");
    start(text("dso", "skip") + text("dbg", "true") + keys);
    auto rewards = std::dynamic_pointer_cast<adservices::RewardAdManager>(QXGameWrapper::rewardAdManager);
    ASSERT_TRUE(rewards) << "the standard rewarded mediation runs";
    // Six networks are configured but only the built-in test network registers, and it alone makes
    // the availability check at the end answer yes.
    ASSERT_EQ(rewards->getAdProviders().size(), 1u);
    EXPECT_EQ(rewards->getAdProviders().front()->networkName, "testRewardVideoAd");
    for (const char* line : {"Error setting up AdColony Network", "Error setting up vungle newtork",
                             "Error setting up applovin newtork", "Error setting up HyprMX Network",
                             "Error setting up Supersonic Network"})
        EXPECT_TRUE(debugHas(line)) << line;
    EXPECT_FALSE(debugHas("Error setting up testRewardVideoManager"));
    EXPECT_TRUE(rewards->isRewardedVideoAvailable("replace", "replace", "replace", "replace"));
}

TEST_F(AdNetworkSetupTest, ScriptedNetworksRegisterAndTheFirstInRosterOrderIsTheDefault) {
    auto heyzap = scripted::Heyzap::install<scripted::Heyzap>();
    scripted::Chartboost::install<scripted::Chartboost>();
    auto appSponsor = scripted::AppSponsor::install<scripted::AppSponsor>();
    scripted::Fuse::install<scripted::Fuse>();
    // The keys come in the order Heyzap, Chartboost, Fuse, AppSponsor, yet AppSponsor becomes the
    // default. The roster decides, not the configuration.
    start(text("dso", "skip") + text("dbg", "true") + text("zap", "k") + text("cbi", "a") + text("fus", "f") + text("aps", "z") +
          text("ctx", "googleplay"));
    ASSERT_TRUE(mediation());
    EXPECT_EQ(providerNames(), (Lines{"appsponsor", "chartboost", "fusebox", "heyzap"}));
    // An unknown name gives the default network instead of null.
    EXPECT_EQ(mediation()->getNetworkByName("nobody")->networkName, "appsponsor");

    // Without a reply every draw names "admob", which nobody bears: the
    // default network gets the request and, after its no-fill, each backup.
    mediation()->showAd("gameStart");
    // Each draw falls back to AppSponsor again, so it is asked six times in all while Heyzap,
    // though registered, is never asked to show anything.
    EXPECT_EQ(appSponsor->count("isReady"), 6u);
    EXPECT_TRUE(debugHas("AppSponsor: Its not ready.  Showing a backup."));
    EXPECT_TRUE(debugHas("Unable to show an ad"));
    EXPECT_EQ(heyzap->count("showInterstitial"), 0u);
}

TEST_F(AdNetworkSetupTest, InThePartnerModeAdaptersAreMadeButGetNothing) {
    auto heyzap = scripted::Heyzap::install<scripted::Heyzap>();
    start(text("dso", "skip") + text("ovk", "") + text("zap", "k"));
    ASSERT_TRUE(std::dynamic_pointer_cast<adservices::NullInterstitialAdManager>(QXGameWrapper::interstitialAdManager));
    QXGameWrapper::interstitialAdManager->showAd("gameStart");
    QXGameWrapper::interstitialAdManager->receiveGameState("game_end");
    // The adapter was started with its key, but neither the advert nor the game state got through
    // the null manager.
    EXPECT_EQ(heyzap->log(), Lines{"start(k,0)"});
}

TEST_F(AdNetworkSetupTest, HualeTakesEveryBackKeyFromTheHostAndTheModule) {
    auto huale = scripted::Huale::install<scripted::Huale>();
    // Makes the scripted call fail, which forces the host to fall back to its own page later in
    // this test.
    huale->fail("showMoreGames", "no more-games screen today");
    start(text("dso", "skip") + text("dbg", "true") + text("hua", ""));
    // The controller is used only after a second of simulated time, and the ASSERT stops the test
    // if it still isn't there.
    advanceMs(1000);
    ASSERT_TRUE(QXGameWrapper::appController);

    EXPECT_TRUE(backKey());
    EXPECT_EQ(huale->count("quit"), 1u);

    // The network's more-games screen fails: the host's page shows, and the
    // back key still goes to the network's exit handling, not to the page.
    QXGameWrapper::appController->showMoreGames();
    EXPECT_TRUE(debugHas("Hua not active.  Showing regular more games."));
    ASSERT_TRUE(QXGameWrapper::appController->showingMoreGames());
    EXPECT_TRUE(backKey());
    EXPECT_TRUE(QXGameWrapper::appController->showingMoreGames());
    // One quit for each of the two presses.
    EXPECT_EQ(huale->count("quit"), 2u);
}

TEST_F(AdNetworkSetupTest, HualesOwnMoreGamesScreenReplacesTheHostsPage) {
    auto huale = scripted::Huale::install<scripted::Huale>();
    start(text("dso", "skip") + text("hua", ""));
    advanceMs(1000);
    ASSERT_TRUE(QXGameWrapper::appController);
    QXGameWrapper::appController->showMoreGames();
    EXPECT_EQ(huale->count("showMoreGames"), 1u);
    // The network's call succeeded, so the host must not open its own page over it.
    EXPECT_FALSE(QXGameWrapper::appController->showingMoreGames());
}

TEST_F(AdNetworkSetupTest, ThePostitialServiceStartsOnceAndHearsPauseAndResume) {
    auto postitial = scripted::Postitial::install<scripted::Postitial>();
    start(text("dso", "skip") + text("pmp", ""));
    platform::runtime::Event deactivate(platform::runtime::events::kDeactivate);
    // Broadcast to all listeners, as when the application loses focus. The service must hear it
    // without the test calling it directly.
    platform::runtime::EventDispatcher::broadcast(deactivate);
    platform::runtime::Event activate(platform::runtime::events::kActivate);
    platform::runtime::EventDispatcher::broadcast(activate);
    // The full log proves a single start as well as the order of pause and resume.
    EXPECT_EQ(postitial->log(), (Lines{"start()", "onPause()", "onResume()"}));
    EXPECT_TRUE(providerNames().empty()) << "it is no adapter";
}

// The prompt asks once one event has been counted.
class CountingPrompt : public IRatePrompt {
public:
    int events = 0;
    bool isSupported() override { return true; }
    // True from the first counted event onwards and never false again, as the count only grows.
    bool conditionsMet() override { return events >= 1; }
    void incrementEventCount() override { ++events; }
};

// Lets one test switch the game services' objection to adverts on and off while the host is
// running.
class VetoingProvider : public fakes::GameServices {
public:
    using fakes::GameServices::GameServices;
    bool veto = true;
    bool disableAds() override { return veto; }
};

TEST_F(AdNetworkSetupTest, TheHostsGameServicesRatingPromptAndDeviceStoreAreTheRequestsChecks) {
    auto heyzap = scripted::Heyzap::install<scripted::Heyzap>();
    auto prompt = std::make_shared<CountingPrompt>();
    // The lambda hands the host the very object the test holds, so its event count can be read
    // from outside.
    components.createRatePrompt = [prompt](const HostComponents::RatePrompt&) { return prompt; };
    fakes::Journal services;
    auto quiet = std::make_shared<fakes::GameServices>(services);
    auto vetoing = std::make_shared<VetoingProvider>(services);
    components.createGameServiceProvider = [quiet, vetoing](const std::string&, const gameservices::GameServiceHost&,
                                                            gameservices::GameServicesManager& m) {
        // One objecting provider is enough to hold back an advert, although the second one has no
        // objection.
        m.addProvider(vetoing);
        m.addProvider(quiet);
    };
    // Unlike the other tests this one doesn't pass "dso" as "skip", because the device store is
    // needed further down.
    start(text("dbg", "true") + text("rat", "5") + text("lts", "1") + text("zap", "k"));
    advanceMs(1000);
    ASSERT_TRUE(QXGameWrapper::appController);
    auto interstitials = QXGameWrapper::interstitialAdManager;

    interstitials->showAd("gameStart");
    EXPECT_TRUE(debugHas("Skipping ad because of game service said so."));
    // The veto also comes before the event count: the prompt's total is still 1 after the next
    // request.
    EXPECT_EQ(heyzap->count("showInterstitial"), 0u);
    interstitials->showAd("main_menu", true);
    EXPECT_TRUE(debugHas("Except we don't, it was a forced view.  Showing anyways."));
    EXPECT_EQ(prompt->events, 1) << "a forced view passes the veto and counts for the rating prompt";
    EXPECT_EQ(heyzap->count("showInterstitial"), 0u) << "it met the prompt's conditions: no advert";

    vetoing->veto = false;
    const std::string key = ovk::net::DeviceSharedObject::disableAdsKey();
    ASSERT_TRUE(ovk::net::DeviceSharedObject::instance());
    // The switch is stored as text. Setting it to "false" later has to turn adverts on again, so
    // the content is compared and a non-empty string isn't enough.
    ovk::net::DeviceSharedObject::instance()->data()[key] = Value("true");
    interstitials->showAd("gameStart");
    EXPECT_TRUE(debugHas("Skipping ad because the device store has switched adverts off."));
    ovk::net::DeviceSharedObject::instance()->data()[key] = Value("false");
    interstitials->showAd("gameStart");
    // The prompt's conditions still hold, yet this advert goes out, so meeting them once doesn't
    // stop every later request.
    EXPECT_EQ(heyzap->count("showInterstitial"), 1u);
    // The forced view made one event, and the two requests after the veto was lifted bring the
    // total to three.
    EXPECT_EQ(prompt->events, 3);
}

}  // namespace
