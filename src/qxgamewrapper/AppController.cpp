/*
 * Connects the stage, the game module and the more-games screen, and decides which message the
 * module hears and when. Activation, deactivation and key events arrive through stage listeners,
 * the module's own commands through the wrapper's signaller, and the answers go out through
 * notifyGame. isStageActive_ keeps pauses and resumes in turn, and showingMoreGames_ decides who
 * gets the back key first.
 */
#include "qxgamewrapper/AppController.h"

#include <stdexcept>

#include "platform/runtime/Application.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/ApiProxy.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/TestHarness.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/adservices/InGameAd.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/tracking/TrackingEvents.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "wintermoss/core/InlineCommand.h"

namespace qxgamewrapper {

using namespace platform::runtime;
using tracking::TrackingManager;

AppController::AppController(Stage* stage, SDL_Rect screenRect, std::shared_ptr<AppContext> context)
    : stage_(stage), screenRect_(screenRect), context_(std::move(context)) {
    log = [](const std::string& message, int) { Trace::write(message); };
    // MainLoop::current() is used without a test, so a loop must exist before the controller is
    // made. The services come before the wrapper, whose constructor takes their bridge, and are
    // attached once the wrapper exists.
    services_ = std::make_unique<HostServices>(
        MainLoop::current()->clock(),
        [this](const std::string& category, const std::string& baseURL) { showMoreGames(category, baseURL); });
    gameWrapper_ = std::make_unique<GameWrapper>(stage_, screenRect_, context_, this, services_->forBridge());
    services_->attach(*gameWrapper_);
    gameWrapper_->signaller().bind([this](const std::string& command) { onGameEvent(command); });

    if (context_ && context_->testing) {
        harness_ = std::make_unique<TestHarness>();
        harness_->createConsole({std::make_shared<wintermoss::core::InlineCommand>(
            "Simulate Back Button", [this](const std::vector<Value>&) { simulateBackButton(); })});
        // Both log functions keep a plain pointer to the console. It stays valid while the wrapper
        // is torn down, because the destructor resets the wrapper in its body and harness_ goes
        // after that.
        TestHarness* console = harness_.get();
        log = [console](const std::string& message, int level) { console->log(message, level); };
        gameWrapper_->log = log;
    }

    isStageActive_ = true;
    activateListener_ = EventListener([this](Event&) { onActivate(); });
    deactivateListener_ = EventListener([this](Event&) { onDeactivate(); });
    keyListener_ = EventListener([this](Event& e) {
        if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) onMainKeyDown(*key);
    });
    if (stage_) {
        stage_->addEventListener(events::kActivate, activateListener_);
        stage_->addEventListener(events::kDeactivate, deactivateListener_);
        stage_->addEventListener(events::kKeyDown, keyListener_);
    }
}

AppController::~AppController() {
    if (stage_) {
        stage_->removeEventListener(events::kActivate, activateListener_);
        stage_->removeEventListener(events::kDeactivate, deactivateListener_);
        stage_->removeEventListener(events::kKeyDown, keyListener_);
    }
    // The timer's callback and the overlay's click listener use this object, so the timer is
    // stopped and the sprites leave the display list, where a parent could keep them alive. The
    // wrapper then goes before the services it was built on.
    if (resumeTimer_) resumeTimer_->stop();
    if (resumeOverlaySprite_ && resumeOverlaySprite_->parent())
        resumeOverlaySprite_->parent()->removeChild(resumeOverlaySprite_);
    if (moreGamesShim_ && moreGamesShim_->parent()) moreGamesShim_->parent()->removeChild(moreGamesShim_);
    gameWrapper_.reset();
    services_.reset();
}

void AppController::loadGame(const std::string& gameURL) { gameWrapper_->loadGame(gameURL); }

void AppController::notifyGame(const std::string& message) { gameWrapper_->notifyGame(message); }

void AppController::pauseGame() {
    TrackingManager::trackCustomEvent(tracking::TrackingEvents::gameDeactivate());
    services_->api().packages().checkForPackages = true;
    notifyGame(GameWrapper::GAME_PAUSING);
}

void AppController::resumeGame() {
    // The hook is optional. The resumes sent by onActivate's timer and by activateGame do not pass
    // through this method, so they leave the idle mode alone.
    if (setIdleMode) setIdleMode(true);
    notifyGame(GameWrapper::GAME_RESUMED);
}

void AppController::quitGame() {
    debug("quitGame");
    gameWrapper_->shutdownGame();
}

void AppController::quitApp() {
    // Sent before endSession so that the event still falls within the session.
    TrackingManager::trackCustomEvent(tracking::TrackingEvents::gameQuit());
    TrackingManager::endSession();
    if (auto* app = Application::instance()) app->quit(0);
}

// --- life cycle ---

void AppController::onDeactivate() {
    // A repeated deactivation with no activation in between sends no second pause.
    if (isStageActive_) {
        log("sending pause command to game", 0);
        pauseGame();
    }
    isStageActive_ = false;
    // A resume still waiting goes on: the module hears it after this pause.
}

void AppController::onActivate() {
    if (isStageActive_) return;  // the activation at launch
    QXGameWrapper* host = QXGameWrapper::instance;
    if (host && host->orientationSupported()) {
        const std::string now = host->stageOrientation();
        debug("On resume.  Stage Orientation:" + now);
        if (now != host->initialOrientation) {
            debug("Setting Orientation to Deafult:" + host->initialOrientation);
            host->setStageOrientation(host->initialOrientation);
        }
    }
    // A missing "stg" counts as different from "noScaleForced", so with wrapperTapToResume set the
    // overlay is shown then too. No resume is sent from here; it waits for the tap that calls
    // activateGame.
    if (context_ && context_->wrapperTapToResume && ALSettings::getSetting("stg") != std::optional<std::string>("noScaleForced")) {
        log("showing 'tap to resume' overlay", 0);
        if (!resumeOverlaySprite_) createTapToResumeOverlay();
        if (stage_) stage_->addChild(resumeOverlaySprite_);
    } else {
        debug("sending resume commmand to game");
        // Timer and listener are made once and reused; adding a listener on each return would send
        // several resumes. reset() before start() lets the one-shot timer run again.
        if (!resumeTimer_) {
            resumeTimer_ = std::make_unique<Timer>(RESUME_DELAY, 1);
            resumeListener_ = EventListener([this](Event&) {
                notifyGame(GameWrapper::GAME_RESUMED);
                overlays::OverlayManager::onActivate();
            });
            resumeTimer_->addEventListener(events::kTimerComplete, resumeListener_);
        }
        resumeTimer_->reset();
        resumeTimer_->start();
    }
    isStageActive_ = true;
}

void AppController::createTapToResumeOverlay() {
    // The size is fixed when the overlay is first built. In landscape the text box lands at x =
    // (1024 - 150) / 2 = 437 and y = 600 / 2 - 10 = 290, in portrait at 225 and 502.
    const bool landscape = QXGameWrapper::ORIENTATION == "landscape";
    const float w = landscape ? 1024 : 600, h = landscape ? 600 : 1024;
    resumeOverlaySprite_ = std::make_shared<Sprite>();
    resumeOverlaySprite_->setName("tapToResume");
    resumeOverlaySprite_->graphics().beginFill(0xFFFFFF, 0.9f);
    resumeOverlaySprite_->graphics().drawRect(0, 0, w, h);
    resumeOverlaySprite_->graphics().endFill();
    tMessage_ = std::make_shared<TextField>();
    TextFormat format;
    format.font = "Arial";
    format.size = 18;
    format.align = TextFormat::Align::Center;
    tMessage_->setDefaultTextFormat(format);
    tMessage_->setSelectable(false);
    tMessage_->setBoxSize(150, 30);
    tMessage_->setText("Tap to resume");
    tMessage_->setX((w - 150) / 2);
    tMessage_->setY(h / 2 - 10);
    resumeOverlaySprite_->addChild(tMessage_);
    resumeOverlaySprite_->addEventListener(MouseEvent::kClick, EventListener([this](Event&) { activateGame(); }));
}

void AppController::activateGame() {
    log("sending resume commmand to game", 0);
    if (resumeOverlaySprite_ && resumeOverlaySprite_->parent())
        resumeOverlaySprite_->parent()->removeChild(resumeOverlaySprite_);
    notifyGame(GameWrapper::GAME_RESUMED);
}

// --- back key ---

void AppController::onMainKeyDown(KeyboardEvent& event) {
    if (event.keyCode != BACK_KEY) return;
    debug("Back Button Pressed:" + std::to_string(event.keyCode));
    // An open more-games screen takes the key before the module is asked, so back closes that
    // screen and goes no further.
    if (showingMoreGames_) {
        closeMoreGames();
        event.preventDefault();
        event.stopImmediatePropagation();
        return;
    }
    ApiProxy* proxy = gameWrapper_->apiProxy();
    const Value handles = proxy && proxy->apiClass() ? proxy->apiClass()->get("gameHandlesBackButton") : Value();
    if (!handles.isBool()) return;  // no module: the system's own back behaviour
    debug("API has game handles back button variable");
    if (handles.toBool(false)) {
        debug("its set to true.  We tell the game back was pressed and stop propigation.");
        notifyGame(GameWrapper::USER_PRESSED_BACK_BUTTON);
        event.preventDefault();
        event.stopImmediatePropagation();
    } else {
        debug("Game is not handling handling back button events.");
        // The event itself is left alone here, so the system's default for the key still follows.
        if (setIdleMode) setIdleMode(false);
    }
}

void AppController::simulateBackButton() {
    log("Simulating Device Back Button.  Your game must set a flag in the API in order to get this event.", 0);
    // The event is handed straight to the handler, so it takes the same decisions as a real key
    // without passing through the stage.
    KeyboardEvent event(KeyboardEvent::kKeyDown, BACK_KEY);
    onMainKeyDown(event);
}

// --- more games ---

void AppController::showMoreGames(const std::string& /*catName*/, const std::string& newBaseUrl) {
    if (ALSettings::isPresent("hua")) {
        try {
            // A missing hook throws so that it shares the fallback with a hook that fails. When
            // the hook succeeds, the method returns before showingMoreGames_ is set: the back key
            // then finds no screen to close, and the module gets no showing message.
            if (!hualeMoreGames) throw std::runtime_error("the Huale network is not on this device");
            hualeMoreGames();
            return;
        } catch (const std::exception&) {
            debug("Hua not active.  Showing regular more games.");
        }
    }
    // The flag and the message do not depend on a screen being created; without a factory or a
    // stage, the back key still ends this state through closeMoreGames.
    showingMoreGames_ = true;
    if (moreGamesFactory && stage_) {
        const SDL_Rect rect{int(stage_->x()), int(stage_->y()), stage_->stageWidth(), stage_->stageHeight()};
        moreGamesShim_ = moreGamesFactory(rect, [this] { closeMoreGames(); }, context_, ALSettings::applicationId,
                                          newBaseUrl);
        if (moreGamesShim_) stage_->addChild(moreGamesShim_);
    }
    notifyGame(GameWrapper::MORE_GAMES_SHOWING);
    services_->api().reportGameState("more_games");
}

void AppController::closeMoreGames() {
    showingMoreGames_ = false;
    if (moreGamesShim_ && moreGamesShim_->parent()) moreGamesShim_->parent()->removeChild(moreGamesShim_);
    moreGamesShim_.reset();
    notifyGame(GameWrapper::MORE_GAMES_DISMISSED);
    services_->api().reportGameState("main_menu");
}

// --- module commands ---

void AppController::onGameQuit() { quitGame(); }

void AppController::onGameEvent(const std::string& command) {
    // Other commands are ignored here. A quit request shuts down the module through quitGame and
    // leaves the application running; ending that is the work of quitApp.
    if (command == GameWrapper::REQUEST_SHOW_MORE_GAMES) showMoreGames();
    else if (command == GameWrapper::REQUEST_QUIT_GAME) onGameQuit();
}

// --- store contexts ---

void AppController::setNookContext() { replaceContext(AppContext::nookContext()); }
void AppController::setAmazonContext() { replaceContext(AppContext::amazonContext()); }
void AppController::setDesktopContext() { replaceContext(AppContext::desktopContext()); }

void AppController::replaceContext(std::shared_ptr<AppContext> context) {
    // The controller's pointer and the shared static change together so that both name the same
    // store. The test console is built in the constructor alone, so switching to or from the
    // desktop context here neither adds nor removes it.
    context_ = context;
    QXGameWrapper::ctx = context;
    try {
        gameWrapper_->sendPlatformToGame(context);
    } catch (const std::exception& e) {
        debug(e.what());  // no module to tell
    }
}

void AppController::debug(const std::string& line) const { HostDebug::textDebug(line); }

}  // namespace qxgamewrapper
