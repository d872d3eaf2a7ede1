/*
 * Runs one level from loading to the hand-over to the next screen. Start begins the load in
 * loader_, attachHandlers routes touches, keys and frames to the methods here, and Kill takes the
 * level down again. Frame time goes on to clock_, zoom touches to zoom_, and misses, hints and the
 * win to the play mode in _HOClass. Mode, difficulty, score, music state and the player's record
 * are statics of other classes, so they outlast the level; onLevelComplete moves the counters on
 * and saveOnExit copies a running level into the record.
 */
#include "title/level/GameScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <pugixml.hpp>

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/assetPath.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/EnterFrameEvent.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Stage.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/tween/Animatable.h"
#include "platform/tween/DelayedCall.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/Game.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/LevelClock.h"
#include "title/match3/Match3MiniGame.h"
#include "title/menu/MainMenuScreen.h"
#include "title/modes/HOClass.h"
#include "title/modes/HOClassMemory.h"
#include "title/modes/HOClassMemoryFlash.h"
#include "title/modes/HOObjects.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ErrorNotice.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindow.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

namespace title {

namespace {

using platform::gpu2d::DisplayObject;
using platform::gpu2d::Image;
using platform::gpu2d::PixelMask;
using platform::gpu2d::Quad;
using platform::gpu2d::Sprite;
using platform::gpu2d::TouchPhase;

constexpr double kFrameRate = 60.0;

// Null passes through, so clearLevel can run on a level that never made some of its parts.
void removeAndDispose(const std::shared_ptr<DisplayObject>& object) {
    if (!object) return;
    object->removeFromParent(true);
}

// Empties the holder as well, so a later clearLevel skips it and the null tests in the handlers
// stay meaningful.
template <class T>
void drop(std::shared_ptr<T>& object) {
    removeAndDispose(object);
    object.reset();
}

}  // namespace

// Gives the three fields usable values before the first Start, which reads them again from the
// profile then selected.
GameScreen::GameScreen() {
    const TitleProfile& profile = TitleProfile::current();
    scenes = profile.sceneNames;
    TIMER_WIDTH = profile.timerWidth;
    HINT_HEIGHT = profile.hintHeight;
}

// The listeners and the penalty call below hold alive_ weakly and ask only whether it can still be
// locked, so they do nothing once the member is destroyed.
GameScreen::~GameScreen() { *alive_ = false; }

void GameScreen::Start() {
    const TitleProfile& profile = TitleProfile::current();
    scenes = profile.sceneNames;
    TIMER_WIDTH = profile.timerWidth;
    HINT_HEIGHT = profile.hintHeight;

    if (profile.reportsLevelSelectOnLevelStart) tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_LEVEL_SELECT);
    if (profile.hasLanguageXml) languageXML = TGlobalClass::LanguageXMLList;
    if (_global && _global->_stage) _global->_stage->setFrameRate(kFrameRate);

    Screen::Start();
    // Started last, so the load runs with this title's sizes, texts and frame rate already in
    // place.
    loader_.start();
}

void GameScreen::enqueueFile() { loader_.enqueueFile(); }

void GameScreen::initialize() { loader_.initialize(); }

std::vector<std::pair<std::string, std::string>> GameScreen::levelFiles() const { return loader_.levelFiles(); }

std::string GameScreen::loadingText() const { return loader_.loadingText(); }

void GameScreen::repairSavedArcadeLevel() { loader_.repairSavedArcadeLevel(); }







// Changes the tune only when the kind of music changes. MusicSlowPlaying records which kind is on,
// so a lively level after a lively one, or a calm one after a calm one, returns early and the tune
// plays on without a restart.
void GameScreen::startMusic() {
    const TitleProfile& profile = TitleProfile::current();
    const int32_t gameMode = TGlobalClass::gameMode;
    const bool lively = (gameMode == ConstClass::CLASSIC_MODE && bonusLevel) || gameMode == ConstClass::EXPRESS_MODE ||
                        gameMode == ConstClass::MEMORYFLASH_MODE || gameMode == ConstClass::SPECIAL_MODE;
    fenlow::SoundAsset* sound = _global ? _global->_soundAsset.get() : nullptr;
    if (lively) {
        if (!TGlobalClass::MusicSlowPlaying) return;
        TGlobalClass::MusicSlowPlaying = false;
        const std::string tune = profile.numberedTunes
                                     ? profile.livelyTune + std::to_string(TGlobalClass::RandomRange(1, 3))
                                     : profile.livelyTune;
        if (sound) sound->playMusic(tune);
        return;
    }
    if (TGlobalClass::MusicSlowPlaying) return;
    // Alternates between 0 and 1 at each switch to calm music. With numbered tunes and calmTune
    // "title", an index of 0 becomes 1 and plays "title2"; the next switch goes back to 0 and
    // plays "title1".
    TGlobalClass::MusicSlowIdx = (TGlobalClass::MusicSlowIdx + 1) % 2;
    const std::string tune =
        profile.numberedTunes ? profile.calmTune + std::to_string(TGlobalClass::MusicSlowIdx + 1) : profile.calmTune;
    if (sound) sound->playMusic(tune);
    TGlobalClass::MusicSlowPlaying = true;
}


// Returns the window of the first row that applies and has not been seen, or 0 for none. The order
// matters: a bonus level is also a classic level, so its row must come first. Once flag 3 is set,
// a bonus level falls through to the classic row and can still show that help if flag 0 is unset.
int32_t GameScreen::chooseHelp() const {
    const int32_t gameMode = TGlobalClass::gameMode;
    const int32_t hoMode = TGlobalClass::HOMode;
    struct Row {
        bool holds;
        int32_t flag;  // index into showHelp
        int32_t window;
    };
    // Stays 0 for an item mode without a classic help page. The classic row then returns 0, which
    // the caller reads as no help.
    int32_t classicHelp = 0;
    if (hoMode == ConstClass::PICTURE_MODE) classicHelp = TWindowState::CLASSIC_HELP;
    if (hoMode == ConstClass::SILHOUETTE_MODE) classicHelp = TWindowState::SILHOUETTE_HELP;
    if (hoMode == ConstClass::WORD_MODE) classicHelp = TWindowState::WORD_HELP;
    const Row rows[] = {
        {bonusLevel && gameMode == ConstClass::CLASSIC_MODE, 3, TWindowState::BONUS_HELP},
        {hoMode == ConstClass::WORDANAGRAM_MODE, 6, TWindowState::WORDANAGRAM_HELP},
        {gameMode == ConstClass::MEMORY_MODE, 1, TWindowState::MEMORY_HELP},
        {gameMode == ConstClass::SPECIAL_MODE, 2, TWindowState::SPECIAL_HELP},
        {gameMode == ConstClass::EXPRESS_MODE, 5, TWindowState::EXPRESS_HELP},
        {gameMode == ConstClass::CLASSIC_MODE, 0, classicHelp},
        {gameMode == ConstClass::MEMORYFLASH_MODE, 7, TWindowState::MEMORYFLASH_HELP},
    };
    for (const Row& row : rows) {
        // A missing list, or one too short for the flag, counts as not seen.
        const bool seen = showHelp && size_t(row.flag) < showHelp->size() && (*showHelp)[size_t(row.flag)];
        if (row.holds && !seen) return row.window;
    }
    return 0;
}

// Decides what the player sees first once the level stands. _HOClass must exist by now, because
// its item count is read without a test.
void GameScreen::openFirstWindow() {
    TWindowDisplay* windows = TGlobalClass::_windowDisplay.get();
    auto show = [windows](int32_t id) {
        if (windows) windows->showWindow(id);
    };
    auto startMemorize = [this, &show] {
        onMemorize = true;
        // Three seconds for each item: a list of 10 gives 30 seconds.
        memorizeDuration = 3.0 * TGlobalClass::maxItems;
        show(TWindowState::SETUP_MEMORY_ITEM);
    };
    const int32_t gameMode = TGlobalClass::gameMode;
    // An empty list can never be finished by finding items, so the level is reported complete at
    // once and no window opens.
    if (_HOClass->totalItems <= 0) {
        _HOClass->onLevelComplete();
        return;
    }
    // Outside arcade only a bonus level with time on its clock and memory mode open something
    // here; the other modes start straight into play.
    if (!TGlobalClass::arcadeMode) {
        if (gameMode == ConstClass::CLASSIC_MODE && gameDuration > 0) {
            if (bonusLevel) show(TWindowState::BONUS_LEVEL);
        } else if (gameMode == ConstClass::MEMORY_MODE) {
            startMemorize();
        }
        return;
    }
    // Levels 2 and 3 teach zoom and hint. They return before chooseHelp, so a mode's own help does
    // not open on them.
    if (currentLevelArcade == 2) {
        show(TWindowState::ZOOM_HELP);
        return;
    }
    if (currentLevelArcade == 3) {
        show(TWindowState::HINT_HELP);
        return;
    }
    const int32_t help = chooseHelp();
    // The same help is not opened twice running. For memory mode the memorize phase is then
    // started from here, since the help window that would come before it is left out.
    if (help != 0 && help == lastHelpShown) {
        if (help == TWindowState::MEMORY_HELP) startMemorize();
    } else if (help != 0) {
        show(help);
        // Nothing of the list to memorise shows behind the help.
        if (help == TWindowState::MEMORY_HELP)
            if (auto* memory = dynamic_cast<HOClassMemory*>(_HOClass.get())) memory->moveDisplayItems();
    }
    TSaveGame::currentPlayer.showHelp = showHelp;
}





void GameScreen::zoomEvent(platform::gpu2d::TouchEvent& event) { zoom_.zoomEvent(event); }


// Takes the built level apart and leaves each holder empty, so calling it again does no harm.
// Listeners, tween and penalty call go first, while the objects they refer to still exist.
void GameScreen::clearLevel() {
    detachHandlers();
    if (zoomContainer) zoomContainer->removeEventListener(platform::gpu2d::TouchEvent::kTouch, zoomListener_);
    zoomListener_.reset();
    if (memory2Tween) memory2Tween->kill();
    memory2Tween.reset();
    if (penaltyCall) penaltyCall->kill();
    penaltyCall.reset();
    for (auto& button : allButtonAr) removeAndDispose(button);
    allButtonAr.clear();
    hintGlass.reset();
    pauseBtnQuad.reset();
    soundBtnQuad.reset();
    drop(_background);
    drop(BG_UI);
    drop(UI);
    drop(bingkaiTimer);
    drop(hintFill);
    drop(hintPixelMask);
    hintMask.reset();
    drop(hintText);
    drop(timerFill);
    drop(timerGlass);
    timerMask.reset();
    drop(timerPixelMask);
    drop(muteIcon);
    drop(penaltyQuad);
    drop(penaltyText);
    drop(whiteQuad);
    drop(startText);
    drop(cheatQuad);
    // The mode is killed while zoomContainer is still in place; the container is dropped only
    // afterwards.
    if (_HOClass) {
        _HOClass->Kill();
        _HOClass.reset();
    }
    drop(zoomContainer);
    errorNotice_.reset();
    // Only this screen's references go here, after the pictures that were on display. The asset
    // store is dealt with in Kill, once this method has returned.
    selectedDuzoAtlas.reset();
    selectedDuzoAtlasSht.reset();
    selectedDuzoItemData.reset();
    selectedDuzoBitmap.reset();
    gameAtlas.reset();
}

void GameScreen::Kill() {
    const TitleProfile& profile = TitleProfile::current();
    // A title that keeps its per-screen store disposes the level's atlases
    // itself; they leave the store too, so it holds no disposed atlas.
    const std::vector<std::string> atlases = std::exchange(builtAtlases_, {});

    fenlow::assetPath::reset();
    // A load still running must not build its level after this.
    loader_.abandon();
    // Stopped in mid-load: abandoning the load is all that is done. Windows, scores, adverts and
    // the asset store are left as they are.
    if (onLoadProgress) {
        onLoadProgress = false;
        return;
    }
    // Must be read before clearLevel, which empties zoomContainer. It keeps the shared score,
    // advert and window teardown from running for a level that was never built.
    const bool built = zoomContainer != nullptr;
    clearLevel();
    if (built) {
        ScoreManager::Kill();
        AdsClass::kill();
    }
    if (built && TGlobalClass::_windowDisplay) {
        TGlobalClass::_windowDisplay->hideAllWindow(fenlow::Global::GAMESCREEN_ID);
        if (_global) TGlobalClass::_windowDisplay->Kill(uint32_t(_global->currentSceneID));
    }
    if (_global && _global->assetManager) {
        if (profile.screenAssetsOnly) {
            // Only the atlases this level listed are removed, each with its pixel data, so the
            // rest of the store stays loaded. Titles in the other branch purge the whole store,
            // even when no level was built.
            if (built)
                for (const std::string& name : atlases) {
                    _global->assetManager->removeTextureAtlas(name, true);
                    _global->assetManager->removePixels(name);
                }
        } else {
            _global->assetManager->purge();
        }
    }
    // From here on winLevel and saveOnExit refuse to act, until a new level is ready.
    ready = false;
}

// touchBackground adds the current miss only after this call, so the test sees the misses before
// it. With allowedMissClick at 2 and a count from 0, the fourth miss sees 3 and is penalised. The
// count is then reset to 0 and raised to 1 by that same miss, so the next penalty comes three
// misses later.
void GameScreen::onMissClick() {
    if (!_HOClass) return;
    _HOClass->soundDadar = 0;
    if (_HOClass->missClickCount <= _HOClass->allowedMissClick) return;
    _HOClass->missClickCount = 0;
    // Survival costs 3 seconds at any difficulty. Normal costs 3 and challenge 4, each two less in
    // a bonus level. Other difficulties keep 0 and show no penalty, though the count has been
    // reset all the same.
    int32_t seconds = 0;
    if (TGlobalClass::gameMode == ConstClass::SURVIVAL_MODE)
        seconds = 3;
    else if (TGlobalClass::gameDifficulty == ConstClass::NORMAL_DIFFICULTY)
        seconds = bonusLevel ? 1 : 3;
    else if (TGlobalClass::gameDifficulty == ConstClass::CHALLENGE_DIFFICULTY)
        seconds = bonusLevel ? 2 : 4;
    if (seconds > 0) showPenalty(seconds);
}

void GameScreen::showPenalty(int32_t seconds) {
    if (!penaltyQuad || !penaltyText) return;
    penaltyQuad->setVisible(true);
    penaltyText->setVisible(true);
    // A new penalty replaces the running one instead of adding to it: 3 seconds begun 2 seconds
    // into an earlier penalty end 5 seconds after the first started. Left alive, the old call
    // would hide the cover too early.
    if (penaltyCall) penaltyCall->kill();
    penaltyCall.reset();
    if (!_global || !_global->_gpuDisplay) return;
    std::weak_ptr<bool> alive = alive_;
    penaltyCall = _global->_gpuDisplay->juggler().delayCall(
        [this, alive] {
            if (!alive.lock()) return;
            if (penaltyQuad) penaltyQuad->setVisible(false);
            if (penaltyText) penaltyText->setVisible(false);
            // The call has run, so its handle is let go and a later penalty or clearLevel has
            // nothing to kill.
            penaltyCall.reset();
        },
        double(seconds));
}

// Spends the hint and restarts its timer from 0. askHint refuses until hasHint is set again.
void GameScreen::useHint() {
    hasHint = false;
    hintTimer = 0;
    if (hintText) hintText->setVisible(false);
}

// The level's clocks and play mode stop on `paused`.
void GameScreen::pauseGame() {
    paused = true;
    // The tween is stopped beside the flag, so resumeGame has to undo both.
    if (memory2Tween) memory2Tween->pause();
}

void GameScreen::resumeGame() {
    paused = false;
    if (memory2Tween) memory2Tween->resume();
}

// Empty because the work of a frame is done in onUpdate, which receives the passed time.
void GameScreen::Update() {}

// --- handlers -------------------------------------------------------------------

void GameScreen::attachHandlers() {
    // Makes a second call harmless. Without it the listeners stored below would be overwritten
    // while still registered, and could no longer be removed.
    detachHandlers();
    std::weak_ptr<bool> alive = alive_;
    // Turns a member function into a listener that first checks that the screen still exists and
    // then passes on touch events only.
    auto touchHandler = [this, alive](void (GameScreen::*handler)(platform::gpu2d::TouchEvent&)) {
        return platform::runtime::EventListener([this, alive, handler](platform::runtime::Event& e) {
            if (!alive.lock()) return;
            if (auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&e)) (this->*handler)(*touch);
        });
    };
    backgroundListener_ = touchHandler(&GameScreen::touchBackground);
    buttonListener_ = touchHandler(&GameScreen::touchButton);
    cheatListener_ = touchHandler(&GameScreen::touchCheat);
    promptListener_ = touchHandler(&GameScreen::bonusTouch);
    if (_background) _background->addEventListener(platform::gpu2d::TouchEvent::kTouch, backgroundListener_);
    // One listener serves all the buttons; touchButton tells them apart by the name of the event's
    // current target.
    for (auto& button : allButtonAr) button->addEventListener(platform::gpu2d::TouchEvent::kTouch, buttonListener_);
    if (cheatQuad) cheatQuad->addEventListener(platform::gpu2d::TouchEvent::kTouch, cheatListener_);
    if (startText) startText->addEventListener(platform::gpu2d::TouchEvent::kTouch, promptListener_);

    keyListener_ = platform::runtime::EventListener([this, alive](platform::runtime::Event& e) {
        if (alive.lock()) onKeyPressed(e);
    });
    // The stage and the frame layer are remembered as they are now, so detachHandlers removes the
    // listeners from the same objects even if _global has changed since. The stage is held weakly
    // and may be gone by then.
    keyStage_.reset();
    if (_global && _global->_gpuDisplay) keyStage_ = _global->_gpuDisplay->stage().weak_from_this();
    if (auto stage = keyStage_.lock()) stage->addEventListener(platform::runtime::events::kKeyDown, keyListener_);

    frameListener_ = platform::runtime::EventListener([this, alive](platform::runtime::Event& e) {
        if (alive.lock()) onUpdate(e);
    });
    frameLayer_ = _global ? _global->_gameS : nullptr;
    if (frameLayer_) frameLayer_->addEventListener(platform::runtime::events::kEnterFrame, frameListener_);
}

// Has to run before the display objects are dropped, since it needs them to take the listeners
// off. Every listener is tested first, so it may be called with nothing attached.
void GameScreen::detachHandlers() {
    if (_background && backgroundListener_)
        _background->removeEventListener(platform::gpu2d::TouchEvent::kTouch, backgroundListener_);
    if (buttonListener_)
        for (auto& button : allButtonAr) button->removeEventListener(platform::gpu2d::TouchEvent::kTouch, buttonListener_);
    if (cheatQuad && cheatListener_) cheatQuad->removeEventListener(platform::gpu2d::TouchEvent::kTouch, cheatListener_);
    if (startText && promptListener_)
        startText->removeEventListener(platform::gpu2d::TouchEvent::kTouch, promptListener_);
    if (auto stage = keyStage_.lock(); stage && keyListener_)
        stage->removeEventListener(platform::runtime::events::kKeyDown, keyListener_);
    if (frameLayer_ && frameListener_)
        frameLayer_->removeEventListener(platform::runtime::events::kEnterFrame, frameListener_);
    keyStage_.reset();
    frameLayer_.reset();
    backgroundListener_.reset();
    buttonListener_.reset();
    cheatListener_.reset();
    promptListener_.reset();
    keyListener_.reset();
    frameListener_.reset();
}

// --- the frame handler ---------------------------------------------------------------

bool GameScreen::windowOpen() const {
    // A window counts as open while the black screen behind the windows is visible.
    const TWindowDisplay* windows = TGlobalClass::_windowDisplay.get();
    return windows && windows->_blackScreen && windows->_blackScreen->visible();
}

void GameScreen::openWindow(int32_t id) {
    if (TGlobalClass::_windowDisplay) TGlobalClass::_windowDisplay->showWindow(id);
}

void GameScreen::playSound(const std::string& name) const {
    if (_global && _global->_soundAsset) _global->_soundAsset->playSFX(name);
}

void GameScreen::onUpdate(platform::runtime::Event& event) {
    // Only the display engine's frame event carries the step.
    auto* frame = dynamic_cast<platform::gpu2d::EnterFrameEvent*>(&event);
    if (!frame) return;
    clock_.step(frame->passedTime());
}

// --- touches and keys ------------------------------------------------------------------

void GameScreen::touchBackground(platform::gpu2d::TouchEvent& event) {
    if (!_background || !_HOClass || !event.getTouch(_background.get(), TouchPhase::ended)) return;
    // A tap is no miss when the list is already complete or when the finger was dragging. The
    // start prompt, tested next, also keeps taps from counting until it has been dismissed.
    if (_HOClass->itemFoundCount >= _HOClass->maxItems || touchDragged) return;
    if (startText && startText->visible()) return;
    playSound("wrong_click");
    onMissClick();
    ++_HOClass->missClickCount;
}

void GameScreen::touchButton(platform::gpu2d::TouchEvent& event) {
    auto* target = dynamic_cast<DisplayObject*>(event.currentTarget());
    if (!target || !event.getTouch(target, TouchPhase::began)) return;
    const std::string& name = target->name();
    if (name == std::to_string(HINTBUTTON_ID)) {
        // Last step of a hidden win sequence kept in cheatTouchCount: three taps on cheatQuad (0
        // to 3), mute twice (-1, -2), two more taps on cheatQuad (-3, -4), then the hint button.
        // Any other use of the hint button, and any use of pause, sets the count back to 0.
        if (cheatTouchCount == -4) {
            cheatTouchCount = 0;
            winLevel();
            return;
        }
        cheatTouchCount = 0;
        askHint();
    } else if (name == std::to_string(PAUSEBUTTON_ID)) {
        openWindow(TWindowState::PAUSE_GAME);
        cheatTouchCount = 0;
    } else if (name == std::to_string(MUTEBUTTON_ID)) {
        if (_global) {
            _global->Mute(!_global->Mute());
            if (muteIcon) muteIcon->setVisible(_global->Mute());
        }
        // Mute advances the sequence only from 3 and from -1. A third press in a row finds -2 and
        // drops the count to 0. The two presses needed leave the sound as it was.
        if (cheatTouchCount == 3)
            cheatTouchCount = -1;
        else if (cheatTouchCount == -1)
            cheatTouchCount = -2;
        else
            cheatTouchCount = 0;
    }
}

void GameScreen::touchCheat(platform::gpu2d::TouchEvent& event) {
    if (!cheatQuad || !event.getTouch(cheatQuad.get(), TouchPhase::began)) return;
    switch (cheatTouchCount) {
    case 0:
    case 1:
    case 2:
        ++cheatTouchCount;
        break;
    // Further taps stay at 3, so tapping cheatQuad more than three times does not spoil the
    // sequence.
    case 3:
        break;
    case -2:
        cheatTouchCount = -3;
        break;
    case -3:
        cheatTouchCount = -4;
        break;
    default:  // -1, -4
        // A tap out of turn counts as the first of a new attempt, hence 1 and not 0.
        cheatTouchCount = 1;
        break;
    }
}

void GameScreen::bonusTouch(platform::gpu2d::TouchEvent& event) {
    if (!startText || !startText->visible() || !event.getTouch(startText.get(), TouchPhase::began)) return;
    // Hiding the prompt also lets touchBackground count misses again. In memory-flash mode the
    // found counter takes over from it before the flash begins.
    startText->setVisible(false);
    if (auto* flash = dynamic_cast<HOClassMemoryFlash*>(_HOClass.get()); flash && flash->itemsFoundText)
        flash->itemsFoundText->setVisible(true);
    bonusFlash();
}

void GameScreen::bonusFlash() { HOClassMemoryFlash::bonusFlash(); }

void GameScreen::onKeyPressed(platform::runtime::Event& event) {
    auto* key = dynamic_cast<platform::runtime::KeyboardEvent*>(&event);
    // Key code 27 is Escape.
    if (!key || key->keyCode != 27) return;
    // Presses add up with no time limit between them. The count returns to 0 only when a press
    // brings it to 3 or more on a ready level.
    ++escPressed;
    // Counted and fired under an open window too; winLevel refuses a level
    // already won.
    if (escPressed >= 3 && ready) {
        escPressed = 0;
        winLevel();
    }
}

// Asks the mode to reveal an item, but leaves hasHint set; it is useHint that spends the hint. In
// a bonus level the request is ignored while an item is still moving.
void GameScreen::askHint() {
    if (!_HOClass) return;
    if (bonusLevel && _HOClass->itemTweening) return;
    if (_HOClass->itemFoundCount >= MAX_ITEMS) return;
    if (!hasHint) return;
    _HOClass->revealItem();
}

void GameScreen::winLevel() {
    // A level already won is never routed a second time.
    if (!_HOClass || !ready || _HOClass->totalItems <= 0) return;
    // Zero marks the level as won before the mode is told, so a second call, even one made from
    // inside onLevelComplete, stops at the test above.
    _HOClass->totalItems = 0;
    _HOClass->onLevelComplete();
}

// --- level end --------------------------------------------------------------------------

void GameScreen::onLevelComplete() {
    const TitleProfile& profile = TitleProfile::current();
    if (profile.reportsLevelEndOnNext) tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_LEVEL_END);
    // Counted in every mode, though only the survival branch below reads it.
    ++currentLevelSurvival;
    TPlayer& player = TSaveGame::currentPlayer;
    const int32_t gameMode = TGlobalClass::gameMode;
    const bool arcade = TGlobalClass::arcadeMode;
    // Classic play above casual alternates normal and bonus levels. The first win turns bonusLevel
    // on and keeps selectedDuzo, so the bonus is played on the same scene; the second turns it off
    // and moves to the next scene. Casual never toggles and advances every time.
    if (!arcade && gameMode == ConstClass::CLASSIC_MODE &&
        TGlobalClass::gameDifficulty != ConstClass::CASUAL_DIFFICULTY)
        bonusLevel = !bonusLevel;
    else if (!arcade && gameMode == ConstClass::MEMORY_MODE)
        player.scoreMemory = ScoreManager::totalScore;
    else if (!arcade && gameMode == ConstClass::MEMORYFLASH_MODE)
        player.scoreMemoryFlash = ScoreManager::totalScore;
    else if (arcade)
        player.scoreArcade = ScoreManager::totalScore;
    if (!bonusLevel) ++selectedDuzo;

    // Survival replaces the next scene with a random one. selectedDuzo has just been raised, so
    // selectedDuzo - 1 is the scene just played: after scene 2 of 5 it reads 3, and draws from 0
    // to 4 repeat until the result is not 2.
    if (gameMode == ConstClass::SURVIVAL_MODE) {
        const int32_t n = int32_t(fenlow::assetPath::imageAr.size());
        int32_t drawn = 0;
        // With one scene or none there is nothing else to draw.
        if (n >= 2) {
            do drawn = TGlobalClass::RandomRange(0, n - 1);
            while (drawn == selectedDuzo - 1);
        }
        selectedDuzo = drawn;
        // Compared after the increment above, so the unlock comes as the counter goes from 7 to 8.
        // The player's flag keeps it from being announced again.
        if (currentLevelSurvival == 8 && !player.memoryFlashUnlock) {
            TGlobalClass::memoryFlashJustUnlocked = true;
            player.memoryFlashUnlock = true;
        }
    }

    if (!_global || !_global->_game) return;
    // Every fifth arcade level leads to the match-3 screen: 4, 9, 14 and so on. Without that
    // screen, play goes on with the game screen.
    if (arcade && currentLevelArcade % 5 == 4 && _global->_match3Screen)
        _global->_game->fadeToScreen(_global->_match3Screen.get());
    else if (_global->gameScreen)
        _global->_game->fadeToScreen(_global->gameScreen.get());
}

void GameScreen::setBonusScore() {
    const int32_t gameMode = TGlobalClass::gameMode;
    if (gameMode == ConstClass::EXPRESS_MODE || gameMode == ConstClass::MATCH3_MODE || TGlobalClass::relaxModeOn)
        return;
    // Twenty points for each second in gameDuration, rounded down: 45.58 seconds give 911. One
    // second or less gives nothing. Express, match-3 and relaxed play have returned above, with
    // the score unchanged and nothing saved.
    bonusScore = gameDuration > 1 ? int32_t(std::floor(gameDuration * 20)) : 0;
    ScoreManager::totalScore = ScoreManager::sum(ScoreManager::totalScore, bonusScore);
    ScoreManager::updatingScore = true;
    TSaveGame::save();
}

void GameScreen::saveOnExit() {
    // Before the level is ready its fields do not describe a game in progress, so the stored one
    // is left alone.
    if (!ready) return;
    // A level that failed to load has no running game to store.
    if (!_HOClass) return;
    TPlayer& player = TSaveGame::currentPlayer;
    const int32_t gameMode = TGlobalClass::gameMode;
    const HOClass& mode = *_HOClass;
    // Arcade has fields of its own, whatever the mode of its current level, so a stored arcade run
    // and a stored classic or survival run do not overwrite each other.
    if (TGlobalClass::arcadeMode) {
        player.currentLevelArcade = currentLevelArcade;
        player.bonusLevelArcade = bonusLevel;
        player.itemFoundArArcade = mode.itemFoundAr;
        player.listedItemArArcade = mode.listedItemAr;
        player.selectedDuzoArcade = selectedDuzo;
        // Memory levels within arcade leave the stored clock, hint timer and score as they were;
        // onLevelComplete stores the arcade score when a level is finished.
        if (gameMode != ConstClass::MEMORY_MODE && gameMode != ConstClass::MEMORYFLASH_MODE) {
            player.gameDurationArcade = gameDuration;
            player.hintTimerArcade = hintTimer;
            player.scoreArcade = ScoreManager::totalScore;
        }
    } else if (gameMode == ConstClass::CLASSIC_MODE) {
        player.gameDurationClassic = gameDuration;
        player.gameDifficultyClassic = TGlobalClass::gameDifficulty;
        player.hintTimerClassic = hintTimer;
        player.HOModeClassic = TGlobalClass::HOMode;
        player.scoreClassic = ScoreManager::totalScore;
        player.selectedDuzoClassic = selectedDuzo;
        player.itemFoundArClassic = mode.itemFoundAr;
        player.listedItemArClassic = mode.listedItemAr;
        player.unusedItemArClassic = TGlobalClass::unusedItemArClassic;
        player.bonusLevelClassic = bonusLevel;
    } else if (gameMode == ConstClass::MEMORY_MODE) {
        // No found items, clock or score are stored for memory play. Its score goes into the
        // record in onLevelComplete.
        player.gameDifficultyMemory = TGlobalClass::gameDifficulty;
        player.HOModeMemory = TGlobalClass::HOMode;
        player.selectedDuzoMemory = selectedDuzo;
    } else if (gameMode == ConstClass::SURVIVAL_MODE) {
        player.gameDurationSurvival = gameDuration;
        player.hintTimerSurvival = hintTimer;
        player.HOModeSurvival = TGlobalClass::HOMode;
        player.scoreSurvival = ScoreManager::totalScore;
        player.selectedDuzoSurvival = selectedDuzo;
        player.itemFoundArSurvival = mode.itemFoundAr;
        player.listedItemArSurvival = mode.listedItemAr;
        player.currentLevelSurvival = currentLevelSurvival;
        // The pool of unused items is stored with the level number, so a resumed survival run goes
        // on drawing from what was left.
        player.unusedItemAr = TGlobalClass::unusedItemAr;
    } else if (gameMode == ConstClass::MEMORYFLASH_MODE) {
        player.selectedDuzoMemoryFlash = selectedDuzo;
        player.gameDifficultyMemoryFlash = TGlobalClass::gameDifficulty;
    }
    if (TGlobalClass::arcadeMode) {
        // The limits are exclusive: level 51 is the first to unlock classic and level 76 the first
        // to unlock memory. Each just-unlocked flag is raised once, because the player's own flag
        // then blocks the test.
        if (currentLevelArcade > 50 && !player.classicUnlock) {
            TGlobalClass::classicJustUnlocked = true;
            player.classicUnlock = true;
        }
        if (currentLevelArcade > 75 && !player.memoryUnlock) {
            TGlobalClass::memoryJustUnlocked = true;
            player.memoryUnlock = true;
        }
    }
    // Copied in every mode, so an unlock raised here or in onLevelComplete reaches the save below
    // along with the game.
    player.classicJustUnlocked = TGlobalClass::classicJustUnlocked;
    player.memoryJustUnlocked = TGlobalClass::memoryJustUnlocked;
    player.survivalJustUnlocked = TGlobalClass::survivalJustUnlocked;
    player.memoryFlashJustUnlocked = TGlobalClass::memoryFlashJustUnlocked;
    TSaveGame::save();
}

void GameScreen::setLevelList(std::shared_ptr<pugi::xml_document> list) { arcadeXML = std::move(list); }

void GameScreen::showMuteIcon(bool muted) {
    if (muteIcon) muteIcon->setVisible(muted);
}

void GameScreen::showMemoryList(bool show) {
    // The cast gives null for modes without a memory list, and the call then does nothing.
    if (auto* memory = dynamic_cast<HOClassMemory*>(_HOClass.get())) memory->setMemoryList(show);
}

void GameScreen::beginMemorize(double seconds) {
    // Same state as openFirstWindow sets up for memory mode, but with the caller's own time and
    // without opening a window.
    onMemorize = true;
    memorizeDuration = seconds;
}

// Just below zero: the count-down reads as over on the next frame.
void GameScreen::endMemorize() {
    memorizeDuration = -0.5;
    onMemorize = false;
}

}  // namespace title
