#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL_rect.h>

#include "platform/runtime/Value.h"

namespace platform::runtime {
class Sprite;
class Stage;
}  // namespace platform::runtime

namespace qxgamewrapper {

class AppContext;
class AppController;
class IRatePrompt;

namespace adservices {
class IInterstitialAdManager;
class InGameAd;
class IRewardAdManager;
}  // namespace adservices
namespace gameservices {
class GameServicesManager;
struct GameServiceHost;
}  // namespace gameservices
namespace urlHandlers {
class IURLHandler;
class IWebViewReviews;
}  // namespace urlHandlers

// The services and device components that host start-up creates, each
// behind one function. `desktop()` gives what this desktop really has;
// where a service has no form here yet, or the device has no such
// component, its entry does what the device without it does. Tests replace
// entries to record the start-up's order and to script failures.
class HostComponents {
public:
    using Value = platform::runtime::Value;

    struct RatePrompt {
        std::string applicationId, title, message;
        std::vector<std::string> buttons;
        std::vector<double> numbers;
    };
    struct LocalNotification {
        int id = 0;
        double seconds = 0;
        std::string title, message, action;
        Value payload;
    };
    using AdManagers = std::pair<std::shared_ptr<adservices::IInterstitialAdManager>,
                                 std::shared_ptr<adservices::IRewardAdManager>>;
    using ControllerFactory = std::function<std::shared_ptr<AppController>(
        platform::runtime::Stage*, SDL_Rect, std::shared_ptr<AppContext>)>;

    // The player services made first: tracking, retention, sharing.
    std::function<void()> createTrackingManager, createRetentionManager, createSharingManager;
    // The publisher's web API clients (game data, currency), connected
    // before the game-data API is set up.
    std::function<void()> connectWebAPIs;
    // The two ad managers; `partner`: the partner pair ("ovk"). May throw.
    std::function<AdManagers(bool partner)> createAdManagers;
    // The adapter of one ad-network key; throws when it cannot start.
    std::function<void(const std::string& key)> createAdAdapter;

    // Device components of the delayed start-up.
    std::function<bool()> ratePromptSupported;
    // The prompt the interstitial mediation counts requests with; null: none.
    std::function<std::shared_ptr<IRatePrompt>(const RatePrompt&)> createRatePrompt;
    // The stage's orientation; none where the device cannot turn.
    std::function<std::optional<std::string>()> stageOrientation;
    std::function<void(const std::string&)> setStageOrientation;
    // Creates the local-notification component with the handler of its two
    // notices (type, title, message, payload); false: the device has none.
    std::function<bool(std::function<void(const std::string& type, const std::string& title,
                                          const std::string& message, const Value& payload)>)>
        createLocalNotifications;
    // Throws when it cannot schedule (also without the component).
    std::function<void(const LocalNotification&)> scheduleLocalNotification;
    // Install-referral reports and the referral's device id.
    std::function<void(const std::string& platformName)> runReferral;
    std::function<std::string()> referralDeviceId;
    // The system idle mode: true keeps the device awake.
    std::function<void(bool keepAwake)> setIdleMode;
    std::function<void()> createQuickLaunchManager;
    // The controller of the multi mode ("mod" "multi"); empty: none built.
    ControllerFactory createMultiAppController;
    // The more-games page over a stage rectangle: its close action, the
    // store context, the application id and the page's base address.
    std::function<std::shared_ptr<platform::runtime::Sprite>(SDL_Rect rect, std::function<void()> close,
                                                             std::shared_ptr<AppContext> context,
                                                             const std::string& applicationId,
                                                             const std::string& baseURL)>
        createMoreGamesPage;
    // The content updater of "dup": runs for the stage and a game name,
    // then calls its completion exactly once (done, failed or skipped).
    std::function<void(platform::runtime::Stage*, const std::string& gameName, std::function<void()> onComplete)>
        runContentUpdater;
    // The in-game advert box for the stage, the store context and a game id.
    std::function<std::shared_ptr<adservices::InGameAd>(platform::runtime::Stage*, std::shared_ptr<AppContext>,
                                                        const std::string& gameId)>
        createInGameAd;
    // A publisher's web page over a rectangle of the stage (the picker's
    // newsfeed), its other links handed to the URL handler.
    std::function<std::shared_ptr<urlHandlers::IWebViewReviews>(platform::runtime::Stage*, const SDL_Rect& rect,
                                                                const std::string& address,
                                                                std::shared_ptr<urlHandlers::IURLHandler> handler)>
        createWebView;
    std::function<bool()> soundEnhancementSupported;
    std::function<void()> createSoundEnhancement;
    // The game-service provider of one key ("lts", "sem", "goo", "agc") on
    // the host's stage and bridge, registered with the manager; may throw.
    std::function<void(const std::string& key, const gameservices::GameServiceHost& host,
                       gameservices::GameServicesManager& manager)>
        createGameServiceProvider;
    std::function<void()> createPushManager;
    // Starts the poll service of one channel with the setting "ctx" as it is
    // (none when absent); throws on a bad channel.
    std::function<void(const std::string& channel, const std::optional<std::string>& context)> startPollService;

    static HostComponents desktop();
};

}  // namespace qxgamewrapper
