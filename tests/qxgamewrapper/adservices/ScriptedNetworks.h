/*
 * Stands in for the interstitial networks' SDKs, so that adapters can be tested without a device
 * or a network. A test installs one of these structs and scripts its answers, and the adapter then
 * calls it through the SDK's interface. Each override passes its name and arguments to the shared
 * base, which logs them; where a result is due, the scripted answer is converted to the
 * interface's type. Operations with a callback hand it to the base along with the call.
 * Installation is static, so a test has to end with uninstallAll().
 */
#pragma once

#include <functional>
#include <string>

#include "qxgamewrapper/adservices/sdk/AdBuddizSdk.h"
#include "qxgamewrapper/adservices/sdk/AdMobSdk.h"
#include "qxgamewrapper/adservices/sdk/AppNextSdk.h"
#include "qxgamewrapper/adservices/sdk/AppSponsorSdk.h"
#include "qxgamewrapper/adservices/sdk/ChartboostSdk.h"
#include "qxgamewrapper/adservices/sdk/FuseSdk.h"
#include "qxgamewrapper/adservices/sdk/GameHouseSdk.h"
#include "qxgamewrapper/adservices/sdk/HeyzapSdk.h"
#include "qxgamewrapper/adservices/sdk/HualeSdk.h"
#include "qxgamewrapper/adservices/sdk/LoopMeSdk.h"
#include "qxgamewrapper/adservices/sdk/MobileCoreSdk.h"
#include "qxgamewrapper/adservices/sdk/PostitialSdk.h"
#include "qxgamewrapper/adservices/sdk/XplodeSdk.h"
#include "support/services/ScriptedSdk.h"

// Each interstitial network's SDK on the one scripted base: every
// operation is a logged call whose answer the test scripts.
namespace scripted {

namespace sdk = qxgamewrapper::adservices::sdk;
using testsupport::ScriptedSdk;
using Value = platform::runtime::Value;

// The callbacks are captured by value, because the parameters are gone once the method returns. An
// answer to checkAdAvailable needs two values in this order: the bool, then the number that is
// narrowed to int.
struct Fuse : ScriptedSdk<sdk::FuseSdk> {
    void startSession(const std::string& key) override { call("startSession", {key}); }
    void checkAdAvailable(std::function<void(bool, int)> result) override {
        callLater("checkAdAvailable", {}, [result](const Args& a) {
            result(a.at(0).toBool(), static_cast<int>(a.at(1).toInt()));
        });
    }
    void showAd(std::function<void()> completed) override {
        callLater("showAd", {}, [completed](const Args&) { completed(); });
    }
};

struct Heyzap : ScriptedSdk<sdk::HeyzapSdk> {
    void start(const std::string& key, int flags) override { call("start", {key, flags}); }
    void showInterstitial(const std::string& tag) override { call("showInterstitial", {tag}); }
};

// isSupported() falls back to true when nothing is scripted, so only tests of an unsupported
// device need to answer it.
struct AdMob : ScriptedSdk<sdk::AdMobSdk> {
    bool isSupported() override { return call("isSupported").toBool(true); }
    void setUp(const std::string& unitId) override { call("setUp", {unitId}); }
    void loadInterstitial(const std::string& unitId, bool show) override { call("loadInterstitial", {unitId, show}); }
    void requestAdvertisingId() override { call("requestAdvertisingId"); }
};

struct AdBuddiz : ScriptedSdk<sdk::AdBuddizSdk> {
    void cacheAds() override { call("cacheAds"); }
    void setPublisherKey(const std::string& key) override { call("setPublisherKey", {key}); }
    void showAd() override { call("showAd"); }
};

// Both numbers are logged in the order of the parameters, mode first, so a swapped pair shows up
// in the log.
struct Huale : ScriptedSdk<sdk::HualeSdk> {
    void showAd(int mode, int position) override { call("showAd", {mode, position}); }
    void showMoreGames() override { call("showMoreGames"); }
    void quit() override { call("quit"); }
};

struct Chartboost : ScriptedSdk<sdk::ChartboostSdk> {
    void init(const std::string& appId, const std::string& signature) override { call("init", {appId, signature}); }
    void showInterstitial(const std::string& location) override { call("showInterstitial", {location}); }
};

// The initialize callback takes no values, so whatever the test answers with is ignored and only
// the moment of the answer counts. Handle and secret are both in the logged call, which lets a
// test check that they were not swapped.
struct Xplode : ScriptedSdk<sdk::XplodeSdk> {
    void initialize(const std::string& handle, const std::string& secret, std::function<void()> done) override {
        callLater("initialize", {handle, secret}, [done](const Args&) { done(); });
    }
    void presentPromotion(const std::string& breakpoint) override { call("presentPromotion", {breakpoint}); }
};

// An unscripted isReady() reads as false. load() does not change that: a test that wants an ad to
// be ready must script the answer itself.
struct LoopMe : ScriptedSdk<sdk::LoopMeSdk> {
    void createInterstitial(const std::string& appKey) override { call("createInterstitial", {appKey}); }
    void load() override { call("load"); }
    bool isReady() override { return call("isReady").toBool(); }
    void show() override { call("show"); }
};

// Readiness works as in LoopMe, from the script and not from load(). The rewarded flag is logged
// next to the zone.
struct AppSponsor : ScriptedSdk<sdk::AppSponsorSdk> {
    void createInterstitial(const std::string& zone, bool rewarded) override {
        call("createInterstitial", {zone, rewarded});
    }
    void load() override { call("load"); }
    bool isReady() override { return call("isReady").toBool(); }
    void presentAd() override { call("presentAd"); }
};

// Keeps no state of its own: showStickee() and hideStickee() do not affect isStickeeShowing(),
// which gives the scripted answer or false.
struct MobileCore : ScriptedSdk<sdk::MobileCoreSdk> {
    void init(const std::string& hash, const std::string& level, const std::string& units) override {
        call("init", {hash, level, units});
    }
    void showOfferWall() override { call("showOfferWall"); }
    void showStickee() override { call("showStickee"); }
    bool isStickeeShowing() override { return call("isStickeeShowing").toBool(); }
    void hideStickee() override { call("hideStickee"); }
};

struct GameHouse : ScriptedSdk<sdk::GameHouseSdk> {
    bool isSupported() override { return call("isSupported").toBool(true); }
    void create(const std::string& appId) override { call("create", {appId}); }
    void beginRequestingInterstitials() override { call("beginRequestingInterstitials"); }
    // The result is a text and not a bool. Unscripted it is "Presented", so a test has to script
    // another text to see how the adapter treats a different result.
    std::string presentInterstitial(const std::string& position) override {
        return call("presentInterstitial", {position}).toText("Presented");
    }
};

struct AppNext : ScriptedSdk<sdk::AppNextSdk> {
    void setUp(const std::string& appId) override { call("setUp", {appId}); }
    void setShowEmailField(bool show) override { call("setShowEmailField", {show}); }
    void showPopup() override { call("showPopup"); }
};

struct Postitial : ScriptedSdk<sdk::PostitialSdk> {
    void start() override { call("start"); }
    void onResume() override { call("onResume"); }
    void onPause() override { call("onPause"); }
};

// Takes every scripted network off the device again.
inline void uninstallAll() {
    // Runs for all networks, whichever of them a test installed. A struct added above needs its
    // line here too, or its SDK would stay installed for the next test.
    Fuse::uninstall();
    Heyzap::uninstall();
    AdMob::uninstall();
    AdBuddiz::uninstall();
    Huale::uninstall();
    Chartboost::uninstall();
    Xplode::uninstall();
    LoopMe::uninstall();
    AppSponsor::uninstall();
    MobileCore::uninstall();
    GameHouse::uninstall();
    AppNext::uninstall();
    Postitial::uninstall();
}

}  // namespace scripted
