#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Dynamic.h"
#include "qxgamewrapper/InGameAdBox.h"
#include "qxgamewrapper/InstalledPackages.h"

namespace platform::runtime {
class Clock;
class Stage;
}  // namespace platform::runtime

namespace qxgamewrapper {

class AppContext;
namespace urlHandlers {
class IURLHandler;
}
namespace gameservices {
class IGameServicesAPI;
}
namespace adservices {
class InGameAd;
}

// The host services a loaded module calls by name: the object the module
// bridge hands every module as its `wrapperAPI`. The service table and the
// bridge's own public operations (loadGame, shutdownGame, notifyGame,
// sendPlatformToGame) answer by name; any other name gives the module null.
//
// Each service is also a C++ operation for the host's own callers (the
// command dispatch, the app controllers, the overlays).
class WrapperAPI : public platform::runtime::DynamicObject {
public:
    using Value = platform::runtime::Value;
    using Log = std::function<void(const std::string& text, int level)>;

    // What the services reach of the module bridge and its controller.
    struct Bridge {
        platform::runtime::Stage* stage = nullptr;
        // The current store context (a later context change shows here).
        std::function<std::shared_ptr<AppContext>()> context;
        // The URL handler of the context at construction, kept for the run.
        std::shared_ptr<urlHandlers::IURLHandler> urlHandler;
        // The app controller's more-games page: category, page base address.
        std::function<void(const std::string& category, const std::string& baseURL)> showMoreGames;
        Log log;
        // The bridge's own operations, by name. A module holds no store
        // context, so by name the platform goes out for the current one.
        std::function<void(const std::string& gameURL)> loadGame;
        std::function<void()> shutdownGame;
        std::function<void(const std::string& message)> notifyGame;
        std::function<void()> sendPlatformToGame;
    };

    // `clock`: the runtime's clock since start.
    explicit WrapperAPI(const platform::runtime::Clock& clock);
    // The bridge these services serve, once it exists.
    void attach(Bridge bridge);

    // --- device and game services ---
    std::string getDeviceId();
    bool usingGameServices() const;
    std::string getGameServicesName() const;
    void displayScoreboard(const std::string& id);
    void hideScoreboard();
    void submitScore(const std::string& id, double score, const std::string& extra);
    void showAchievements();
    void grantAchievement(const std::string& id);
    bool hasAchievement(const std::string& id);

    // --- adverts ---
    void showAdvertisement(const std::string& location = "", const std::string& extra = "");

    // --- files, variables, packages ---
    std::string getFilePath(const std::string& name);
    Value getConfigVariable(const std::string& name);
    bool isPackageInstalled(const std::string& id);
    void addFakePackageId(const std::string& id);

    // --- sharing, notifications, states, store pages ---
    void shareImage(const Value& image, const std::string& title, const std::string& message);
    void shareText(const std::string& title, const std::string& message);
    void scheduleLocalNotification(double seconds, const std::string& title, const std::string& message);
    void reportGameState(const std::string& state);
    void onOpenAppPurchasePage(const std::string& packageName);
    void showMorePocketChangeGames();

    // --- currency ---
    void coinsInit(const std::string& appId, int64_t gameId);

    // The device store has synced, or gone offline.
    void onDSOReady();
    void onDSOFailed();

    // The game-services facade; host start-up installs the manager. The
    // advert managers are the host document's (QXGameWrapper).
    std::shared_ptr<gameservices::IGameServicesAPI> gameServicesAPI;

    // Makes the in-game advert box for the stage, the current store context
    // and a game id; the box itself belongs to the advertising services.
    std::function<std::shared_ptr<adservices::InGameAd>(platform::runtime::Stage*, std::shared_ptr<AppContext>,
                                                        const std::string& gameId)>
        inGameAdFactory;

    // Device components outside this system; each stays empty where the
    // device has none.
    // One more event for the rating prompt.
    std::function<void()> rateBoxEvent;
    // The Lootsie provider's award timer ("lts"): on or off.
    std::function<void(bool on)> lootsieTimer;
    // The device's local notifications: id, delay in seconds, title, message.
    std::function<void(int id, double seconds, const std::string& title, const std::string& message)>
        localNotification;

    // The in-game advert box and its throttle.
    InGameAdBox& inGameAd() { return inGameAd_; }
    // The device's installed packages; `checkForPackages` is set at deactivation.
    InstalledPackages& packages() { return packages_; }

    bool dsoReady = false;
    const std::string& coinsAppId() const { return _coinsAppId; }
    int64_t coinsGameId() const { return _coinsGameId; }

    // The rewards service's more-games site, the page base address of
    // `showMorePocketChangeGames`.
    static std::string rewardsMoreGamesSite();

private:
    bool onDesktop() const;
    void showTestMessage(const std::string& text);
    void log(const std::string& text, int level = 0) const;
    void openLink(const std::string& link);
    void registerServices();
    void registerBridgeOperations();

    Bridge bridge_;
    InGameAdBox inGameAd_;
    InstalledPackages packages_;
    std::string _coinsAppId;
    int64_t _coinsGameId = 0;
};

}  // namespace qxgamewrapper
