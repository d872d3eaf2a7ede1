/*
 * Builds the root of the title, drives the current screen once per frame and fades between
 * screens. construct lays out the game layer, an optional debug layer and the black cover with its
 * text; onAddedToStage then starts the current screen and hooks up the frame, key and deactivation
 * events. fadeToScreen only records the target, and enter_frame does the work over many frames: it
 * darkens, swaps the screens, waits for the new one to be ready and brightens again. Deactivation
 * saves and stops the game, and activation undoes the stop.
 */
#include "title/core/Game.h"

#include <algorithm>

#include <pugixml.hpp>

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/gameEngine.h"
#include "fenlow/screen/Screen.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextField.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Tween.h"
#include "title/ads/AdsClass.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TProductCheck.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/save/TSaveGame.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

namespace title {

namespace {

using platform::runtime::Event;
using platform::runtime::EventListener;
namespace events = platform::runtime::events;

constexpr const char* kDefaultLoadingText = "Now Loading...";
constexpr float kCanvasWidth = 600.f;
constexpr float kCanvasHeight = 1024.f;
constexpr double kBlackScreenHold = 2.0;
constexpr double kBlackScreenFade = 0.5;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

std::string replaceLineBreakEscapes(std::string text) {
    // Searching on from at + 1 skips the break just written. The four characters a, backslash, n,
    // b become three: a, a line break, b.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

// A window counts as open while the dim layer behind it is visible; without a window layer the
// answer is false.
bool windowOpen() {
    auto& windows = TGlobalClass::_windowDisplay;
    return windows && windows->_blackScreen && windows->_blackScreen->visible();
}

// Also false when the window layer or its label does not exist yet, which is not the same as a
// hidden label.
bool soundLabelHidden() {
    auto& windows = TGlobalClass::_windowDisplay;
    return windows && windows->soundText && !windows->soundText->visible();
}

}  // namespace

// Construction is a separate step because construct calls shared_from_this, which works only once
// a shared_ptr owns the object.
std::shared_ptr<Game> Game::create() {
    auto game = std::make_shared<Game>();
    game->construct();
    return game;
}

Game::Game() = default;

// The stage may be gone by now (the end of the process): only drop the
// handlers' code, keep away from the stage.
Game::~Game() {
    for (EventListener* l : {&addedListener_, &frameListener_, &keyListener_, &deactivateListener_, &activateListener_})
        l->reset();
}

void Game::construct() {
    _global = &fenlow::Global::getInstance();
    const TitleProfile& profile = TitleProfile::current();

    _global->registerBitmapFont("Mulan25", "mulan 25");

    addedListener_ = EventListener([this](Event&) { onAddedToStage(); });
    addEventListener(events::kAddedToStage, addedListener_);

    TGlobalClass::productCheck = std::make_shared<TProductCheck>();
    TGlobalClass::productCheck->loadAndCheck();

    TSaveGame::init();
    TSaveGame::loadAll();
    // lastPlayer counts from 1 and 0 means none, while loadPlayer takes an index from 0: a
    // lastPlayer of 1 loads player 0. It is read after loadAll.
    if (TSaveGame::lastPlayer > 0) TSaveGame::loadPlayer(TSaveGame::lastPlayer - 1);

    // Only starts loads; its objects join the game layer once they have ended.
    TGlobalClass::_windowDisplay = std::make_shared<TWindowDisplay>();

    _container = std::make_shared<platform::gpu2d::Sprite>();
    _global->_game = std::static_pointer_cast<Game>(shared_from_this());
    _global->_gameS = _container;
    addChild(_container);
    // A window load that ended inside its constructor (embedded assets) made
    // its dim layer before this layer existed.
    if (auto& dim = TGlobalClass::_windowDisplay->_blackScreen; dim && !dim->parent()) _container->addChild(dim);

    if (profile.hasDebugLayer) {
        _global->_gameD = std::make_shared<platform::gpu2d::Sprite>();
        addChild(_global->_gameD);
    }

    // The outline faces are served by the platform's own font files.

    _loading = std::make_shared<platform::gpu2d::Quad>(kCanvasWidth, kCanvasHeight, 0x000000);
    _loading->setName("_loading");
    _loading->setAlpha(0.f);
    _loading->setVisible(false);
    _loading2 = std::make_shared<platform::gpu2d::TextField>(580.f, 100.f, kDefaultLoadingText,
                                                             profile.loadingTextFont, 24.f, 0xFFFFFF);
    _loading2->setName("_loading2");
    _loading2->setX(0.f);
    _loading2->setY(920.f);
    _loading2->setHAlign(platform::gpu2d::HAlign::right);
    _loading2->setTouchable(false);
    _loading2->setAlpha(0.f);
    // The cover and its text are added after the game and debug layers, so they come last among
    // the root's children.
    addChild(_loading);
    addChild(_loading2);

    if (Settings::isOn(Settings::showStats) && _global->_gpuDisplay) _global->_gpuDisplay->setShowStats(true);

    pauseGame = false;
}

void Game::onAddedToStage() {
    // Takes itself off so that a later return to the stage does not start the screen or add the
    // listeners again.
    removeEventListener(events::kAddedToStage, addedListener_);
    platform::runtime::Stage* stage = _global->_stage;
    if (stage) {
        if (!deactivateListener_) deactivateListener_ = EventListener([this](Event&) { onDeactivateHandler(); });
        if (Settings::isOn(Settings::handleDeactivate))
            stage->addEventListener(events::kDeactivate, deactivateListener_);
        else
            stage->removeEventListener(events::kDeactivate, deactivateListener_);
        keyListener_ = EventListener([this](Event& e) { onExit(e); });
        stage->addEventListener(events::kKeyDown, keyListener_);
    }
    // The screen starts before the frame listener is added, so its first Update from enter_frame
    // comes after Start.
    if (fenlow::screen::Screen* current = fenlow::gameEngine::getInstance()._currentScreen) current->Start();
    if (stage) {
        frameListener_ = EventListener([this](Event&) { enter_frame(); });
        stage->addEventListener(events::kEnterFrame, frameListener_);
    }
}

// Keeps the fade position as a whole number and derives timeRatio from it, so the end tests are
// exact; adding 0.1 ten times in a double does not give exactly 1.
void Game::setRatioTenths(int tenths) {
    ratioTenths_ = tenths;
    timeRatio = tenths / 10.0;
}

void Game::enter_frame() {
    if (pauseGame) return;
    fenlow::gameEngine& engine = fenlow::gameEngine::getInstance();
    // The screen is updated before the fade checks, so it keeps running during a fade and while
    // hostPaused holds the fade still.
    if (engine._currentScreen) engine._currentScreen->Update();
    if (!_global->_onFade || _global->hostPaused) return;

    if (_onFadeOutAc) {
        setRatioTenths(ratioTenths_ - 1);
        // From 10 the count falls by one a frame and reaches -1 on the 11th, so a frame at 0,
        // fully covered, has already been set before the old screen is killed.
        if (ratioTenths_ < 0) {
            if (engine._currentScreen) engine._currentScreen->Kill();
            // Freed memory goes back at once here; nothing to collect.
            engine._currentScreen = engine._nextScreen;
            _onFadeOutAc = false;
            if (engine._currentScreen) engine._currentScreen->Start();
        }
    } else if (engine._currentScreen && engine._currentScreen->ready) {
        // Until the new screen is ready the count stays at -1 and the cover stays opaque; from
        // then on it takes 12 frames to reach 11 and end the fade.
        setRatioTenths(ratioTenths_ + 1);
        if (ratioTenths_ > 10) {
            _global->_onFade = false;
            _loading->setVisible(false);
            setLoadingText();
        }
    }

    // The count runs from -1 to 11, so timeRatio goes slightly past both ends and is clamped. At 7
    // tenths the cover has alpha 0.3, and a target music volume of 0.5 plays at 0.35.
    const double ratio = clamp01(timeRatio);
    if (!_global->Mute() && _global->_soundAsset) {
        _global->_soundAsset->SetSFXVolume(tSfxVolume * ratio);
        _global->_soundAsset->SetMusicVolume(tMusicVolume * ratio);
    }
    const float cover = float(clamp01(1.0 - timeRatio));
    _loading->setAlpha(cover);
    _loading2->setAlpha(cover);
}

void Game::fadeToScreen(fenlow::screen::Screen* screen, double musicVolume, double sfxVolume) {
    // While a lost context is being handled, a running fade is given up so that this one can
    // replace it instead of being ignored.
    if (TitleProfile::current().handlesLostContext && _global->_isHandlingLostContext) _global->_onFade = false;
    if (_global->_onFade) return;
    _global->_onFade = true;
    fenlow::gameEngine::getInstance()._nextScreen = screen;
    tMusicVolume = musicVolume;
    tSfxVolume = sfxVolume;
    setRatioTenths(10);
    _onFadeOutAc = true;
    _loading->setVisible(true);
    // The black screen of a lost context hides the text; a fade shows it again.
    _loading2->setVisible(true);
    // A test still pending could otherwise show an advert or review request during the change of
    // screens.
    AdsClass::forceCancel();
}

void Game::setLoadingText(const std::string& text) {
    if (!_loading2) return;
    const TitleProfile& profile = TitleProfile::current();
    if (text.empty()) {
        std::string shown = kDefaultLoadingText;
        // The now_loading element replaces the built-in text whenever it exists; if it holds no
        // text, pugixml returns an empty string and that is shown.
        if (profile.hasLanguageXml && TGlobalClass::LanguageXMLList) {
            pugi::xml_node entry = TGlobalClass::LanguageXMLList->document_element().child("now_loading");
            if (entry) shown = entry.text().get();
        }
        _loading2->setText(shown);
        return;
    }
    _loading2->setText(profile.lineBreakEscapes ? replaceLineBreakEscapes(text) : text);
}

void Game::reCreate() {
    if (!_loading2) return;
    _loading2->setText("");
    _loading2->setText(kDefaultLoadingText);
}

void Game::tweenBlackScreen() {
    _loading->setVisible(true);
    _loading->setAlpha(1.f);
    _loading2->setVisible(true);
    _loading2->setAlpha(1.f);
    if (!_global->_gpuDisplay) return;
    platform::tween::Juggler& juggler = _global->_gpuDisplay->juggler();
    // A second call during the hold or the fade starts over: the running tween and the waiting
    // call are both removed, so neither uncovers the canvas early.
    juggler.killTweensOf(_loading);
    if (blackScreenCall_) juggler.remove(blackScreenCall_);
    blackScreenCall_ = juggler.delayCall([this] { tweenDelay(); }, kBlackScreenHold);
}

// Runs after the 2 second hold and fades the cover for half a second, so the canvas is clear about
// 2.5 seconds after tweenBlackScreen. The text stays at full strength until the tween completes.
void Game::tweenDelay() {
    blackScreenCall_.reset();
    if (!_global->_gpuDisplay) return;
    auto tween = _global->_gpuDisplay->juggler().tween(_loading, kBlackScreenFade);
    tween->animate("alpha", 0.01);
    tween->onComplete = [this] {
        _loading->setAlpha(0.f);
        _loading->setVisible(false);
        _loading2->setVisible(false);
    };
}

void Game::onDeactivateHandler() {
    platform::runtime::Stage* stage = _global->_stage;
    // The activation listener is attached only here, so onActivateHandler runs only after a
    // deactivation. It is created once and reused, which lets the later removal match it.
    if (!activateListener_) activateListener_ = EventListener([this](Event&) { onActivateHandler(); });
    if (stage) stage->addEventListener(events::kActivate, activateListener_);
    if (_global->_soundAsset) {
        _global->_soundAsset->PauseMusic();
        _global->_soundAsset->PauseSFX();
    }
    GameScreen* level = _global->gameScreen.get();
    if (_global->currentSceneID == fenlow::Global::GAMESCREEN_ID && level && level->ready) {
        // The level is paused before it is saved, and the pause window is shown only if no other
        // window is open.
        level->pauseGame();
        if (TGlobalClass::_windowDisplay && !windowOpen())
            TGlobalClass::_windowDisplay->showWindow(TWindowState::PAUSE_GAME);
        level->saveOnExit();
    }
    Match3MiniGame* match3 = _global->_match3Screen.get();
    if (_global->currentSceneID == fenlow::Global::MATCH3SCREEN_ID && match3 && match3->ready) match3->saveGame();
    if (_global->_gpuDisplay) _global->_gpuDisplay->stop();
    // From now on enter_frame returns at once, so neither screen updates nor fades advance until
    // activation.
    pauseGame = true;
}

void Game::onActivateHandler() {
    if (_global->_soundAsset) _global->_soundAsset->ResumeMusic();
    // Removed here because the next deactivation adds it again.
    if (_global->_stage) _global->_stage->removeEventListener(events::kActivate, activateListener_);
    GameScreen* level = _global->gameScreen.get();
    const bool onLevel = _global->currentSceneID == fenlow::Global::GAMESCREEN_ID && level;
    bool resume = false;
    // With resumeNeedsReadyLevel a level that is ready resumes if the sound label is hidden or it
    // is in its memorise phase; other titles look at the label alone. With the label visible and
    // onMemorize true, only the first kind resumes.
    if (TitleProfile::current().resumeNeedsReadyLevel)
        resume = onLevel && level->ready && (soundLabelHidden() || level->onMemorize);
    else
        resume = onLevel && soundLabelHidden();
    if (resume) level->resumeGame();
    if (_global->_gpuDisplay) _global->_gpuDisplay->start();
    pauseGame = false;
}

void Game::onExit(Event& event) {
    // Keys are ignored during a fade, so no screen gets one while it is being swapped.
    if (_global->_onFade) return;
    auto* key = dynamic_cast<platform::runtime::KeyboardEvent*>(&event);
    if (!key) return;
    // Cancels the platform's own handling of the back key; the key still goes to the current
    // screen, which decides what it does.
    if (key->keyCode == platform::runtime::kKeyBack) event.preventDefault();
    if (fenlow::screen::Screen* current = fenlow::gameEngine::getInstance()._currentScreen)
        current->OnKeyDown(int32_t(key->keyCode));
}

// These listeners capture this and sit on the runtime stage, outside the root's own display tree,
// so they need removing one by one. Those that were never created are skipped.
void Game::detachNativeListeners() {
    if (!_global || !_global->_stage) return;
    platform::runtime::Stage* stage = _global->_stage;
    if (frameListener_) stage->removeEventListener(events::kEnterFrame, frameListener_);
    if (keyListener_) stage->removeEventListener(events::kKeyDown, keyListener_);
    if (deactivateListener_) stage->removeEventListener(events::kDeactivate, deactivateListener_);
    if (activateListener_) stage->removeEventListener(events::kActivate, activateListener_);
}

void Game::dispose() {
    // Comes before the base class disposes the display objects, so no stage event reaches the
    // handlers afterwards.
    detachNativeListeners();
    Sprite::dispose();
}

}  // namespace title
