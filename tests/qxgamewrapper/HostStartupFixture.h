#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostFixture.h"
#include "ovk/airconnector/Lumora.h"
#include "ovk/extensions/ReferralExtension.h"
#include "ovk/net/DeviceSharedObject.h"
#include "ovk/oudi/OUDI.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/HostComponents.h"
#include "qxgamewrapper/IRatePrompt.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/adservices/IInterstitialAdManager.h"
#include "qxgamewrapper/adservices/IRewardAdManager.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ScriptedExtension.h"

// A headless application whose application folder holds app.xml (written
// by the test), the host's font and splash and a handshake test module as
// the module named game; the host document started on its stage with
// components that record every call in `journal`, in order, next to the
// device-log lines ("device ...") and the console's debug lines.
class HostStartupFixture : public HostFixture {
protected:
    using Value = platform::runtime::Value;

    std::unique_ptr<platform::runtime::Application> app;
    std::shared_ptr<qxgamewrapper::QXGameWrapper> host;
    std::vector<std::string> journal;
    // Ad-network keys and provider keys whose creation throws.
    std::set<std::string> failing;
    bool managersFail = false;
    std::optional<std::string> orientation;
    qxgamewrapper::HostComponents components = recording();
    std::unique_ptr<testsupport::ScriptedExtension> tools, oudi;
    testsupport::LoopbackServer server;
    std::unique_ptr<platform::runtime::Trace::Capture> console;

    void SetUp() override {
        HostFixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* f : {"qxSplashAnim.dat", "fonts", "directLinks.xml"})
            fs::create_symlink(fs::path(QX_APP_DIR) / f, appDir / f);
        fs::create_symlink(fs::path(QX_TEST_MODULE_DIR) / "hs_ready_ctor.so", appDir / "game.so");
        platform::runtime::LocalStore::closeAll();
        ovk::net::DeviceSharedObject::reset();
        ovk::net::DeviceSharedObject::setServiceRoot(server.url("/dso/"));
        // Every site the host can reach is this test's server: the
        // publisher's (services, more games, rewards) and the install partner's.
        qxgamewrapper::PublisherSites::setWebRoot(server.url("/web"));
        qxgamewrapper::PublisherSites::setMoreGamesRoot(server.url("/mg"));
        qxgamewrapper::PublisherSites::setRewardsMoreGamesRoot(server.url("/rewards"));
        ovk::extensions::ReferralExtension::setPartnerRoot(server.url("/partner/"));
        server.route("GET", "/dso/", testsupport::LoopbackServer::json(R"({"subObjects":{}})"));
        server.route("POST", "/dso/", testsupport::LoopbackServer::json("{}"));
        tools = std::make_unique<testsupport::ScriptedExtension>("com.brellan.wrappertools");
        tools->answer("logDebug", [this](const std::vector<Value>& a) {
            journal.push_back("device " + (a.size() > 1 ? a[1].toText() : std::string()));
            return Value();
        });
        oudi = std::make_unique<testsupport::ScriptedExtension>(ovk::oudi::OUDI::kExtensionId);
        oudi->answer("getOUDI", Value("3f2a9c0e11d44b7e")).answer("getPackageName", Value("air.tests.host"));
    }

    void TearDown() override {
        qxgamewrapper::QXGameWrapper::appController.reset();
        if (app) app->runFrame();
        if (host && host->parent()) host->parent()->removeChild(host);
        host.reset();
        // Open requests are answered while the loop that pumps them runs.
        settle();
        console.reset();
        // The adapters listen to the application's events: they go first.
        qxgamewrapper::QXGameWrapper::interstitialAdManager.reset();
        qxgamewrapper::QXGameWrapper::rewardAdManager.reset();
        app.reset();
        qxgamewrapper::QXGameWrapper::ctx.reset();
        qxgamewrapper::ServiceInstance<ovk::airconnector::Lumora>::set(nullptr);
        qxgamewrapper::QXGameWrapper::ORIENTATION = "unknown";
        qxgamewrapper::QXGameWrapper::renderMode = "cpu";
        ovk::net::DeviceSharedObject::reset();
        ovk::extensions::ReferralExtension::setPartnerRoot("");
        platform::runtime::LocalStore::closeAll();
        oudi.reset();
        tools.reset();
        HostFixture::TearDown();
    }

    qxgamewrapper::HostComponents recording() {
        qxgamewrapper::HostComponents c = qxgamewrapper::HostComponents::desktop();
        auto note = [this](const std::string& what) { journal.push_back(what); };
        c.createTrackingManager = [note] { note("tracking"); };
        // Stats reach the recording sender, never the web.
        c.connectWebAPIs = [] {};
        c.createRetentionManager = [note] { note("retention"); };
        c.createSharingManager = [note] { note("sharing"); };
        auto desktopManagers = c.createAdManagers;
        c.createAdManagers = [this, note, desktopManagers](bool partner) {
            note(partner ? "ad managers (partner)" : "ad managers");
            if (managersFail) throw std::runtime_error("the ad-order request could not start");
            return desktopManagers(partner);
        };
        c.createAdAdapter = [this, note](const std::string& key) {
            note("adapter " + key);
            if (failing.count(key)) throw std::runtime_error(key + " failed");
        };
        c.ratePromptSupported = [] { return true; };
        c.createRatePrompt = [note](const qxgamewrapper::HostComponents::RatePrompt& p) {
            std::string numbers;
            for (double n : p.numbers) numbers += (numbers.empty() ? "" : ",") + Value(n).toText();
            note("rate prompt " + p.title + " [" + numbers + "]");
            return std::shared_ptr<qxgamewrapper::IRatePrompt>();
        };
        c.stageOrientation = [this] { return orientation; };
        c.setStageOrientation = [this, note](const std::string& o) {
            note("set orientation " + o);
            orientation = o;
        };
        c.createLocalNotifications = [note](auto) {
            note("local notifications");
            return true;
        };
        c.scheduleLocalNotification = [note](const qxgamewrapper::HostComponents::LocalNotification& n) {
            note("notification " + std::to_string(n.id) + " " + n.title + " " + n.payload.toJsonText());
        };
        c.runReferral = [note](const std::string& platform) { note("referral " + platform); };
        c.setIdleMode = [note](bool awake) { note(awake ? "keep awake" : "idle normal"); };
        c.createQuickLaunchManager = [note] { note("quick launch"); };
        c.soundEnhancementSupported = [] { return true; };
        c.createSoundEnhancement = [note] { note("sound enhancement"); };
        c.createGameServiceProvider = [this, note](const std::string& key, const qxgamewrapper::gameservices::GameServiceHost&,
                                                   qxgamewrapper::gameservices::GameServicesManager&) {
            note("provider " + key);
            if (failing.count(key)) throw std::runtime_error(key + " failed");
        };
        c.createPushManager = [note] { note("push"); };
        c.startPollService = [this, note, poll = c.startPollService](const std::string& channel,
                                                                     const std::optional<std::string>& ctx) {
            note("poll " + channel + " " + ctx.value_or("<none>"));
            poll(channel, ctx);
        };
        return c;
    }

    // Writes app.xml with these description texts and starts the host on
    // a stage of this size; returns after its immediate start-up.
    void start(const std::string& texts, int width = 600, int height = 1024) {
        std::ofstream(appDir / "app.xml") << "<application><id>tests.host</id><versionNumber>1.0.0</versionNumber>"
                                             "<description>"
                                          << texts << "</description></application>";
        platform::runtime::AppOptions o;
        o.headless = true;
        o.windowWidth = width;
        o.windowHeight = height;
        o.appDir = appDir.string();
        o.storageDir = storageDir.string();
        o.documentsDir = (storageDir / "documents").string();
        app = std::make_unique<platform::runtime::Application>(o);
        console = std::make_unique<platform::runtime::Trace::Capture>();
        onApplication();
        host = std::make_shared<qxgamewrapper::QXGameWrapper>(components);
        app->stage().addChild(host);
    }
    // The application exists, the host does not yet.
    virtual void onApplication() {}
    static std::string text(const std::string& lang, const std::string& value) {
        return "<text lang=\"" + lang + "\">" + value + "</text>";
    }

    // Moves the manual clock on and runs what fell due.
    void advanceMs(double ms) {
        app->manualClock()->advanceMs(ms);
        app->mainLoop().runPending();
    }
    // Runs the loop until `done` holds or web replies stop coming (a
    // real-time guard fails the test instead of hanging it).
    bool runUntil(const std::function<bool()>& done) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        app->mainLoop().runPending();
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard) return false;
            std::this_thread::yield();
            app->mainLoop().runPending();
        }
        return true;
    }
    // Runs the loop until no web request is open; without a loop nothing
    // could answer them, so it does not wait.
    void settle() {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (platform::runtime::URLLoader::activeCount() > 0 && std::chrono::steady_clock::now() < guard) {
            platform::runtime::MainLoop* loop = platform::runtime::MainLoop::current();
            if (!loop) return;
            std::this_thread::yield();
            loop->runPending();
        }
    }

    // The console's debug lines, without their "[DEBUG] " mark.
    std::vector<std::string> debug() const {
        std::vector<std::string> out;
        for (const auto& line : console->lines())
            if (line.rfind("[DEBUG] ", 0) == 0) out.push_back(line.substr(8));
        return out;
    }
    bool debugHas(const std::string& line) const {
        const auto d = debug();
        return std::find(d.begin(), d.end(), line) != d.end();
    }
    // The journal's entries that start with one of `prefixes`, in order.
    std::vector<std::string> only(std::initializer_list<std::string> prefixes) const {
        std::vector<std::string> out;
        for (const auto& e : journal)
            for (const auto& p : prefixes)
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e);
                    break;
                }
        return out;
    }
    size_t indexOf(const std::string& entry) const {
        return size_t(std::find(journal.begin(), journal.end(), entry) - journal.begin());
    }
};
