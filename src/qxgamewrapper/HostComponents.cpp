#include "qxgamewrapper/HostComponents.h"

#include <stdexcept>

#include "apis/QXGameDataAPI.h"
#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/SystemIdleMode.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/MultiAppController.h"
#include "qxgamewrapper/adservices/NullInterstitialAdManager.h"
#include "qxgamewrapper/adservices/NullRewardAdManager.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "qxnotifyservice/QXNotifyExtension.h"

namespace qxgamewrapper {

namespace {
// The install-referral extension; not on a desktop.
constexpr const char* kReferralExtension = "com.ovk.extensions.referral";
// The referral's device id where the extension is absent.
constexpr const char* kNoReferralDeviceId = "x0000000-00000000";
constexpr const char* kReferralFailedDeviceId = "x100000-00000000";
}  // namespace

HostComponents HostComponents::desktop() {
    HostComponents c;
    // The tracking manager runs with this desktop's analytics clients, which
    // record nothing. No newsletter or share sheet runs here: their static
    // calls then reach nobody, as on a device without them.
    c.createTrackingManager = [] { tracking::TrackingManager::getInstance(); };
    c.createRetentionManager = [] {};
    c.connectWebAPIs = [] { apis::QXGameDataAPI::useWebService(); };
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
    c.runReferral = [](const std::string&) {};
    c.referralDeviceId = []() -> std::string {
        auto referral = platform::runtime::ExtensionContext::create(kReferralExtension);
        if (!referral) return kNoReferralDeviceId;
        try {
            return referral->call("getDeviceID").toText();
        } catch (const std::exception&) {
            return kReferralFailedDeviceId;
        }
    };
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
