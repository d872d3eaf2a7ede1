#pragma once

#include <functional>
#include <memory>
#include <string>

#include <SDL_rect.h>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class KeyboardEvent;
class Sprite;
class Stage;
class TextField;
class Timer;
}  // namespace platform::runtime

namespace qxgamewrapper {

class AppContext;
class GameWrapper;
class HostServices;
class TestHarness;

namespace adservices {
class InGameAd;
}

// Between the application's life cycle and the module bridge: pause and
// resume messages on deactivation and activation, the device back key, the
// more-games page and the end of the application. Owns the one GameWrapper.
class AppController {
public:
    // The device back key's code.
    static constexpr uint32_t BACK_KEY = 0x01000016;
    static constexpr double RESUME_DELAY = 250;

    AppController(platform::runtime::Stage* stage, SDL_Rect screenRect, std::shared_ptr<AppContext> context);
    virtual ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    virtual void start() {}
    void loadGame(const std::string& gameURL);
    void notifyGame(const std::string& message);
    void pauseGame();
    void resumeGame();
    void quitGame();
    void quitApp();
    virtual void showMoreGames(const std::string& catName = "", const std::string& newBaseUrl = "");
    virtual void closeMoreGames();
    void test() {}

    GameWrapper& gameWrapper() { return *gameWrapper_; }
    HostServices& services() { return *services_; }
    const std::shared_ptr<AppContext>& context() const { return context_; }
    platform::runtime::Stage* stage() const { return stage_; }
    const SDL_Rect& screenRect() const { return screenRect_; }
    bool showingMoreGames() const { return showingMoreGames_; }
    bool isStageActive() const { return isStageActive_; }
    // The tap-to-resume overlay once made, and the more-games page while it shows.
    const std::shared_ptr<platform::runtime::Sprite>& resumeOverlaySprite() const { return resumeOverlaySprite_; }
    const std::shared_ptr<platform::runtime::Sprite>& moreGamesShim() const { return moreGamesShim_; }
    TestHarness* harness() const { return harness_.get(); }

    // Developer messages (text, level: 0 normal, other levels stand out).
    std::function<void(const std::string& message, int level)> log;

    // How the more-games page is made: the stage rectangle, the close
    // action, the context, the application id and the page's base address.
    // Empty: the page cannot be shown (no web view yet).
    using MoreGamesFactory = std::function<std::shared_ptr<platform::runtime::Sprite>(
        SDL_Rect rect, std::function<void()> close, std::shared_ptr<AppContext> context,
        const std::string& applicationId, const std::string& baseURL)>;
    MoreGamesFactory moreGamesFactory;
    // Opens the Huale network's own more-games page; throws when it cannot.
    // Empty: the network's SDK is not on this device.
    std::function<void()> hualeMoreGames;
    // The system's idle mode: true keeps the device awake.
    std::function<void(bool keepAwake)> setIdleMode;

protected:
    virtual void onMainKeyDown(platform::runtime::KeyboardEvent& event);
    void simulateBackButton();
    void onDeactivate();
    void onActivate();
    void activateGame();
    virtual void onGameQuit();
    virtual void onGameEvent(const std::string& command);
    void setNookContext();
    void setAmazonContext();
    void setDesktopContext();

    // An in-game advert box of the controller's own, for subclasses.
    std::shared_ptr<adservices::InGameAd> inGameAd;

private:
    void replaceContext(std::shared_ptr<AppContext> context);
    void createTapToResumeOverlay();
    void debug(const std::string& line) const;

    platform::runtime::Stage* stage_;
    SDL_Rect screenRect_;
    std::shared_ptr<AppContext> context_;
    std::unique_ptr<HostServices> services_;
    std::unique_ptr<GameWrapper> gameWrapper_;
    std::unique_ptr<TestHarness> harness_;
    std::shared_ptr<platform::runtime::Sprite> moreGamesShim_;
    bool showingMoreGames_ = false;
    bool isStageActive_ = true;
    std::shared_ptr<platform::runtime::Sprite> resumeOverlaySprite_;
    std::shared_ptr<platform::runtime::TextField> tMessage_;
    std::unique_ptr<platform::runtime::Timer> resumeTimer_;
    platform::runtime::EventListener activateListener_, deactivateListener_, keyListener_, resumeListener_;
};

}  // namespace qxgamewrapper
