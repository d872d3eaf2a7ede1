/*
 * Fills a table of functions through which the host creates its optional parts, here with the
 * desktop's choices. Most entries merely wrap a constructor or a getInstance call, and that work
 * waits until the host calls the entry. Where the desktop lacks a feature, the entry is still
 * filled with a function that reports no support, returns an empty result or does nothing, so
 * callers need no special case. The desktop notification object is the exception: it is made while
 * the table is being built.
 */
#include "qxgamewrapper/HostComponents.h"

#include <stdexcept>

#include "apis/QXCoinsAPI.h"
#include "apis/QXGameDataAPI.h"
#include "ovk/extensions/ReferralExtension.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/SystemIdleMode.h"
#include "qxgamewrapper/DesktopLocalNotifications.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/MultiAppController.h"
#include "qxgamewrapper/IRatePrompt.h"
#include "qxgamewrapper/adservices/AdNetworkRoster.h"
#include "qxgamewrapper/adservices/InterstitialAdManager.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/adservices/InGameAd.h"
#include "qxgamewrapper/dailylevel/DailyLevelUpdater.h"
#include "qxgamewrapper/adservices/MoreGamesShim.h"
#include "qxgamewrapper/adservices/RewardAdManager.h"
#include "qxgamewrapper/gameservices/AmazonGameCircleService.h"
#include "qxgamewrapper/gameservices/GooglePlayGameService.h"
#include "qxgamewrapper/gameservices/LootsieService.h"
#include "qxgamewrapper/gameservices/SessionMService.h"
#include "qxgamewrapper/push/EasyPushNotificationManager.h"
#include "qxgamewrapper/quicklaunch/QuickLaunchManager.h"
#include "qxgamewrapper/retention/RetentionManager.h"
#include "qxgamewrapper/sharing/SharingManager.h"
#include "qxgamewrapper/adservices/partner/InterstitialAdManagerLumora.h"
#include "qxgamewrapper/adservices/partner/RewardAdManagerLumora.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "qxgamewrapper/urlHandlers/WebViewReviews.h"
#include "qxnotifyservice/QXNotifyExtension.h"
#include "wintermoss/core/InlineCommand.h"

namespace qxgamewrapper {

HostComponents HostComponents::desktop() {
    HostComponents c;
    // The tracking manager runs with this desktop's analytics clients, which
    // record nothing; the newsletter mail opens in the desktop's mail composer.
    c.createTrackingManager = [] { tracking::TrackingManager::getInstance(); };
    // Called for its effect alone: the result is dropped, and later users have to fetch the
    // manager through getInstance themselves. The sharing, quick launch and push entries work the
    // same way.
    c.createRetentionManager = [] { retention::RetentionManager::getInstance(); };
    c.connectWebAPIs = [] {
        // The game-data API is switched to its web service, while the coins API is created here
        // and registered as the shared instance that other code looks up.
        apis::QXGameDataAPI::useWebService();
        ServiceInstance<apis::QXCoinsAPI>::set(std::make_shared<apis::QXCoinsAPI>());
    };
    // No share sheet here: a shared picture is only written.
    c.createSharingManager = [] { sharing::SharingManager::getInstance(); };
    // The standard interstitial mediation; no network has an SDK here, so
    // every configured adapter takes its network's unsupported path; the
    // rewarded mediation runs with the adapters that start here (the test
    // network's overlay). The partner pair needs the partner's library:
    // without it their creation throws.
    c.createAdManagers = [](bool partner) -> AdManagers {
        if (partner) {
            // The controller is looked up when a message is sent, not when the managers are
            // created. Messages therefore reach whichever controller is current then, and are
            // dropped while there is none.
            auto tellModule = [](const std::string& message) {
                if (auto controller = QXGameWrapper::appController) controller->notifyGame(message);
            };
            // Created first because the rewarded manager is built on it and shares its ownership.
            // In both branches the interstitial manager comes first in the returned pair.
            auto interstitials = std::make_shared<adservices::partner::InterstitialAdManagerLumora>(tellModule);
            return {interstitials, std::make_shared<adservices::partner::RewardAdManagerLumora>(interstitials,
                                                                                                 tellModule)};
        }
        return {std::make_shared<adservices::InterstitialAdManager>(), std::make_shared<adservices::RewardAdManager>()};
    };
    c.createAdAdapter = [](const std::string& key) { adservices::AdNetworkRoster::create(key); };
    // This answer and the empty pointer from the next entry belong together: a caller that skips
    // the question has to cope with a null prompt.
    c.ratePromptSupported = [] { return false; };
    c.createRatePrompt = [](const RatePrompt&) { return std::shared_ptr<IRatePrompt>(); };
    // An empty optional stands for an unknown orientation, and a request to change it is ignored.
    c.stageOrientation = [] { return std::optional<std::string>(); };
    c.setStageOrientation = [](const std::string&) {};
    // Desktop notifications when a notification service answers.
    auto local = DesktopLocalNotifications::desktop();
    // Both lambdas hold the same notification object, so scheduling goes through the object that
    // create was called on, and it lives as long as either function does.
    c.createLocalNotifications = [local](auto) { return local->create(); };
    c.scheduleLocalNotification = [local](const LocalNotification& n) {
        local->schedule(n.id, n.seconds, n.title, n.message);
    };
    c.runReferral = [](const std::string& platformName) { ovk::extensions::ReferralExtension::run(platformName); };
    c.referralDeviceId = [] { return ovk::extensions::ReferralExtension::getDeviceID(); };
    c.setIdleMode = [](bool keepAwake) {
        platform::runtime::SystemIdleMode::set(keepAwake ? platform::runtime::SystemIdleMode::Mode::KeepAwake
                                                         : platform::runtime::SystemIdleMode::Mode::Normal);
    };
    // No lock-screen launcher here: quick launch stays off.
    c.createQuickLaunchManager = [] { quicklaunch::QuickLaunchManager::getInstance(); };
    c.createMultiAppController = [](platform::runtime::Stage* stage, SDL_Rect rect, std::shared_ptr<AppContext> ctx) {
        return std::make_shared<MultiAppController>(stage, rect, std::move(ctx));
    };
    c.createMoreGamesPage = [](SDL_Rect rect, std::function<void()> close, std::shared_ptr<AppContext> context,
                               const std::string& applicationId, const std::string& baseURL) {
        // The page expects a command object, so the plain callback is wrapped in one. The
        // command's arguments are ignored, since closing needs none.
        auto closeCmd = std::make_shared<wintermoss::core::InlineCommand>(
            "Close", [close](const std::vector<platform::runtime::Value>&) { close(); });
        return std::make_shared<adservices::MoreGamesShim>(rect, closeCmd, std::move(context), applicationId, baseURL);
    };
    c.runContentUpdater = [](platform::runtime::Stage* stage, const std::string& gameName,
                             std::function<void()> onComplete) {
        // The run keeps itself until it has reported, then goes after that call.
        auto run = std::make_shared<std::shared_ptr<dailylevel::DailyLevelUpdater>>();
        *run = std::make_shared<dailylevel::DailyLevelUpdater>(stage, gameName, [run, onComplete] {
            // The updater holds this callback and the callback holds run, which holds the updater:
            // that circle keeps it alive without an owner. The reset breaks it, but is posted,
            // because destroying the updater here would destroy the lambda still running. It is
            // queued ahead of onComplete, so an exception from there does not prevent it.
            if (auto* loop = platform::runtime::MainLoop::current()) loop->post([run] { run->reset(); });
            if (onComplete) onComplete();
        });
    };
    c.createInGameAd = [](platform::runtime::Stage* stage, std::shared_ptr<AppContext> context,
                          const std::string& gameId) {
        return std::make_shared<adservices::InGameAd>(stage, std::move(context), gameId);
    };
    c.createWebView = [](platform::runtime::Stage* stage, const SDL_Rect& rect, const std::string& address,
                         std::shared_ptr<urlHandlers::IURLHandler> handler) {
        // The handler and the address change places here: the entry takes the address third, the
        // constructor takes it last.
        return std::make_shared<urlHandlers::WebViewReviews>(stage, rect, std::move(handler), address);
    };
    // As with the rate prompt, the entry that answers no is paired with a creation that does
    // nothing.
    c.soundEnhancementSupported = [] { return false; };
    c.createSoundEnhancement = [] {};
    // Lootsie's native side is an extension, absent here; the other three
    // services have no client on this desktop.
    c.createGameServiceProvider = [](const std::string& key, const gameservices::GameServiceHost& host,
                                     gameservices::GameServicesManager& manager) {
        // The keys differ, so one call creates at most one service, and an unknown key creates
        // none without an error. The empty braces stand where a service would be given its client.
        if (key == "lts") gameservices::LootsieService::create(host, manager);
        if (key == "sem") gameservices::SessionMService::create(host, {}, manager);
        if (key == "goo") gameservices::GooglePlayGameService::create(host, {}, manager);
        if (key == "agc") gameservices::AmazonGameCircleService::create({}, manager);
    };
    // No push client here: the manager says so and stays inactive.
    c.createPushManager = [] { push::EasyPushNotificationManager::getInstance(); };
    c.startPollService = [](const std::string& channel, const std::optional<std::string>& context) {
        // The extension object is a temporary that lives just for this call. A missing context is
        // handed on as an empty optional, not turned into empty text.
        qxnotifyservice::QXNotifyExtension().checkPollService(channel, context);
    };
    // No lambda refers to the local table, so the functions stay valid after it has been returned
    // by value.
    return c;
}

}  // namespace qxgamewrapper
