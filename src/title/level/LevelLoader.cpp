/*
 * Chooses the level, has its files loaded and builds the level from them, working on the game
 * screen's fields. start settles scene, modes, item set and clocks and fills the file lists;
 * enqueueFile then loads what levelFiles picks for the chosen scene. initialize runs once the
 * files are in and checks them all before it puts anything on the stage. onLoadProgress lets a
 * load finish just once, and loadNumber_ ties each callback to the load that started it. A failure
 * goes to failLoad, which also sets ready so that the screen can be uncovered.
 */
#include "title/level/LevelLoader.h"

#include <algorithm>
#include <utility>

#include <pugixml.hpp>

#include "fenlow/Global.h"
#include "fenlow/assetPath.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/Game.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/level/LevelFileList.h"
#include "title/level/LevelList.h"
#include "title/menu/MainMenuScreen.h"
#include "title/modes/HOClass.h"
#include "title/modes/HOClassClassic.h"
#include "title/modes/HOClassDebug.h"
#include "title/modes/HOClassExpress.h"
#include "title/modes/HOClassItemHunt.h"
#include "title/modes/HOClassMemory.h"
#include "title/modes/HOClassMemoryFlash.h"
#include "title/modes/HOClassSurvival.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ErrorNotice.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/UIText.h"

namespace title {

namespace {

using platform::gpu2d::AssetManager;
using platform::gpu2d::Sprite;

// Length of the all-false help list made in initialize when the player has none.
constexpr int32_t kHelpFlags = 8;

void log(const std::string& line) { platform::runtime::Trace::write("GameScreen: " + line); }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

void LevelLoader::start() {
    const TitleProfile& profile = TitleProfile::current();
    const int32_t sceneCount = profile.sceneCount;

    if (s_._global) {
        fenlow::assetPath::start(s_._global->graphicsPath, s_._global->soundsPath);
        s_._global->currentSceneID = fenlow::Global::GAMESCREEN_ID;
    }
    fenlow::assetPath::imageAr.clear();
    fenlow::assetPath::xmlAr.clear();
    s_.silhouetteAr.clear();
    s_.duzoXMLDataAr.clear();
    s_.backgroundAr.clear();
    s_.loadError.clear();

    // Set before the new-game branch, which copies recoverTime into hintTimer so that a new game
    // starts with its hint ready.
    s_.recoverTime = TGlobalClass::getHintRecoverTime();
    s_.totalTime = TGlobalClass::getGameDuration();

    TPlayer& player = TSaveGame::currentPlayer;
    const bool arcade = TGlobalClass::arcadeMode;
    if (TGlobalClass::newGame) {
        s_.currentLevelSurvival = 1;
        if (arcade) {
            s_.currentLevelArcade = 1;
            player.match3Level = 0;
            player.startedMatch3 = false;
            // The record marked started must name a real level: a close before the
            // first save on exit resumes level 1 afresh, not the last game's level.
            player.currentLevelArcade = 1;
            player.forceNewGame = true;
            player.scoreArcade = 0;
            TSaveGame::save();
        }
        s_.selectedDuzo = 0;
        if (TGlobalClass::gameMode == ConstClass::SURVIVAL_MODE)
            s_.selectedDuzo = TGlobalClass::RandomRange(0, sceneCount - 1);
        ScoreManager::score = 0;
        ScoreManager::totalScore = 0;
        s_.hasHint = true;
        s_.hintTimer = s_.recoverTime;
        s_.gameDuration = TGlobalClass::getGameDuration();
    }
    if (TGlobalClass::loadGame) {
        // The saved level has to be in place, and repaired, before the list is read with it below.
        // The other saved values wait until the file lists are made.
        s_.currentLevelArcade = player.currentLevelArcade;
        if (arcade) repairSavedArcadeLevel();
    }

    LevelList::Entry entry;
    if (arcade) {
        // The level number is 1 in a new game, the saved one in a loaded game, and otherwise the
        // one the screen already holds. The entry then overrides scene, modes and difficulty.
        entry = LevelList::read(s_.arcadeXML.get(), s_.currentLevelArcade, profile);
        s_.selectedDuzo = entry.selectedDuzo;
        TGlobalClass::gameMode = entry.gameMode;
        s_.bonusLevel = entry.bonusLevel;
        TGlobalClass::HOMode = entry.HOMode;
        TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
        // The clock rule reads bonusLevel, so the clocks follow the entry.
        s_.gameDuration = TGlobalClass::getGameDuration();
        s_.recoverTime = TGlobalClass::getHintRecoverTime();
        s_.hintTimer = s_.recoverTime;
        s_.totalTime = TGlobalClass::getGameDuration();
    }
    // The saved difficulty is read ahead of the rest of the save because the item set, and through
    // it the file lists, depends on it.
    if (TGlobalClass::loadGame && !arcade) {
        const int32_t difficulty = TSaveGame::loadGameDifficulty();
        if (difficulty < ConstClass::CASUAL_DIFFICULTY || difficulty > ConstClass::CHALLENGE_DIFFICULTY) {
            log("saved difficulty " + std::to_string(difficulty) + " is not 0 to 2; normal is played");
            TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
        } else {
            TGlobalClass::gameDifficulty = difficulty;
        }
    }

    // Challenge plays set 2 and the other difficulties set 1. An arcade level goes by its entry
    // instead, which can also name set 3.
    s_.gameSet = TGlobalClass::gameDifficulty == ConstClass::CHALLENGE_DIFFICULTY ? 2 : 1;
    if (arcade) s_.gameSet = entry.gameSet;

    const LevelFileList files = TGlobalClass::gameMode == ConstClass::DEBUG_MODE
                                    ? LevelFileList::forTraining(sceneCount)
                                    : LevelFileList::forSet(sceneCount, s_.gameSet);
    fenlow::assetPath::imageAr = files.imageAr;
    fenlow::assetPath::xmlAr = files.xmlAr;
    s_.silhouetteAr = files.silhouetteAr;
    s_.duzoXMLDataAr = files.duzoXMLDataAr;
    s_.backgroundAr = files.backgroundAr;

    // The level screen loads no sounds; the title screen loaded them all.
    fenlow::assetPath::soundAr.clear();
    fenlow::assetPath::soundNameAr.clear();

    if (TGlobalClass::loadGame) {
        if (!arcade) {
            const int32_t hoMode = TSaveGame::loadHOMode();
            // An out-of-range list mode is replaced before it reaches HOMode, which levelFiles
            // reads to decide on the silhouette atlas.
            if (hoMode < ConstClass::PICTURE_MODE || hoMode > ConstClass::WORDANAGRAM_MODE) {
                log("saved list mode " + std::to_string(hoMode) + " is not 30 to 33; the picture list is used");
                TGlobalClass::HOMode = ConstClass::PICTURE_MODE;
            } else {
                TGlobalClass::HOMode = hoMode;
            }
            s_.selectedDuzo = TSaveGame::loadSelectedDuzo();
            TGlobalClass::unusedItemAr = player.unusedItemAr;
            TGlobalClass::unusedItemArClassic = player.unusedItemArClassic;
        }
        ScoreManager::score = TSaveGame::loadScore();
        ScoreManager::totalScore = ScoreManager::score;
        // With forceNewGame set, by the save or by repairSavedArcadeLevel, the level starts over:
        // the clocks and the bonus flag already taken from the list entry stay. The score is
        // loaded either way.
        const bool fresh = arcade && player.forceNewGame;
        if (!fresh) {
            s_.gameDuration = TSaveGame::loadGameDuration();
            s_.hintTimer = TSaveGame::loadHintTimer();
        }
        // Worked out from the timer rather than loaded: the hint is ready once the timer has
        // reached the full recovery time.
        s_.hasHint = s_.hintTimer >= TGlobalClass::getHintRecoverTime();
        s_.currentLevelSurvival = player.currentLevelSurvival;
        s_.recoverTime = TGlobalClass::getHintRecoverTime();
        s_.totalTime = TGlobalClass::getGameDuration();
        if (!fresh) s_.bonusLevel = TSaveGame::loadBonusLevel();
    } else {
        const bool survival = TGlobalClass::gameMode == ConstClass::SURVIVAL_MODE;
        // A bonus level keeps the duration it was given above, and survival goes on with the one
        // the screen holds, so that its clock can run on from level to level.
        if (!s_.bonusLevel && !survival) s_.gameDuration = TGlobalClass::getGameDuration();
        if (survival) TGlobalClass::HOMode = TGlobalClass::RandomRange(ConstClass::PICTURE_MODE, ConstClass::WORD_MODE);
    }
    // Express mode has no hint to start with. This stands after both branches because each path
    // above may have filled the timer.
    if (TGlobalClass::gameMode == ConstClass::EXPRESS_MODE) {
        s_.hintTimer = 0;
        s_.hasHint = false;
    }

    // The scene index names files: it must lie within the lists (a damaged
    // save, or a training walk that has run past its last entry).
    const int32_t count = int32_t(fenlow::assetPath::imageAr.size());
    if (s_.selectedDuzo < 0 || s_.selectedDuzo >= count) {
        log("scene index " + std::to_string(s_.selectedDuzo) + " is not 0 to " + std::to_string(count - 1) +
            "; the first scene is played");
        s_.selectedDuzo = 0;
    }

    // Asked for only now that the scene index has been corrected, so the text names the scene that
    // is really played.
    const std::string text = loadingText();
    if (!text.empty() && s_._global && s_._global->_game) s_._global->_game->setLoadingText(text);

    // Must be set before enqueueFile: with embedded assets initialize is called from inside it,
    // and initialize returns at once while this is false.
    s_.onLoadProgress = true;
    enqueueFile();
}

void LevelLoader::repairSavedArcadeLevel() {
    const int32_t levels = LevelList::count(s_.arcadeXML.get());
    // Without a list there is no range to hold the level to, and clamp needs its lower bound not
    // to exceed the upper, so the number is left as it is.
    if (levels < 1 || (s_.currentLevelArcade >= 1 && s_.currentLevelArcade <= levels)) return;
    // An earlier version stored "started" before the level; nothing of that
    // level was saved, so the nearest real level starts afresh.
    const int32_t level = std::clamp(s_.currentLevelArcade, 1, levels);
    log("saved arcade level " + std::to_string(s_.currentLevelArcade) + " is not 1 to " + std::to_string(levels) +
        "; level " + std::to_string(level) + " is played afresh");
    // In a list of 20 levels, 0 becomes 1 and 25 becomes 20. The player record is changed along
    // with the screen, and forceNewGame makes start keep the list's clocks and initialize drop
    // loadGame.
    s_.currentLevelArcade = level;
    TPlayer& player = TSaveGame::currentPlayer;
    player.currentLevelArcade = level;
    player.forceNewGame = true;
}

// Builds the text from a number, a mode name and a scene name. The number is the arcade level, the
// survival level or, in other modes, the scene counted from 1, so scene index 4 shows as 5. An
// empty result, for a scene outside the names, tells start to leave the loading text alone.
std::string LevelLoader::loadingText() const {
    const TitleProfile& profile = TitleProfile::current();
    const int32_t sceneCount = int32_t(s_.scenes.size());
    int32_t number = 0;
    std::string mode;
    if (TGlobalClass::arcadeMode) {
        number = s_.currentLevelArcade;
    } else if (TGlobalClass::gameMode == ConstClass::SURVIVAL_MODE) {
        number = s_.currentLevelSurvival;
        mode = TGlobalClass::getGameModeName();
    } else {
        if (s_.selectedDuzo < 0 || s_.selectedDuzo >= sceneCount) return "";
        number = s_.selectedDuzo + 1;
        mode = TGlobalClass::getGameModeName();
    }
    // Checked again because arcade and survival get here without the range test above; they show
    // an empty pair of quotes when the scene has no name.
    const bool namedScene = s_.selectedDuzo >= 0 && s_.selectedDuzo < sceneCount;
    const std::string scene = quoted(namedScene ? s_.scenes[size_t(s_.selectedDuzo)] : "");
    const std::string level = std::to_string(number);

    // Without a language file the English wording is built in: arcade level 3 reads "Level 3 -
    // Hidden Object ARCADE MODE", with the scene on a second line.
    if (!profile.hasLanguageXml) {
        const std::string kind = TGlobalClass::arcadeMode ? "ARCADE MODE" : mode + " MODE";
        return "Level " + level + " - Hidden Object " + kind + "\n" + "Now Loading Scene: " + scene;
    }
    const UIText texts(s_.languageXML);
    std::string line = texts.get("G_loading_text1") + " " + level + " " + texts.get("G_loading_text2") + " ";
    if (TGlobalClass::arcadeMode)
        line += texts.get("G_loading_text_arcade");
    else
        line += mode + " " + texts.get("G_loading_text_extras");
    return line + " " + scene;
}

// Gives pairs of a file and its frame list; an empty second part marks a file that has none. Both
// enqueueFile and initialize call it, so what is queued and what is expected follow the same
// rules.
std::vector<std::pair<std::string, std::string>> LevelLoader::levelFiles() const {
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("game.ean", "game.xml");
    const auto& images = fenlow::assetPath::imageAr;
    const auto& frames = fenlow::assetPath::xmlAr;
    // The five lists run in parallel and one index serves them all, so it has to lie inside each.
    // If it does not, just the shared game atlas is returned.
    if (s_.selectedDuzo < 0 || size_t(s_.selectedDuzo) >= images.size() || size_t(s_.selectedDuzo) >= frames.size() ||
        size_t(s_.selectedDuzo) >= s_.silhouetteAr.size() || size_t(s_.selectedDuzo) >= s_.duzoXMLDataAr.size() ||
        size_t(s_.selectedDuzo) >= s_.backgroundAr.size())
        return files;
    const size_t i = size_t(s_.selectedDuzo);
    files.emplace_back(images[i], frames[i]);
    const int32_t gameMode = TGlobalClass::gameMode;
    const bool wantsSilhouettes = gameMode == ConstClass::EXPRESS_MODE || gameMode == ConstClass::DEBUG_MODE ||
                                  TGlobalClass::HOMode == ConstClass::SILHOUETTE_MODE;
    // Set C has no silhouette atlas.
    if (wantsSilhouettes && images[i].find("_C") == std::string::npos) files.emplace_back(s_.silhouetteAr[i], frames[i]);
    // The item data and the background are plain files without frames, hence the empty second
    // part.
    files.emplace_back(s_.duzoXMLDataAr[i], "");
    files.emplace_back(s_.backgroundAr[i], "");
    return files;
}

void LevelLoader::enqueueFile() {
    if (!s_._global || !s_._global->assetManager) {
        failLoad("no asset manager to load the level with");
        return;
    }
    AssetManager& assets = *s_._global->assetManager;
    const std::string& folder = s_._global->graphicsPath;
    // Embedded files need no queue, so the level is built within this same call. The load number
    // still moves on, which makes callbacks from an earlier queue stale.
    if (s_._global->takesEmbeddedAssets()) {
        // The same files from the module, under the names the queue gives.
        for (const auto& [image, frameList] : levelFiles())
            s_._global->addEmbedded(assets, folder + image, frameList.empty() ? "" : folder + frameList);
        ++loadNumber_;
        initialize();
        return;
    }
    for (const auto& [image, frameList] : levelFiles()) {
        if (frameList.empty())
            assets.enqueue(folder + image);
        else
            assets.enqueue(folder + image, folder + frameList);
    }
    // The callbacks hold a bare this and may run after the screen has gone. The weak pointer is
    // tested first, so that neither loadNumber_ nor s_ is touched in that case.
    std::weak_ptr<bool> alive = s_.alive_;
    const uint64_t load = ++loadNumber_;
    assets.loadQueue(
        [this, alive, load](double ratio) {
            // A callback made for load 4 does nothing once abandon or a later load has moved
            // loadNumber_ to 5. Progress short of 1.0 is ignored too.
            if (!alive.lock() || load != loadNumber_ || !s_.onLoadProgress) return;
            if (ratio == 1.0) initialize();
        },
        [this, alive, load](const std::string& message) {
            // The same three tests as for progress: an error reported after initialize has begun,
            // or after a first failure, finds onLoadProgress false and is dropped.
            if (!alive.lock() || load != loadNumber_ || !s_.onLoadProgress) return;
            failLoad(message);
        });
}

// Returns null for a mode without a class, which initialize turns into a load failure. The classic
// bonus mode is not listed because LevelList hands it on as classic with a flag.
std::shared_ptr<HOClass> LevelLoader::makePlayMode() const {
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

void LevelLoader::initialize() {
    // Cleared straight away, so a second report of full progress cannot build the level twice.
    if (!s_.onLoadProgress) return;
    s_.onLoadProgress = false;
    const TitleProfile& profile = TitleProfile::current();
    AssetManager& assets = *s_._global->assetManager;
    const int32_t gameMode = TGlobalClass::gameMode;
    const size_t i = size_t(s_.selectedDuzo);

    // Everything the level is built from, before anything is built.
    const std::string atlasName = AssetManager::assetName(fenlow::assetPath::imageAr[i]);
    s_.selectedDuzoAtlas = assets.getTextureAtlas(atlasName);
    s_.gameAtlas = assets.getTextureAtlas("game");
    s_.selectedDuzoBitmap = assets.getPixels(atlasName);
    s_.selectedDuzoItemData = assets.getXml(AssetManager::assetName(s_.duzoXMLDataAr[i]));
    // Emptied first, so that a level without silhouettes does not keep the atlas of the one
    // before.
    s_.selectedDuzoAtlasSht.reset();
    s_.builtAtlases_ = {"game", atlasName};
    // Gathers the name of each file that did not arrive, parted by commas, so that one message can
    // tell them all.
    std::string missing;
    const auto files = levelFiles();
    const bool wantsSilhouettes = gameMode == ConstClass::EXPRESS_MODE || gameMode == ConstClass::DEBUG_MODE ||
                                  TGlobalClass::HOMode == ConstClass::SILHOUETTE_MODE;
    if (wantsSilhouettes) {
        const std::string shtName = AssetManager::assetName(s_.silhouetteAr[i]);
        // The list of files is searched instead of repeating the rule for set C here; whatever
        // levelFiles leaves out counts as not queued.
        bool queued = false;
        for (const auto& f : files) queued = queued || AssetManager::assetName(f.first) == shtName;
        // A set without silhouettes shows its item atlas in their place, as
        // the training walk does.
        s_.selectedDuzoAtlasSht = queued ? assets.getTextureAtlas(shtName) : s_.selectedDuzoAtlas;
        if (queued) s_.builtAtlases_.push_back(shtName);
        if (!s_.selectedDuzoAtlasSht) missing += (missing.empty() ? "" : ", ") + s_.silhouetteAr[i];
    }
    auto backgroundTexture = assets.getTexture(AssetManager::assetName(s_.backgroundAr[i]));
    if (!s_.gameAtlas) missing += (missing.empty() ? "" : ", ") + std::string("game.ean");
    if (!s_.selectedDuzoAtlas || !s_.selectedDuzoBitmap) missing += (missing.empty() ? "" : ", ") + fenlow::assetPath::imageAr[i];
    if (!s_.selectedDuzoItemData) missing += (missing.empty() ? "" : ", ") + s_.duzoXMLDataAr[i];
    if (!backgroundTexture) missing += (missing.empty() ? "" : ", ") + s_.backgroundAr[i];
    if (!missing.empty()) {
        failLoad("the level's files did not load: " + missing);
        return;
    }
    // The last step that can fail. Both failure returns stand before zoomContainer joins the
    // stage, so the error notice does not share it with a half-built level.
    s_._HOClass = makePlayMode();
    if (!s_._HOClass) {
        failLoad("game mode " + std::to_string(gameMode) + " has no play mode");
        return;
    }
    s_._HOClass->_global = s_._global;

    s_.zoomContainer = std::make_shared<Sprite>();
    s_.zoomContainer->setName("zoomContainer");
    s_._global->_gameS->addChild(s_.zoomContainer);
    // The listener receives the base event type; anything that is not a touch is passed over.
    s_.zoomListener_ = platform::runtime::EventListener([this](platform::runtime::Event& e) {
        if (auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&e)) s_.zoomEvent(*touch);
    });
    s_.zoomContainer->addEventListener(platform::gpu2d::TouchEvent::kTouch, s_.zoomListener_);
    if (profile.levelSimulatesMultitouch && s_._global->_gpuDisplay) s_._global->_gpuDisplay->setSimulateMultitouch(true);

    s_.startMusic();

    // Outside arcade the flag survives just for a classic game that is not new, such as a saved
    // one whose flag start has loaded. The test needs newGame as start saw it, which is why that
    // is cleared near the end.
    if (!TGlobalClass::arcadeMode && !(gameMode == ConstClass::CLASSIC_MODE && !TGlobalClass::newGame))
        s_.bonusLevel = false;

    s_._background = std::make_shared<fenlow::cSprite>(backgroundTexture);
    s_._background->setName("background");
    // The background is the lowest picture in the container, so it is drawn without blending.
    s_._background->setBlendMode(platform::gpu2d::BlendMode::none);
    // LevelZoom takes this height as the bottom edge of the view when it holds the scene in place.
    s_._backgroundHeight = s_._background->height();
    s_.zoomContainer->addChild(s_._background);

    // Fills TGlobalClass::maxItems, so it has to run before the copy into MAX_ITEMS below.
    TGlobalClass::setMaxItems();
    TGlobalClass::difficultyMultiplier = TGlobalClass::getDifficultyMultiplier();
    s_.MAX_ITEMS = TGlobalClass::maxItems;

    TPlayer& player = TSaveGame::currentPlayer;
    // Settled ahead of the play mode's set-up calls, so that they already find loadGame false for
    // a level that starts afresh.
    if (TGlobalClass::arcadeMode && player.forceNewGame) {
        // The saved level had ended: the play mode picks new items.
        TGlobalClass::loadGame = false;
        player.forceNewGame = false;
    }

    s_._HOClass->buildPixelHitArea(*s_.selectedDuzoBitmap);
    s_._HOClass->init(s_.selectedDuzoItemData);
    // Debug mode takes its item count from the play mode, so this stands after init and before
    // initHOItems, which is given the number.
    if (gameMode == ConstClass::DEBUG_MODE) s_.MAX_ITEMS = s_._HOClass->itemCounting;
    s_._HOClass->initHOItems(s_.selectedDuzo, s_.MAX_ITEMS, s_.selectedDuzoAtlas);

    s_.hud_.build();

    // The player's own list is shared, not copied: a flag changed through the screen changes in
    // the player record too. The substitute list belongs to the screen alone.
    if (player.showHelp && !player.showHelp->empty())
        s_.showHelp = player.showHelp;
    else
        s_.showHelp = std::make_shared<std::vector<bool>>(kHelpFlags, false);

    if (TGlobalClass::_windowDisplay) TGlobalClass::_windowDisplay->initializeWindow(fenlow::Global::GAMESCREEN_ID);
    s_.openFirstWindow();

    AdsClass::initAds(profile.levelAdsX, profile.levelAdsY);
    if (profile.levelInterstitial) AdsClass::InitInterstitialAds();
    s_.attachHandlers();

    s_._HOClass->allowedMissClick = TGlobalClass::getAllowedMissClick();
    s_.memory2ItemCount = 0;
    s_.bonusScore = 0;
    // Both flags serve for one start. They are cleared after the steps above that read them, so
    // the next start does not reset or load again by mistake.
    TGlobalClass::newGame = false;
    TGlobalClass::loadGame = false;
    s_.gameOver = false;
    s_.paused = false;

    // Set once the level is complete, because the fade waits for it before it uncovers the screen.
    s_.ready = true;
    if (profile.hostForwardsInGameState)
        TGlobalClass::ReportGameState(TGlobalClass::GAMESTATE_PLAYING);
    else
        tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_PLAYING);
}

void LevelLoader::failLoad(const std::string& message) {
    // Closes the load, so later callbacks of the same queue neither build the level nor replace
    // this message.
    s_.onLoadProgress = false;
    s_.loadError = message;
    log(message);
    // Without a stage there is nowhere to show a notice; ready is set all the same so that the
    // fade does not wait for ever.
    if (!s_._global || !s_._global->_gameS) {
        s_.ready = true;
        return;
    }
    s_.errorNotice_ = std::make_unique<ErrorNotice>(
        *s_._global->_gameS, "levelLoadError",
        "This level could not be loaded:\n" + message + "\n\nTap to return to the title screen.", [this] {
            // Tested at the moment of the tap, since the notice may stand for a while before it is
            // touched.
            if (s_._global && s_._global->_game && s_._global->_mainMenuScreen)
                s_._global->_game->fadeToScreen(s_._global->_mainMenuScreen.get());
        });
    // The fade waits for ready: let it uncover the message.
    s_.ready = true;
}

// Running callbacks hold the old number and no longer match. The queue itself is not stopped.
void LevelLoader::abandon() { ++loadNumber_; }

}  // namespace title
