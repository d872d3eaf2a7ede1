#include "qxgamewrapper/HostComponents.h"

#include <stdexcept>

#include "apis/QXCoinsAPI.h"
#include "apis/QXGameDataAPI.h"
#include "ovk/extensions/ReferralExtension.h"
#include "platform/runtime/SystemIdleMode.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/MultiAppController.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/adservices/NullInterstitialAdManager.h"
#include "qxgamewrapper/adservices/NullRewardAdManager.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "qxnotifyservice/QXNotifyExtension.h"

namespace qxgamewrapper {

HostComponents HostComponents::desktop() {
    HostComponents c;
    // The tracking manager runs with this desktop's analytics clients, which
    // record nothing. No newsletter or share sheet runs here: their static
    // calls then reach nobody, as on a device without them.
    c.createTrackingManager = [] { tracking::TrackingManager::getInstance(); };
    c.createRetentionManager = [] {};
    c.connectWebAPIs = [] {
        apis::QXGameDataAPI::useWebService();
        ServiceInstance<apis::QXCoinsAPI>::set(std::make_shared<apis::QXCoinsAPI>());
    };
    c.createSharingManager = [] {};
    // No ad network has an SDK here: the managers show nothing and every
    // configured adapter fails in its own guard.
    c.createAdManagers = [](bool) -> AdManagers {
        return {std::make_shared<adservices::NullInterstitialAdManager>(),
                std::make_shared<adservices::NullRewardAdManager>()};
    };
    c.createAdAdapter = [](const std::string& key) {
        throw std::runtime_error("no SDK for the ad network \"" + key + "\" on this device");
    };
    c.ratePromptSupported = [] { return false; };
    c.createRatePrompt = [](const RatePrompt&) {};
    c.stageOrientation = [] { return std::optional<std::string>(); };
    c.setStageOrientation = [](const std::string&) {};
    c.createLocalNotifications = [](auto) { return false; };
    c.scheduleLocalNotification = [](const LocalNotification&) {
        throw std::runtime_error("no local notifications on this device");
    };
    c.runReferral = [](const std::string& platformName) { ovk::extensions::ReferralExtension::run(platformName); };
    c.referralDeviceId = [] { return ovk::extensions::ReferralExtension::getDeviceID(); };
    c.setIdleMode = [](bool keepAwake) {
        platform::runtime::SystemIdleMode::set(keepAwake ? platform::runtime::SystemIdleMode::Mode::KeepAwake
                                                         : platform::runtime::SystemIdleMode::Mode::Normal);
    };
    c.createQuickLaunchManager = [] {};
    c.createMultiAppController = [](platform::runtime::Stage* stage, SDL_Rect rect, std::shared_ptr<AppContext> ctx) {
        return std::make_shared<MultiAppController>(stage, rect, std::move(ctx));
    };
    c.soundEnhancementSupported = [] { return false; };
    c.createSoundEnhancement = [] {};
    c.createGameServiceProvider = [](const std::string&, gameservices::GameServicesManager&) {};
    c.createPushManager = [] { HostDebug::textDebug("Push is not supported or is turned off..."); };
    c.startPollService = [](const std::string& channel, const std::string& context) {
        qxnotifyservice::QXNotifyExtension().checkPollService(channel, context);
    };
    return c;
}

}  // namespace qxgamewrapper
