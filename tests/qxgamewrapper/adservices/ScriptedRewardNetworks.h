/*
 * Stands in for the rewarded networks' SDKs on the same logging base as the interstitial ones. An
 * adapter's calls are logged with their arguments, and questions return the scripted answer or a
 * default. Loads, views and rewards do not come from these calls: a test emits them as events on
 * the struct, and the adapter reacts. uninstallRewarded() has to follow, because an installed SDK
 * outlives the test.
 */
#pragma once

#include <string>
#include <vector>

#include "qxgamewrapper/adservices/sdk/AdColonySdk.h"
#include "qxgamewrapper/adservices/sdk/ApplovinSdk.h"
#include "qxgamewrapper/adservices/sdk/MediaBrixSdk.h"
#include "qxgamewrapper/adservices/sdk/SupersonicSdk.h"
#include "qxgamewrapper/adservices/sdk/VungleSdk.h"
#include "support/services/ScriptedSdk.h"

// Each rewarded network's SDK on the one scripted base.
namespace scripted {

namespace rsdk = qxgamewrapper::adservices::sdk;

// No operation returns anything, so the adapter learns of a finished load or a reward only from
// the events a test emits.
struct Applovin : testsupport::ScriptedSdk<rsdk::ApplovinSdk> {
    void setSdkKey(const std::string& key) override { call("setSdkKey", {key}); }
    void setVerboseLogging(bool on) override { call("setVerboseLogging", {on}); }
    void initialize() override { call("initialize"); }
    void preload(const std::string& type) override { call("preload", {type}); }
    void showPreloaded(const std::string& type) override { call("showPreloaded", {type}); }
    void loadAndShow(const std::string& type) override { call("loadAndShow", {type}); }
};

// The two questions differ in their defaults: the device is supported unless scripted otherwise,
// but an ad is available only when scripted.
struct Vungle : testsupport::ScriptedSdk<rsdk::VungleSdk> {
    bool isSupported() override { return call("isSupported").toBool(true); }
    void init(const std::vector<std::string>& ids) override {
        std::string all;
        // Joins the ids with "+" into one logged argument: "a" and "b" give init(a+b), while a
        // single app-vun-1 gives init(app-vun-1).
        for (const auto& id : ids) all += (all.empty() ? "" : "+") + id;
        call("init", {all});
    }
    void setIncentivizedBackButtonEnabled(bool on) override { call("setIncentivizedBackButtonEnabled", {on}); }
    bool isAdAvailable() override { return call("isAdAvailable").toBool(); }
    void displayAd() override { call("displayAd"); }
    void displayIncentivizedAd(const std::string& name, bool close) override {
        call("displayIncentivizedAd", {name, close});
    }
};

// The zone is logged with each question and show, so a test can tell that the configured zone was
// used. Availability is false until scripted.
struct AdColony : testsupport::ScriptedSdk<rsdk::AdColonySdk> {
    bool isSupported() override { return call("isSupported").toBool(true); }
    void configure(const std::string& version, const std::string& app, const std::string& zone) override {
        call("configure", {version, app, zone});
    }
    bool isVideoAvailable(const std::string& zone) override { return call("isVideoAvailable", {zone}).toBool(); }
    void showV4VC(bool popup, const std::string& zone) override { call("showV4VC", {popup, zone}); }
};

struct MediaBrix : testsupport::ScriptedSdk<rsdk::MediaBrixSdk> {
    void initialize(const std::string& url, const std::string& app) override { call("initialize", {url, app}); }
    // The text map is logged by its title; tests read the whole map from the adapter.
    void load(const std::string& zone, const Vars& vars) override {
        // The map is const, so operator[] is not available, and find() also covers a map without a
        // title, which is logged as an empty text.
        const auto title = vars.find("title");
        call("load", {zone, title == vars.end() ? std::string() : title->second});
    }
    void show(const std::string& zone) override { call("show", {zone}); }
    void pause() override { call("pause"); }
    void resume() override { call("resume"); }
    void destroy() override { call("destroy"); }
};

struct Supersonic : testsupport::ScriptedSdk<rsdk::SupersonicSdk> {
    void initialize() override { call("initialize"); }
    void initRewardedVideo(const std::string& key, const std::string& user) override {
        call("initRewardedVideo", {key, user});
    }
    void showRewardedVideo() override { call("showRewardedVideo"); }
};

// Covers the five structs above, installed or not. Tests call it in TearDown(), so a new network
// has to be added here to be removed with the others.
inline void uninstallRewarded() {
    Supersonic::uninstall();
    MediaBrix::uninstall();
    Applovin::uninstall();
    Vungle::uninstall();
    AdColony::uninstall();
}

}  // namespace scripted
