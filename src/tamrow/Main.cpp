/*
 * Brings a title up on the stage, passes the host's pause, resume and quit on to it, and tears it
 * down. Being added to the stage triggers init(), which reads the settings and either calls
 * StartGame() at once or hides the document and polls each frame until QXGameLib reports the host
 * ready. StartGame() fills the title global and the engine that the later handlers work on, so
 * _global stays null until then and the hooks check for it. Quitting and destruction both finish
 * in endTitle(), which clears _global so that the teardown runs once.
 */
#include "tamrow/Main.h"

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/gameEngine.h"
#include "fenlow/screen/Screen.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextField.h"
#include "platform/runtime/Stage.h"
#include "tamrow/QXGameLib.h"
#include "title/core/Game.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

namespace tamrow {

namespace {

using platform::runtime::Event;
using platform::runtime::EventListener;
namespace events = platform::runtime::events;

constexpr float kCanvasWidth = 600.f;
constexpr float kCanvasHeight = 1024.f;
constexpr int kLargestStandardSide = 1024;

// Not owned: the constructor sets it and the destructor clears it.
Main* gCurrent = nullptr;

bool windowOpen() {
    auto& windows = title::TGlobalClass::_windowDisplay;
    return windows && windows->_blackScreen && windows->_blackScreen->visible();
}

// Differs from a plain "not visible": with no window display or no label the answer is false, so a
// missing label never counts as hidden.
bool soundLabelHidden() {
    auto& windows = title::TGlobalClass::_windowDisplay;
    return windows && windows->soundText && !windows->soundText->visible();
}

// A disposed engine may still be held by the global, so a non-null pointer alone is not enough
// before a call on it.
bool engineRuns(const fenlow::Global* global) {
    return global && global->_gpuDisplay && !global->_gpuDisplay->isDisposed();
}

}  // namespace

Main::Main() {
    gCurrent = this;
    using platform::runtime::Value;
    method("TransferQXSettings", [this](const std::vector<Value>& a) {
        // Arguments left out count as false: a call with just one true gives (true, false, false).
        auto arg = [&a](size_t i) { return i < a.size() ? a[i].toBool() : false; };
        TransferQXSettings(arg(0), arg(1), arg(2));
        return Value();
    });
    // The event argument the host may pass along is ignored.
    method("onGamePausing", [this](const std::vector<Value>&) { onGamePausing(); return Value(); });
    method("onGameResumed", [this](const std::vector<Value>&) { onGameResumed(); return Value(); });
    method("onGameQuitting", [this](const std::vector<Value>&) { onGameQuitting(); return Value(); });
    addedListener_ = EventListener([this](Event&) { init(); });
    addEventListener(events::kAddedToStage, addedListener_);
}

Main::~Main() {
    // A newer document may already have taken the slot; destroying the older one must not clear
    // it.
    if (gCurrent == this) gCurrent = nullptr;
    // Unloaded without being told to quit: the loader lets go of the
    // document before it closes the module, so the title still ends here.
    if (_global) endTitle();
    // Needed when the title never reached StartGame(): endTitle() is skipped then, yet init() may
    // have put this listener on the stage. After endTitle() it does nothing, as the stage pointer
    // is already null.
    dropRightClicks();
    for (EventListener* l : {&addedListener_, &resizeListener_, &contextListener_, &hostReadyListener_,
                             &rightClickListener_})
        l->reset();
}

Main* Main::current() { return gCurrent; }

void Main::init() {
    // Returns without setting started_ when there is no stage, so a later added event can still
    // start the title.
    if (started_) return;
    platform::runtime::Stage* nativeStage = stage();
    if (!nativeStage) return;
    started_ = true;
    removeEventListener(events::kAddedToStage, addedListener_);
    nativeStage->setScaleMode(platform::runtime::Stage::ScaleMode::NoScale);
    nativeStage->setAlign(platform::runtime::Stage::Align::TopLeft);

    // Has to come before the reads of textureSize, the asset switches and the publisher mode
    // below.
    title::Settings::initSetting();

    const std::string& size = title::Settings::textureSize;
    if (size == "hd") {
        hd = true;
    } else if (size == "all") {
        // Only "all" measures the device, along the side the title's profile picks. A side of 1024
        // still gets standard textures, 1025 gets hd.
        const int measured = title::TitleProfile::current().textureRuleByWidth ? nativeStage->stageWidth()
                                                                               : nativeStage->stageHeight();
        hd = measured > kLargestStandardSide;
    } else {
        hd = false;
    }

    embed = title::Settings::isOn(title::Settings::embedAssets);
    encrypt = title::Settings::isOn(title::Settings::encryptAssets);
    showStat = title::Settings::isOn(title::Settings::showStats);

    if (title::TitleProfile::current().takesRightClicks) {
        rightClickListener_ = EventListener([](Event&) {});  // doNothing
        rightClickStage_ = nativeStage;
        nativeStage->addEventListener(events::kRightClick, rightClickListener_);
    }

    QXGameLib::Publisher = title::Settings::publisherMode();
    const int32_t mode = QXGameLib::Publisher;
    // Modes 1 to 3 have a host; modes 0 and 4 skip this block and start the game straight away.
    if (mode >= QXGameLib::PUBLISHER_QXFHOUSE && mode <= QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS) {
        // Must run before launcherRoute(), whose answer depends on what GetMain finds around this
        // document. It also needs shared_from_this(), which cannot work in the constructor, so it
        // waits until init().
        if (title::TGlobalClass::IsDadarGame) QXGameLib::GetMain(shared_from_this());
        if (!QXGameLib::launcherRoute()) {
            // Loaded by the host itself: hidden until the handshake is done.
            QXGameLib::InitLib(nativeStage, title::Settings::packageName);
            setVisible(false);
            hostReadyListener_ = EventListener([this](Event&) { waitForHost(); });
            // Polling a flag also covers a host that answers while InitLib is still running,
            // before this listener exists.
            addEventListener(events::kEnterFrame, hostReadyListener_);
            return;
        }
    }
    StartGame();
}

void Main::waitForHost() {
    if (!QXGameLib::GameIsReady) return;
    // Taken off first, so later frames cannot start the game a second time.
    removeEventListener(events::kEnterFrame, hostReadyListener_);
    setVisible(true);
    StartGame();
}

void Main::StartGame() {
    platform::runtime::Stage* nativeStage = stage();
    _global = &fenlow::Global::getInstance();
    // The texture and asset choices made in init() go in before the engine that will create the
    // game exists.
    _global->init(hd, embed, encrypt);
    _global->_stage = nativeStage;

    auto engine = std::make_shared<platform::gpu2d::Engine>(
        [] { return title::Game::create(); }, nativeStage,
        platform::gpu2d::Rectangle{0.f, 0.f, kCanvasWidth, kCanvasHeight});
    engine->setMultitouchEnabled(true);
    engine->setHandleLostContext(true);
    // Stored before start(), so code run by the start can already reach the engine through the
    // global.
    _global->_gpuDisplay = engine;
    engine->start();

    resizeListener_ = EventListener([this](Event&) { resizeStage(); });
    nativeStage->addEventListener(events::kResize, resizeListener_);
    // Sets the first viewport without waiting for a resize event. On an 800 by 1280 stage it
    // becomes 800 by 1280, while the canvas handed to the engine stays 600 by 1024.
    resizeStage();

    if (title::TitleProfile::current().handlesLostContext) {
        contextListener_ = EventListener([this](Event&) { onContextCreated(); });
        engine->addEventListener(platform::gpu2d::Engine::kContext3DCreate, contextListener_);
    }
    engine->setShowStats(showStat);
}

void Main::resizeStage() {
    platform::runtime::Stage* nativeStage = stage();
    if (!nativeStage || !engineRuns(_global)) return;
    _global->_gpuDisplay->setViewport(
        {0.f, 0.f, float(nativeStage->stageWidth()), float(nativeStage->stageHeight())});
}

void Main::TransferQXSettings(bool leaderboard, bool moreGames, bool quit) {
    title::TGlobalClass::EnableLeaderboardBtn = leaderboard;
    title::TGlobalClass::EnableMoregamesBtn = moreGames;
    title::TGlobalClass::EnableQuitBtn = quit;
}

void Main::onGamePausing() { pauseTitle(_global, true); }

void Main::onGameResumed() { resumeTitle(_global, true); }

// Silences and saves first and stops the engine last. Callers pass stopEngine as false to leave
// the engine running while the title is paused.
void Main::pauseTitle(fenlow::Global* global, bool stopEngine) {
    if (!global) return;
    global->SetMute(true, false);
    global->hostPaused = true;
    if (global->_soundAsset) {
        global->_soundAsset->PauseMusic();
        global->_soundAsset->PauseSFX();
    }
    title::GameScreen* level = global->gameScreen.get();
    // A level that is still loading, or is not the current scene, is neither paused nor saved.
    if (global->currentSceneID == fenlow::Global::GAMESCREEN_ID && level && level->ready) {
        level->pauseGame();
        // With a black screen already showing, the pause window is not put on top of the window
        // the player has open.
        if (title::TGlobalClass::_windowDisplay && !windowOpen())
            title::TGlobalClass::_windowDisplay->showWindow(title::TWindowState::PAUSE_GAME);
        level->saveOnExit();
    }
    title::Match3MiniGame* match3 = global->_match3Screen.get();
    if (global->currentSceneID == fenlow::Global::MATCH3SCREEN_ID && match3 && match3->ready) match3->saveGame();
    if (stopEngine && engineRuns(global)) global->_gpuDisplay->stop();
}

// Undoes pauseTitle, but the level itself may stay paused: its resume depends on the title's
// profile and on what is on screen.
void Main::resumeTitle(fenlow::Global* global, bool startEngine) {
    if (!global) return;
    // While Mute() reads true, the pause's silence is not lifted.
    if (!global->Mute()) global->SetMute(false, false);
    global->hostPaused = false;
    if (global->_soundAsset) global->_soundAsset->ResumeMusic();
    title::GameScreen* level = global->gameScreen.get();
    const bool onLevel = level && global->currentSceneID == fenlow::Global::GAMESCREEN_ID;
    bool resume = false;
    // Two rules by profile. The first needs a ready level and either a hidden sound label or
    // onMemorize, so a visible label with onMemorize false keeps the level paused. The second only
    // asks that no window's black screen is visible.
    if (title::TitleProfile::current().resumeNeedsReadyLevel)
        resume = onLevel && level->ready && (soundLabelHidden() || level->onMemorize);
    else
        resume = onLevel && !windowOpen();
    if (resume) level->resumeGame();
    if (startEngine && engineRuns(global)) global->_gpuDisplay->start();
}

void Main::onGameQuitting() {
    // A second quit, or one before StartGame(), ends here.
    if (!_global) return;
    _global->SetMute(true, false);
    // Disposing the engine disposes the root, which takes its frame handler
    // off the stage: nothing of the title runs afterwards.
    if (_global->_gpuDisplay) _global->_gpuDisplay->dispose();
    endTitle();
}

void Main::dropRightClicks() {
    if (rightClickStage_) rightClickStage_->removeEventListener(events::kRightClick, rightClickListener_);
    rightClickStage_ = nullptr;
}

// Callers check _global first, as it is used here without a test. The stage listener goes while
// the global can still name its stage.
void Main::endTitle() {
    dropRightClicks();
    if (_global->_stage && resizeListener_) _global->_stage->removeEventListener(events::kResize, resizeListener_);
    // The asset loads still queued call back into this module: they end
    // with the title global, while the module's code is still mapped.
    _global = nullptr;
    fenlow::Global::destroyInstance();
}

void Main::onContextCreated() {
    fenlow::screen::Screen* current = fenlow::gameEngine::getInstance()._currentScreen;
    // The black-screen tween is only for a ready screen on the level scene; the rebuild below runs
    // on other scenes too, as long as a game exists.
    if (current && current->ready && _global->currentSceneID == fenlow::Global::GAMESCREEN_ID && _global->_game)
        _global->_game->tweenBlackScreen();
    if (!_global->_game) return;
    _global->_game->reCreate();
    // Comes after reCreate(), so the delayed calls start once the rebuild has been requested.
    _global->startDelayedCall();
}

}  // namespace tamrow
