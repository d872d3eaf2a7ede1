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
#include "platform/runtime/Trace.h"
#include "platform/tween/Animatable.h"
#include "platform/tween/DelayedCall.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/Game.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/LevelClock.h"
#include "title/level/LevelFileList.h"
#include "title/level/LevelList.h"
#include "title/match3/Match3MiniGame.h"
#include "title/menu/MainMenuScreen.h"
#include "title/modes/HOClass.h"
#include "title/modes/HOClassClassic.h"
#include "title/modes/HOClassDebug.h"
#include "title/modes/HOClassExpress.h"
#include "title/modes/HOClassMemory.h"
#include "title/modes/HOClassMemoryFlash.h"
#include "title/modes/HOClassItemHunt.h"
#include "title/modes/HOClassSurvival.h"
#include "title/modes/HOObjects.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ErrorNotice.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindow.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/windows/UIText.h"

namespace title {

namespace {

using platform::gpu2d::AssetManager;
using platform::gpu2d::DisplayObject;
using platform::gpu2d::Image;
using platform::gpu2d::PixelMask;
using platform::gpu2d::Quad;
using platform::gpu2d::Sprite;
using platform::gpu2d::TouchPhase;

constexpr double kFrameRate = 60.0;
constexpr int32_t kHelpFlags = 8;

void log(const std::string& line) { platform::runtime::Trace::write("GameScreen: " + line); }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

void removeAndDispose(const std::shared_ptr<DisplayObject>& object) {
    if (!object) return;
    object->removeFromParent(true);
}

template <class T>
void drop(std::shared_ptr<T>& object) {
    removeAndDispose(object);
    object.reset();
}

}  // namespace

GameScreen::GameScreen() {
    const TitleProfile& profile = TitleProfile::current();
    scenes = profile.sceneNames;
    TIMER_WIDTH = profile.timerWidth;
    HINT_HEIGHT = profile.hintHeight;
}

GameScreen::~GameScreen() { *alive_ = false; }

void GameScreen::Start() {
    const TitleProfile& profile = TitleProfile::current();
    scenes = profile.sceneNames;
    TIMER_WIDTH = profile.timerWidth;
    HINT_HEIGHT = profile.hintHeight;
    const int32_t sceneCount = profile.sceneCount;

    if (profile.reportsLevelSelectOnLevelStart) tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_LEVEL_SELECT);
    if (profile.hasLanguageXml) languageXML = TGlobalClass::LanguageXMLList;
    if (_global && _global->_stage) _global->_stage->setFrameRate(kFrameRate);

    Screen::Start();
    if (_global) {
        fenlow::assetPath::start(_global->graphicsPath, _global->soundsPath);
        _global->currentSceneID = fenlow::Global::GAMESCREEN_ID;
    }
    fenlow::assetPath::imageAr.clear();
    fenlow::assetPath::xmlAr.clear();
    silhouetteAr.clear();
    duzoXMLDataAr.clear();
    backgroundAr.clear();
    loadError.clear();

    recoverTime = TGlobalClass::getHintRecoverTime();
    totalTime = TGlobalClass::getGameDuration();

    TPlayer& player = TSaveGame::currentPlayer;
    const bool arcade = TGlobalClass::arcadeMode;
    if (TGlobalClass::newGame) {
        currentLevelSurvival = 1;
        if (arcade) {
            currentLevelArcade = 1;
            player.match3Level = 0;
            player.startedMatch3 = false;
            // The record marked started must name a real level: a close before the
            // first save on exit resumes level 1 afresh, not the last game's level.
            player.currentLevelArcade = 1;
            player.forceNewGame = true;
            player.scoreArcade = 0;
            TSaveGame::save();
        }
        selectedDuzo = 0;
        if (TGlobalClass::gameMode == ConstClass::SURVIVAL_MODE)
            selectedDuzo = TGlobalClass::RandomRange(0, sceneCount - 1);
        ScoreManager::score = 0;
        ScoreManager::totalScore = 0;
        hasHint = true;
        hintTimer = recoverTime;
        gameDuration = TGlobalClass::getGameDuration();
    }
    if (TGlobalClass::loadGame) {
        currentLevelArcade = player.currentLevelArcade;
        if (arcade) repairSavedArcadeLevel();
    }

    LevelList::Entry entry;
    if (arcade) {
        entry = LevelList::read(arcadeXML.get(), currentLevelArcade, profile);
        selectedDuzo = entry.selectedDuzo;
        TGlobalClass::gameMode = entry.gameMode;
        bonusLevel = entry.bonusLevel;
        TGlobalClass::HOMode = entry.HOMode;
        TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
        // The clock rule reads bonusLevel, so the clocks follow the entry.
        gameDuration = TGlobalClass::getGameDuration();
        recoverTime = TGlobalClass::getHintRecoverTime();
        hintTimer = recoverTime;
        totalTime = TGlobalClass::getGameDuration();
    }
    if (TGlobalClass::loadGame && !arcade) {
        const int32_t difficulty = TSaveGame::loadGameDifficulty();
        if (difficulty < ConstClass::CASUAL_DIFFICULTY || difficulty > ConstClass::CHALLENGE_DIFFICULTY) {
            log("saved difficulty " + std::to_string(difficulty) + " is not 0 to 2; normal is played");
            TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
        } else {
            TGlobalClass::gameDifficulty = difficulty;
        }
    }

    gameSet = TGlobalClass::gameDifficulty == ConstClass::CHALLENGE_DIFFICULTY ? 2 : 1;
    if (arcade) gameSet = entry.gameSet;

    const LevelFileList files = TGlobalClass::gameMode == ConstClass::DEBUG_MODE
                                    ? LevelFileList::forTraining(sceneCount)
                                    : LevelFileList::forSet(sceneCount, gameSet);
    fenlow::assetPath::imageAr = files.imageAr;
    fenlow::assetPath::xmlAr = files.xmlAr;
    silhouetteAr = files.silhouetteAr;
    duzoXMLDataAr = files.duzoXMLDataAr;
    backgroundAr = files.backgroundAr;

    // The level screen loads no sounds; the title screen loaded them all.
    fenlow::assetPath::soundAr.clear();
    fenlow::assetPath::soundNameAr.clear();

    if (TGlobalClass::loadGame) {
        if (!arcade) {
            const int32_t hoMode = TSaveGame::loadHOMode();
            if (hoMode < ConstClass::PICTURE_MODE || hoMode > ConstClass::WORDANAGRAM_MODE) {
                log("saved list mode " + std::to_string(hoMode) + " is not 30 to 33; the picture list is used");
                TGlobalClass::HOMode = ConstClass::PICTURE_MODE;
            } else {
                TGlobalClass::HOMode = hoMode;
            }
            selectedDuzo = TSaveGame::loadSelectedDuzo();
            TGlobalClass::unusedItemAr = player.unusedItemAr;
            TGlobalClass::unusedItemArClassic = player.unusedItemArClassic;
        }
        ScoreManager::score = TSaveGame::loadScore();
        ScoreManager::totalScore = ScoreManager::score;
        const bool fresh = arcade && player.forceNewGame;
        if (!fresh) {
            gameDuration = TSaveGame::loadGameDuration();
            hintTimer = TSaveGame::loadHintTimer();
        }
        hasHint = hintTimer >= TGlobalClass::getHintRecoverTime();
        currentLevelSurvival = player.currentLevelSurvival;
        recoverTime = TGlobalClass::getHintRecoverTime();
        totalTime = TGlobalClass::getGameDuration();
        if (!fresh) bonusLevel = TSaveGame::loadBonusLevel();
    } else {
        const bool survival = TGlobalClass::gameMode == ConstClass::SURVIVAL_MODE;
        if (!bonusLevel && !survival) gameDuration = TGlobalClass::getGameDuration();
        if (survival) TGlobalClass::HOMode = TGlobalClass::RandomRange(ConstClass::PICTURE_MODE, ConstClass::WORD_MODE);
    }
    if (TGlobalClass::gameMode == ConstClass::EXPRESS_MODE) {
        hintTimer = 0;
        hasHint = false;
    }

    // The scene index names files: it must lie within the lists (a damaged
    // save, or a training walk that has run past its last entry).
    const int32_t count = int32_t(fenlow::assetPath::imageAr.size());
    if (selectedDuzo < 0 || selectedDuzo >= count) {
        log("scene index " + std::to_string(selectedDuzo) + " is not 0 to " + std::to_string(count - 1) +
            "; the first scene is played");
        selectedDuzo = 0;
    }

    const std::string text = loadingText();
    if (!text.empty() && _global && _global->_game) _global->_game->setLoadingText(text);

    onLoadProgress = true;
    enqueueFile();
}

void GameScreen::repairSavedArcadeLevel() {
    const int32_t levels = LevelList::count(arcadeXML.get());
    if (levels < 1 || (currentLevelArcade >= 1 && currentLevelArcade <= levels)) return;
    // An earlier version stored "started" before the level; nothing of that
    // level was saved, so the nearest real level starts afresh.
    const int32_t level = std::clamp(currentLevelArcade, 1, levels);
    log("saved arcade level " + std::to_string(currentLevelArcade) + " is not 1 to " + std::to_string(levels) +
        "; level " + std::to_string(level) + " is played afresh");
    currentLevelArcade = level;
    TPlayer& player = TSaveGame::currentPlayer;
    player.currentLevelArcade = level;
    player.forceNewGame = true;
}

std::string GameScreen::loadingText() const {
    const TitleProfile& profile = TitleProfile::current();
    const int32_t sceneCount = int32_t(scenes.size());
    int32_t number = 0;
    std::string mode;
    if (TGlobalClass::arcadeMode) {
        number = currentLevelArcade;
    } else if (TGlobalClass::gameMode == ConstClass::SURVIVAL_MODE) {
        number = currentLevelSurvival;
        mode = TGlobalClass::getGameModeName();
    } else {
        if (selectedDuzo < 0 || selectedDuzo >= sceneCount) return "";
        number = selectedDuzo + 1;
        mode = TGlobalClass::getGameModeName();
    }
    const bool namedScene = selectedDuzo >= 0 && selectedDuzo < sceneCount;
    const std::string scene = quoted(namedScene ? scenes[size_t(selectedDuzo)] : "");
    const std::string level = std::to_string(number);

    if (!profile.hasLanguageXml) {
        const std::string kind = TGlobalClass::arcadeMode ? "ARCADE MODE" : mode + " MODE";
        return "Level " + level + " - Hidden Object " + kind + "\n" + "Now Loading Scene: " + scene;
    }
    const UIText texts(languageXML);
    std::string line = texts.get("G_loading_text1") + " " + level + " " + texts.get("G_loading_text2") + " ";
    if (TGlobalClass::arcadeMode)
        line += texts.get("G_loading_text_arcade");
    else
        line += mode + " " + texts.get("G_loading_text_extras");
    return line + " " + scene;
}

std::vector<std::pair<std::string, std::string>> GameScreen::levelFiles() const {
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("game.ean", "game.xml");
    const auto& images = fenlow::assetPath::imageAr;
    const auto& frames = fenlow::assetPath::xmlAr;
    if (selectedDuzo < 0 || size_t(selectedDuzo) >= images.size() || size_t(selectedDuzo) >= frames.size() ||
        size_t(selectedDuzo) >= silhouetteAr.size() || size_t(selectedDuzo) >= duzoXMLDataAr.size() ||
        size_t(selectedDuzo) >= backgroundAr.size())
        return files;
    const size_t i = size_t(selectedDuzo);
    files.emplace_back(images[i], frames[i]);
    const int32_t gameMode = TGlobalClass::gameMode;
    const bool wantsSilhouettes = gameMode == ConstClass::EXPRESS_MODE || gameMode == ConstClass::DEBUG_MODE ||
                                  TGlobalClass::HOMode == ConstClass::SILHOUETTE_MODE;
    // Set C has no silhouette atlas.
    if (wantsSilhouettes && images[i].find("_C") == std::string::npos) files.emplace_back(silhouetteAr[i], frames[i]);
    files.emplace_back(duzoXMLDataAr[i], "");
    files.emplace_back(backgroundAr[i], "");
    return files;
}

void GameScreen::enqueueFile() {
    if (!_global || !_global->assetManager) {
        failLoad("no asset manager to load the level with");
        return;
    }
    AssetManager& assets = *_global->assetManager;
    const std::string& folder = _global->graphicsPath;
    for (const auto& [image, frameList] : levelFiles()) {
        if (frameList.empty())
            assets.enqueue(folder + image);
        else
            assets.enqueue(folder + image, folder + frameList);
    }
    std::weak_ptr<bool> alive = alive_;
    const uint64_t load = ++loadNumber_;
    assets.loadQueue(
        [this, alive, load](double ratio) {
            if (!alive.lock() || load != loadNumber_ || !onLoadProgress) return;
            if (ratio == 1.0) initialize();
        },
        [this, alive, load](const std::string& message) {
            if (!alive.lock() || load != loadNumber_ || !onLoadProgress) return;
            failLoad(message);
        });
}

std::shared_ptr<HOClass> GameScreen::makePlayMode() const {
    switch (TGlobalClass::gameMode) {
    case ConstClass::CLASSIC_MODE:
        return std::make_shared<HOClassClassic>();
    case ConstClass::MEMORY_MODE:
        return std::make_shared<HOClassMemory>();
    case ConstClass::SURVIVAL_MODE:
        return std::make_shared<HOClassSurvival>();
    case ConstClass::DEBUG_MODE:
        return std::make_shared<HOClassDebug>();
    case ConstClass::MEMORYFLASH_MODE:
        return std::make_shared<HOClassMemoryFlash>();
    case ConstClass::EXPRESS_MODE:
        return std::make_shared<HOClassExpress>();
    case ConstClass::SPECIAL_MODE:
        return std::make_shared<HOClassItemHunt>();
    default:
        return nullptr;
    }
}

void GameScreen::initialize() {
    if (!onLoadProgress) return;
    onLoadProgress = false;
    const TitleProfile& profile = TitleProfile::current();
    AssetManager& assets = *_global->assetManager;
    const int32_t gameMode = TGlobalClass::gameMode;
    const size_t i = size_t(selectedDuzo);

    // Everything the level is built from, before anything is built.
    const std::string atlasName = AssetManager::assetName(fenlow::assetPath::imageAr[i]);
    selectedDuzoAtlas = assets.getTextureAtlas(atlasName);
    gameAtlas = assets.getTextureAtlas("game");
    selectedDuzoBitmap = assets.getPixels(atlasName);
    selectedDuzoItemData = assets.getXml(AssetManager::assetName(duzoXMLDataAr[i]));
    selectedDuzoAtlasSht.reset();
    builtAtlases_ = {"game", atlasName};
    std::string missing;
    const auto files = levelFiles();
    const bool wantsSilhouettes = gameMode == ConstClass::EXPRESS_MODE || gameMode == ConstClass::DEBUG_MODE ||
                                  TGlobalClass::HOMode == ConstClass::SILHOUETTE_MODE;
    if (wantsSilhouettes) {
        const std::string shtName = AssetManager::assetName(silhouetteAr[i]);
        bool queued = false;
        for (const auto& f : files) queued = queued || AssetManager::assetName(f.first) == shtName;
        // A set without silhouettes shows its item atlas in their place, as
        // the training walk does.
        selectedDuzoAtlasSht = queued ? assets.getTextureAtlas(shtName) : selectedDuzoAtlas;
        if (queued) builtAtlases_.push_back(shtName);
        if (!selectedDuzoAtlasSht) missing += (missing.empty() ? "" : ", ") + silhouetteAr[i];
    }
    auto backgroundTexture = assets.getTexture(AssetManager::assetName(backgroundAr[i]));
    if (!gameAtlas) missing += (missing.empty() ? "" : ", ") + std::string("game.ean");
    if (!selectedDuzoAtlas || !selectedDuzoBitmap) missing += (missing.empty() ? "" : ", ") + fenlow::assetPath::imageAr[i];
    if (!selectedDuzoItemData) missing += (missing.empty() ? "" : ", ") + duzoXMLDataAr[i];
    if (!backgroundTexture) missing += (missing.empty() ? "" : ", ") + backgroundAr[i];
    if (!missing.empty()) {
        failLoad("the level's files did not load: " + missing);
        return;
    }
    _HOClass = makePlayMode();
    if (!_HOClass) {
        failLoad("game mode " + std::to_string(gameMode) + " has no play mode");
        return;
    }
    _HOClass->_global = _global;

    zoomContainer = std::make_shared<Sprite>();
    zoomContainer->setName("zoomContainer");
    _global->_gameS->addChild(zoomContainer);
    zoomListener_ = platform::runtime::EventListener([this](platform::runtime::Event& e) {
        if (auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&e)) zoomEvent(*touch);
    });
    zoomContainer->addEventListener(platform::gpu2d::TouchEvent::kTouch, zoomListener_);
    if (profile.levelSimulatesMultitouch && _global->_gpuDisplay) _global->_gpuDisplay->setSimulateMultitouch(true);

    startMusic();

    if (!TGlobalClass::arcadeMode && !(gameMode == ConstClass::CLASSIC_MODE && !TGlobalClass::newGame))
        bonusLevel = false;

    _background = std::make_shared<fenlow::cSprite>(backgroundTexture);
    _background->setName("background");
    _background->setBlendMode(platform::gpu2d::BlendMode::none);
    _backgroundHeight = _background->height();
    zoomContainer->addChild(_background);

    TGlobalClass::setMaxItems();
    TGlobalClass::difficultyMultiplier = TGlobalClass::getDifficultyMultiplier();
    MAX_ITEMS = TGlobalClass::maxItems;

    TPlayer& player = TSaveGame::currentPlayer;
    if (TGlobalClass::arcadeMode && player.forceNewGame) {
        // The saved level had ended: the play mode picks new items.
        TGlobalClass::loadGame = false;
        player.forceNewGame = false;
    }

    _HOClass->buildPixelHitArea(*selectedDuzoBitmap);
    _HOClass->init(selectedDuzoItemData);
    if (gameMode == ConstClass::DEBUG_MODE) MAX_ITEMS = _HOClass->itemCounting;
    _HOClass->initHOItems(selectedDuzo, MAX_ITEMS, selectedDuzoAtlas);

    hud_.build();

    if (player.showHelp && !player.showHelp->empty())
        showHelp = player.showHelp;
    else
        showHelp = std::make_shared<std::vector<bool>>(kHelpFlags, false);

    if (TGlobalClass::_windowDisplay) TGlobalClass::_windowDisplay->initializeWindow(fenlow::Global::GAMESCREEN_ID);
    openFirstWindow();

    AdsClass::initAds(profile.levelAdsX, profile.levelAdsY);
    if (profile.levelInterstitial) AdsClass::InitInterstitialAds();
    attachHandlers();

    _HOClass->allowedMissClick = TGlobalClass::getAllowedMissClick();
    memory2ItemCount = 0;
    bonusScore = 0;
    TGlobalClass::newGame = false;
    TGlobalClass::loadGame = false;
    gameOver = false;
    paused = false;

    ready = true;
    if (profile.hostForwardsInGameState)
        TGlobalClass::ReportGameState(TGlobalClass::GAMESTATE_PLAYING);
    else
        tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_PLAYING);
}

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
    TGlobalClass::MusicSlowIdx = (TGlobalClass::MusicSlowIdx + 1) % 2;
    const std::string tune =
        profile.numberedTunes ? profile.calmTune + std::to_string(TGlobalClass::MusicSlowIdx + 1) : profile.calmTune;
    if (sound) sound->playMusic(tune);
    TGlobalClass::MusicSlowPlaying = true;
}


int32_t GameScreen::chooseHelp() const {
    const int32_t gameMode = TGlobalClass::gameMode;
    const int32_t hoMode = TGlobalClass::HOMode;
    struct Row {
        bool holds;
        int32_t flag;  // index into showHelp
        int32_t window;
    };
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
        const bool seen = showHelp && size_t(row.flag) < showHelp->size() && (*showHelp)[size_t(row.flag)];
        if (row.holds && !seen) return row.window;
    }
    return 0;
}

void GameScreen::openFirstWindow() {
    TWindowDisplay* windows = TGlobalClass::_windowDisplay.get();
    auto show = [windows](int32_t id) {
        if (windows) windows->showWindow(id);
    };
    auto startMemorize = [this, &show] {
        onMemorize = true;
        memorizeDuration = 3.0 * TGlobalClass::maxItems;
        show(TWindowState::SETUP_MEMORY_ITEM);
    };
    const int32_t gameMode = TGlobalClass::gameMode;
    if (_HOClass->totalItems <= 0) {
        _HOClass->onLevelComplete();
        return;
    }
    if (!TGlobalClass::arcadeMode) {
        if (gameMode == ConstClass::CLASSIC_MODE && gameDuration > 0) {
            if (bonusLevel) show(TWindowState::BONUS_LEVEL);
        } else if (gameMode == ConstClass::MEMORY_MODE) {
            startMemorize();
        }
        return;
    }
    if (currentLevelArcade == 2) {
        show(TWindowState::ZOOM_HELP);
        return;
    }
    if (currentLevelArcade == 3) {
        show(TWindowState::HINT_HELP);
        return;
    }
    const int32_t help = chooseHelp();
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

void GameScreen::failLoad(const std::string& message) {
    onLoadProgress = false;
    loadError = message;
    log(message);
    if (!_global || !_global->_gameS) {
        ready = true;
        return;
    }
    errorNotice_ = std::make_unique<ErrorNotice>(
        *_global->_gameS, "levelLoadError",
        "This level could not be loaded:\n" + message + "\n\nTap to return to the title screen.", [this] {
            if (_global && _global->_game && _global->_mainMenuScreen)
                _global->_game->fadeToScreen(_global->_mainMenuScreen.get());
        });
    // The fade waits for ready: let it uncover the message.
    ready = true;
}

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
    if (_HOClass) {
        _HOClass->Kill();
        _HOClass.reset();
    }
    drop(zoomContainer);
    errorNotice_.reset();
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
    ++loadNumber_;
    if (onLoadProgress) {
        onLoadProgress = false;
        return;
    }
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
            if (built)
                for (const std::string& name : atlases) {
                    _global->assetManager->removeTextureAtlas(name, true);
                    _global->assetManager->removePixels(name);
                }
        } else {
            _global->assetManager->purge();
        }
    }
    ready = false;
}

void GameScreen::onMissClick() {
    if (!_HOClass) return;
    _HOClass->soundDadar = 0;
    if (_HOClass->missClickCount <= _HOClass->allowedMissClick) return;
    _HOClass->missClickCount = 0;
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
    if (penaltyCall) penaltyCall->kill();
    penaltyCall.reset();
    if (!_global || !_global->_gpuDisplay) return;
    std::weak_ptr<bool> alive = alive_;
    penaltyCall = _global->_gpuDisplay->juggler().delayCall(
        [this, alive] {
            if (!alive.lock()) return;
            if (penaltyQuad) penaltyQuad->setVisible(false);
            if (penaltyText) penaltyText->setVisible(false);
            penaltyCall.reset();
        },
        double(seconds));
}

void GameScreen::useHint() {
    hasHint = false;
    hintTimer = 0;
    if (hintText) hintText->setVisible(false);
}

// The level's clocks and play mode stop on `paused`.
void GameScreen::pauseGame() {
    paused = true;
    if (memory2Tween) memory2Tween->pause();
}

void GameScreen::resumeGame() {
    paused = false;
    if (memory2Tween) memory2Tween->resume();
}

void GameScreen::Update() {}

// --- handlers -------------------------------------------------------------------

void GameScreen::attachHandlers() {
    detachHandlers();
    std::weak_ptr<bool> alive = alive_;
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
    for (auto& button : allButtonAr) button->addEventListener(platform::gpu2d::TouchEvent::kTouch, buttonListener_);
    if (cheatQuad) cheatQuad->addEventListener(platform::gpu2d::TouchEvent::kTouch, cheatListener_);
    if (startText) startText->addEventListener(platform::gpu2d::TouchEvent::kTouch, promptListener_);

    keyListener_ = platform::runtime::EventListener([this, alive](platform::runtime::Event& e) {
        if (alive.lock()) onKeyPressed(e);
    });
    keyStage_.reset();
    if (_global && _global->_gpuDisplay) keyStage_ = _global->_gpuDisplay->stage().weak_from_this();
    if (auto stage = keyStage_.lock()) stage->addEventListener(platform::runtime::events::kKeyDown, keyListener_);

    frameListener_ = platform::runtime::EventListener([this, alive](platform::runtime::Event& e) {
        if (alive.lock()) onUpdate(e);
    });
    frameLayer_ = _global ? _global->_gameS : nullptr;
    if (frameLayer_) frameLayer_->addEventListener(platform::runtime::events::kEnterFrame, frameListener_);
}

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
    case 3:
        break;
    case -2:
        cheatTouchCount = -3;
        break;
    case -3:
        cheatTouchCount = -4;
        break;
    default:  // -1, -4
        cheatTouchCount = 1;
        break;
    }
}

void GameScreen::bonusTouch(platform::gpu2d::TouchEvent& event) {
    if (!startText || !startText->visible() || !event.getTouch(startText.get(), TouchPhase::began)) return;
    startText->setVisible(false);
    if (auto* flash = dynamic_cast<HOClassMemoryFlash*>(_HOClass.get()); flash && flash->itemsFoundText)
        flash->itemsFoundText->setVisible(true);
    bonusFlash();
}

void GameScreen::bonusFlash() { HOClassMemoryFlash::bonusFlash(); }

void GameScreen::onKeyPressed(platform::runtime::Event& event) {
    auto* key = dynamic_cast<platform::runtime::KeyboardEvent*>(&event);
    if (!key || key->keyCode != 27) return;
    ++escPressed;
    // A window open (a result window above all) holds the shortcut: a won
    // level must not be routed a second time.
    if (escPressed >= 3 && ready && !windowOpen()) {
        escPressed = 0;
        winLevel();
    }
}

void GameScreen::askHint() {
    if (!_HOClass) return;
    if (bonusLevel && _HOClass->itemTweening) return;
    if (_HOClass->itemFoundCount >= MAX_ITEMS) return;
    if (!hasHint) return;
    _HOClass->revealItem();
}

void GameScreen::winLevel() {
    if (!_HOClass || !ready || windowOpen()) return;
    _HOClass->totalItems = 0;
    _HOClass->onLevelComplete();
}

// --- level end --------------------------------------------------------------------------

void GameScreen::onLevelComplete() {
    const TitleProfile& profile = TitleProfile::current();
    if (profile.reportsLevelEndOnNext) tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_LEVEL_END);
    ++currentLevelSurvival;
    TPlayer& player = TSaveGame::currentPlayer;
    const int32_t gameMode = TGlobalClass::gameMode;
    const bool arcade = TGlobalClass::arcadeMode;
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

    if (gameMode == ConstClass::SURVIVAL_MODE) {
        const int32_t n = int32_t(fenlow::assetPath::imageAr.size());
        int32_t drawn = 0;
        // With one scene or none there is nothing else to draw.
        if (n >= 2) {
            do drawn = TGlobalClass::RandomRange(0, n - 1);
            while (drawn == selectedDuzo - 1);
        }
        selectedDuzo = drawn;
        if (currentLevelSurvival == 8 && !player.memoryFlashUnlock) {
            TGlobalClass::memoryFlashJustUnlocked = true;
            player.memoryFlashUnlock = true;
        }
    }

    if (!_global || !_global->_game) return;
    if (arcade && currentLevelArcade % 5 == 4 && _global->_match3Screen)
        _global->_game->fadeToScreen(_global->_match3Screen.get());
    else if (_global->gameScreen)
        _global->_game->fadeToScreen(_global->gameScreen.get());
}

void GameScreen::setBonusScore() {
    const int32_t gameMode = TGlobalClass::gameMode;
    if (gameMode == ConstClass::EXPRESS_MODE || gameMode == ConstClass::MATCH3_MODE || TGlobalClass::relaxModeOn)
        return;
    bonusScore = gameDuration > 1 ? int32_t(std::floor(gameDuration * 20)) : 0;
    ScoreManager::totalScore = ScoreManager::sum(ScoreManager::totalScore, bonusScore);
    ScoreManager::updatingScore = true;
    TSaveGame::save();
}

void GameScreen::saveOnExit() {
    if (!ready) return;
    // A level that failed to load has no running game to store.
    if (!_HOClass) return;
    TPlayer& player = TSaveGame::currentPlayer;
    const int32_t gameMode = TGlobalClass::gameMode;
    const HOClass& mode = *_HOClass;
    if (TGlobalClass::arcadeMode) {
        player.currentLevelArcade = currentLevelArcade;
        player.bonusLevelArcade = bonusLevel;
        player.itemFoundArArcade = mode.itemFoundAr;
        player.listedItemArArcade = mode.listedItemAr;
        player.selectedDuzoArcade = selectedDuzo;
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
        player.unusedItemAr = TGlobalClass::unusedItemAr;
    } else if (gameMode == ConstClass::MEMORYFLASH_MODE) {
        player.selectedDuzoMemoryFlash = selectedDuzo;
        player.gameDifficultyMemoryFlash = TGlobalClass::gameDifficulty;
    }
    if (TGlobalClass::arcadeMode) {
        if (currentLevelArcade > 50 && !player.classicUnlock) {
            TGlobalClass::classicJustUnlocked = true;
            player.classicUnlock = true;
        }
        if (currentLevelArcade > 75 && !player.memoryUnlock) {
            TGlobalClass::memoryJustUnlocked = true;
            player.memoryUnlock = true;
        }
    }
    player.classicJustUnlocked = TGlobalClass::classicJustUnlocked;
    player.memoryJustUnlocked = TGlobalClass::memoryJustUnlocked;
    player.survivalJustUnlocked = TGlobalClass::survivalJustUnlocked;
    player.memoryFlashJustUnlocked = TGlobalClass::memoryFlashJustUnlocked;
    TSaveGame::save();
}

}  // namespace title
