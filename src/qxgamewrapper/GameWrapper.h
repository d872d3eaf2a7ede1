#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL_rect.h>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Value.h"
#include "qxgamewrapper/Signaller.h"

namespace platform::runtime {
class Dynamic;
class Loader;
class Shape;
class Stage;
class TextField;
class Timer;
}  // namespace platform::runtime

namespace qxgamewrapper {

namespace urlHandlers {
class IURLHandler;
}

class ApiProxy;
class AppContext;
class AppController;
class LocalLoader;

// The host side of the module bridge: shows the publisher splash, loads one
// module at a time into a code domain of its own, completes the handshake
// with the module's game API class and unloads the module again. One for
// the whole run, owned by the app controller.
class GameWrapper {
public:
    using Value = platform::runtime::Value;
    using ValueArray = platform::runtime::ValueArray;

    static constexpr double SPLASH_DURATION = 3000;
    static constexpr const char* SPLASH_URL = "qxSplashAnim.dat";
    static constexpr const char* GAME_URL = "game.so";
    static constexpr const char* TAG = "GameWrapper::";
    static constexpr const char* API_CLASS = "com.tallowick.qxgameapi.QXGameAPI";

    // The module protocol's commands and container messages.
    static constexpr const char* GAME_READY = "qxGameReady";
    static constexpr const char* REQUEST_PAUSE_GAME = "qxRequestPauseGame";
    static constexpr const char* REQUEST_RESUME_GAME = "qxRequestResumeGame";
    static constexpr const char* REQUEST_SHOW_MORE_GAMES = "qxRequestShowMoreGames";
    static constexpr const char* REQUEST_QUIT_GAME = "qxRequestQuitGame";
    static constexpr const char* LOG = "qxLog";
    static constexpr const char* CHANGE_PROFILE = "qxChangeProfile";
    static constexpr const char* SET_FRAME_RATE = "qxSetFrameRate";
    static constexpr const char* SET_STAGE_QUALITY = "qxSetStageQuality";
    static constexpr const char* RECEIVE_STAT = "qxReceiveStat";
    static constexpr const char* SHOW_LEADERBOARD = "qxShowLeaderBoard";
    static constexpr const char* SHOW_AD = "qxShowAd";
    static constexpr const char* REMOVE_AD = "qxRemoveAd";
    static constexpr const char* SHOW_NEXT_AD = "qxShowNextAd";
    static constexpr const char* OPEN_APP_PURCHASE_PAGE = "openAppPurchasePage";
    static constexpr const char* CUSTOM_COMMAND = "customCommand";
    static constexpr const char* SET_PLATFORM = "qxSetPlatform";
    static constexpr const char* PROFILE_CHANGED = "qxProfileChanged";
    static constexpr const char* USER_PRESSED_BACK_BUTTON = "qxUserPressedBackButton";
    static constexpr const char* GAME_PAUSING = "qxwGamePausing";
    static constexpr const char* GAME_RESUMED = "qxwGameResumed";
    static constexpr const char* MORE_GAMES_SHOWING = "qxwMoreGamesShowing";
    static constexpr const char* MORE_GAMES_DISMISSED = "qxwMoreGamesDismissed";
    static constexpr const char* GAME_QUITTING = "qxwGameQuitting";

    // What the bridge reaches of the host services (the service table, the
    // host's reaction to commands, adverts, the in-game advert box). Each
    // may stay empty: modules then find no services, and commands reach
    // the controller alone.
    struct Services {
        // The object a module gets as its `wrapperAPI`.
        std::shared_ptr<platform::runtime::Dynamic> wrapperAPI;
        // The host's own reaction to a command, before the controller's.
        std::function<void(const std::string& command, const std::string& gameId, const ValueArray& args)>
            onCommand;
        // A full-screen advert at a location.
        std::function<void(const std::string& location)> showAdvertisement;
        // Shuts the in-game advert box down; false when there was none.
        std::function<bool()> shutdownInGameAd;
        // A package id the host treats as installed.
        std::function<void(const std::string& packageId)> addFakePackageId;
    };

    GameWrapper(platform::runtime::Stage* stage, SDL_Rect screenRect, std::shared_ptr<AppContext> context,
                AppController* appController, Services services = {});
    ~GameWrapper();
    GameWrapper(const GameWrapper&) = delete;
    GameWrapper& operator=(const GameWrapper&) = delete;

    // Shows the splash unless the context skips it, then loads and shows the
    // module at `gameURL` (a module file of the application folder).
    void loadGame(const std::string& gameURL);
    // A stage the host centres content on: 1024 wide and 580 to 600 high,
    // or 600 wide and 1004 to 1024 high.
    static bool standardStage(int width, int height);

    // A container message to the current module; nothing without one.
    void notifyGame(const std::string& message);
    // Makes `context` current and tells the module its platform; throws
    // "apiProxy is null" (after both) when no module has shaken hands.
    void sendPlatformToGame(std::shared_ptr<AppContext> context);
    // Takes the splash down and unloads the current module.
    void shutdownGame();

    // The command callback handed to modules: the host's reaction, then the
    // controller's through the signaller, inside the module's call.
    void onGameApiEvent(const std::string& command, const std::string& gameId, const ValueArray& args);

    // Developer messages (text, level: 0 normal, other levels stand out).
    std::function<void(const std::string& message, int level)> log;

    platform::runtime::Stage* stage() const { return stage_; }
    const SDL_Rect& screenRect() const { return screenRect_; }
    const std::shared_ptr<AppContext>& context() const { return context_; }
    AppController* appController() const { return appController_; }
    Signaller& signaller() { return signaller_; }
    Services& services() { return services_; }
    const std::string& gameURL() const { return gameURL_; }
    LocalLoader* gameLoader() const { return gameLoader_.get(); }
    ApiProxy* apiProxy() const { return apiProxy_.get(); }
    bool showingSplash() const { return showingSplash_; }
    bool splashComplete() const { return splashComplete_; }
    // The splash's colour rectangle and loader while the splash is up.
    platform::runtime::Shape* splashBg() const { return splashBg_.get(); }
    platform::runtime::Loader* splash() const { return splash_.get(); }
    // Finds the GPU display of the running module, or of a title that the
    // module started itself, and stores it on the host (none: cleared).
    void probeGpuDisplay();
    // What the player is told when a module cannot start; null otherwise.
    platform::runtime::TextField* loadErrorText() const { return loadError_.get(); }

private:
    void loadAndShowSplash();
    void onSplashLoaded();
    void onSplashFailed(const std::string& text);
    void onSplashComplete();
    void removeSplash();
    void startLoadGame();
    void loadAndShowGame(const std::string& gameURL);
    void placeLoader();
    void onGameLoaded();
    void onGameLoadFailed(const std::string& text, bool fetch);
    void onUncaughtError(const Value& error);
    void showLoadError(const std::string& reason);
    void removeLoadError();
    void setButtonSwitches();
    void reportLoadedStat();
    Value commandCallback();
    void debug(const std::string& line) const;
    void write(const std::string& line, int level = 0) const;

    platform::runtime::Stage* stage_;
    SDL_Rect screenRect_;
    std::shared_ptr<AppContext> context_;
    AppController* appController_;
    Services services_;
    std::shared_ptr<urlHandlers::IURLHandler> urlHandler_;
    Signaller signaller_;

    std::string gameURL_;
    std::shared_ptr<LocalLoader> gameLoader_;
    std::shared_ptr<ApiProxy> apiProxy_;
    platform::runtime::EventListener loadedListener_, loadFailedListener_, uncaughtListener_;
    uint64_t loadGeneration_ = 0;

    std::shared_ptr<platform::runtime::Loader> splash_;
    std::shared_ptr<platform::runtime::Shape> splashBg_;
    std::unique_ptr<platform::runtime::Timer> splashTimer_;
    bool showingSplash_ = false;
    bool splashComplete_ = false;

    std::shared_ptr<platform::runtime::TextField> loadError_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper
