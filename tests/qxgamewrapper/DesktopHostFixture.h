#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostStartupFixture.h"
#include "adservices/partner/PartnerCalls.h"
#include "apis/QXCoinsAPI.h"
#include "ovk/airconnector/Lumora.h"
#include "ovk/extensions/ReferralExtension.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/Event.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/adservices/interstitial/MoPubPostitialAd.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/overlays/XMLOverlay.h"
#include "qxgamewrapper/push/EasyPushNotificationManager.h"
#include "qxgamewrapper/quicklaunch/ILockScreenLauncher.h"
#include "qxgamewrapper/quicklaunch/QuickLaunchManager.h"
#include "qxgamewrapper/retention/RetentionManager.h"
#include "qxgamewrapper/sharing/SharingManager.h"

// The host started with this desktop's own components, each start-up step
// noted in `journal` as "> step [slots]" (the host's slots that exist when
// the step begins) before the real component runs. The journal also gets
// every device-log line ("device ...", every debug line with "dbg"
// "true"), each game-data stat as it is sent ("stat N data"), the stage's
// own children as they come and go ("stage+ name", "stage- name") and the
// calls of the partner library and of a lock-screen launcher when a test
// gives the host one.
class DesktopHostFixture : public HostStartupFixture {
protected:
    std::unique_ptr<testsupport::ScriptedExtension> lootsieNative, partner;
    // A device's lock-screen launcher for the quick-launch manager; this
    // desktop has none.
    bool lockScreenLauncher = false;

    class Launcher : public qxgamewrapper::quicklaunch::ILockScreenLauncher {
    public:
        explicit Launcher(std::vector<std::string>& journal) : journal_(journal) {}
        void start() override { journal_.push_back("launcher start"); }
        void showOptIn() override { journal_.push_back("launcher showOptIn"); }
        void showSettings() override { journal_.push_back("launcher showSettings"); }

    private:
        std::vector<std::string>& journal_;
    };

    void SetUp() override {
        HostStartupFixture::SetUp();
        clearServices();
        namespace fs = std::filesystem;
        // The host's pictures and the overlays' asset modules as installed.
        for (const char* f : {"host", "message.assets", "notifyDynamic.assets", "newsletterSignUp-p.assets",
                              "newsletterSignUp-l.assets", "quickLaunch.assets", "moregamesP.jpg", "moregamesL.jpg",
                              "brandOptIn-p.assets", "rewardSuccess-p.assets", "rewardFailure-p.assets"})
            if (fs::exists(fs::path(QX_APP_DIR) / f)) fs::create_symlink(fs::path(QX_APP_DIR) / f, appDir / f);
        components = observed(qxgamewrapper::HostComponents::desktop());
        apis::QXGameDataAPI::setServiceRoot(server.url("/gd/"));
        apis::QXCoinsAPI::setServiceRoot(server.url("/coins/"));
        ovk::extensions::ReferralExtension::reset();
        lootsieNative = std::make_unique<testsupport::ScriptedExtension>("com.ovk.LootsieExtension");
        for (const char* name : {"initFunctionKey", "showAchievementFunctionKey", "showWebViewFunctionKey"})
            lootsieNative->answer(name, Value());
    }

    // The services that start-up makes once per process; an earlier test
    // may have left its own.
    static void clearServices() {
        using namespace qxgamewrapper;
        ServiceInstance<retention::RetentionManager>::set(nullptr);
        ServiceInstance<quicklaunch::QuickLaunchManager>::set(nullptr);
        ServiceInstance<sharing::SharingManager>::set(nullptr);
        ServiceInstance<push::EasyPushNotificationManager>::set(nullptr);
        ServiceInstance<overlays::OverlayManager>::set(nullptr);
        ServiceInstance<adservices::interstitial::MoPubPostitialAd>::set(nullptr);
    }

    void TearDown() override {
        // They hold pictures on the stage: they go while it still exists.
        clearServices();
        if (app) {
            app->stage().removeEventListener(platform::runtime::events::kAdded, added_);
            app->stage().removeEventListener(platform::runtime::events::kRemoved, removed_);
        }
        HostStartupFixture::TearDown();
        qxgamewrapper::ServiceInstance<apis::QXCoinsAPI>::set(nullptr);
        apis::QXCoinsAPI::setServiceRoot("");
        ovk::extensions::ReferralExtension::reset();
        lootsieNative.reset();
        partner.reset();
    }

    // The partner library on this device, every call answering nothing;
    // the game-screen reports are journalled.
    void usePartnerLibrary() {
        partner = std::make_unique<testsupport::ScriptedExtension>(ovk::airconnector::Lumora::kExtensionId);
        scriptPartnerCalls(*partner);
        partner->answer("enterGameScreen", [this](const std::vector<Value>& a) {
            journal.push_back("partner enterGameScreen " + (a.empty() ? std::string() : a[0].toText()));
            return Value();
        });
    }

    void onApplication() override {
        using platform::runtime::DisplayObject;
        auto* stage = &app->stage();
        auto name = [](const DisplayObject& o) { return o.name().empty() ? std::string(o.typeName()) : o.name(); };
        auto note = [this, stage, name](const char* mark) {
            return platform::runtime::EventListener([this, stage, name, mark](platform::runtime::Event& e) {
                auto* o = dynamic_cast<DisplayObject*>(e.target());
                if (o && o->parent() == stage) journal.push_back(mark + name(*o));
            });
        };
        added_ = note("stage+ ");
        removed_ = note("stage- ");
        stage->addEventListener(platform::runtime::events::kAdded, added_);
        stage->addEventListener(platform::runtime::events::kRemoved, removed_);
    }

    // Which of the host's slots exist now.
    static std::string slots() {
        using qxgamewrapper::QXGameWrapper;
        std::string s;
        auto add = [&s](bool present, const char* what) {
            if (present) s += (s.empty() ? "" : " ") + std::string(what);
        };
        add(QXGameWrapper::ctx != nullptr, "ctx");
        add(QXGameWrapper::interstitialAdManager && QXGameWrapper::rewardAdManager, "ads");
        add(QXGameWrapper::appController != nullptr, "controller");
        add(QXGameWrapper::appController && QXGameWrapper::appController->services().api().gameServicesAPI, "services");
        return " [" + s + "]";
    }

    qxgamewrapper::HostComponents observed(qxgamewrapper::HostComponents c) {
        using qxgamewrapper::HostComponents;
        auto step = [this](const std::string& what) { journal.push_back("> " + what + slots()); };
        auto plain = [step](const char* what, std::function<void()>& fn) {
            fn = [step, what, real = fn] {
                step(what);
                real();
            };
        };
        plain("tracking", c.createTrackingManager);
        plain("retention", c.createRetentionManager);
        plain("sharing", c.createSharingManager);
        plain("push", c.createPushManager);
        c.connectWebAPIs = [this, step, real = c.connectWebAPIs] {
            step("web APIs");
            real();
            // Each stat is noted as the reporter sends it to the web.
            auto web = apis::QXGameDataAPI::setSender(nullptr);
            apis::QXGameDataAPI::setSender([this, web](const apis::QXGameDataAPI::StatReport& r) {
                journal.push_back("stat " + std::to_string(r.stat) + (r.data.empty() ? "" : " " + r.data));
                if (web) web(r);
            });
        };
        c.createAdManagers = [step, real = c.createAdManagers](bool partnerPair) {
            step(partnerPair ? "ad managers (partner)" : "ad managers");
            return real(partnerPair);
        };
        c.createAdAdapter = [step, real = c.createAdAdapter](const std::string& key) {
            step("adapter " + key);
            real(key);
        };
        c.ratePromptSupported = [step, real = c.ratePromptSupported] {
            step("rate prompt?");
            return real();
        };
        // Whether this machine's desktop has a notification service is not
        // the test's to know: here it has none.
        c.createLocalNotifications = [step](auto) {
            step("local notifications");
            return false;
        };
        c.runReferral = [step, real = c.runReferral](const std::string& platformName) {
            step("referral " + platformName);
            real(platformName);
        };
        c.createQuickLaunchManager = [this, step, real = c.createQuickLaunchManager] {
            step("quick launch");
            if (!lockScreenLauncher) return real();
            auto host = qxgamewrapper::quicklaunch::QuickLaunchManager::Host::application();
            host.createLauncher = [this] { return std::make_shared<Launcher>(journal); };
            qxgamewrapper::ServiceInstance<qxgamewrapper::quicklaunch::QuickLaunchManager>::set(
                std::make_shared<qxgamewrapper::quicklaunch::QuickLaunchManager>(host));
        };
        c.setIdleMode = [step, real = c.setIdleMode](bool keepAwake) {
            step(keepAwake ? "keep awake" : "idle normal");
            real(keepAwake);
        };
        c.soundEnhancementSupported = [step, real = c.soundEnhancementSupported] {
            step("sound enhancement?");
            return real();
        };
        c.createGameServiceProvider = [step, real = c.createGameServiceProvider](
                                          const std::string& key, const qxgamewrapper::gameservices::GameServiceHost& h,
                                          qxgamewrapper::gameservices::GameServicesManager& m) {
            step("provider " + key);
            real(key, h, m);
        };
        c.startPollService = [step, real = c.startPollService](const std::string& channel,
                                                               const std::optional<std::string>& ctx) {
            step("poll " + channel);
            real(channel, ctx);
        };
        return c;
    }

    // Runs the loop until every registered overlay has read its document.
    bool overlaysLoaded() {
        auto manager = qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::get();
        return runUntil([manager] {
            if (manager)
                for (const auto& o : manager->overlays())
                    if (!o->loaded() && !o->failed()) return false;
            return true;
        });
    }

    // The journal without the entries that start with one of `prefixes`.
    std::vector<std::string> without(std::initializer_list<std::string> prefixes) const {
        std::vector<std::string> out;
        for (const auto& e : journal) {
            bool drop = false;
            for (const auto& p : prefixes) drop = drop || e.rfind(p, 0) == 0;
            if (!drop) out.push_back(e);
        }
        return out;
    }
    // The journal from the first entry equal to `first` through the first
    // later entry equal to `last`.
    std::vector<std::string> between(const std::string& first, const std::string& last) const {
        auto b = std::find(journal.begin(), journal.end(), first);
        auto e = b == journal.end() ? b : std::find(b, journal.end(), last);
        return std::vector<std::string>(b, e == journal.end() ? e : e + 1);
    }

    platform::runtime::EventListener added_, removed_;

    qxgamewrapper::WrapperAPI& api() { return qxgamewrapper::QXGameWrapper::appController->services().api(); }
};
