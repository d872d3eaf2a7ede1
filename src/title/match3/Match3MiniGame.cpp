#include "title/match3/Match3MiniGame.h"

#include <algorithm>
#include <cmath>

#include "Utils/Debug.h"
#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/assetPath.h"
#include "fenlow/cSprite.h"
#include "fenlow/maxCrypto.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/HAlign.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Juggler.h"
#include "platform/tween/Tween.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/Game.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3Hint.h"
#include "title/match3/Match3Hud.h"
#include "title/match3/Match3LevelRules.h"
#include "title/match3/Match3Object.h"
#include "title/match3/Match3SavedLevel.h"
#include "title/menu/MainMenuScreen.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ErrorNotice.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/windows/UIText.h"

namespace title {

namespace {

using platform::gpu2d::HAlign;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// How each title plays the rules of a level where they differ.
struct PlayRules {
    bool renumberAfterSwapPass;
    bool labelTurnsRed;
    const char* metFont;
    bool metRecolours;
    const char* winSound;
    bool interstitialThroughAdSlot;
};

const PlayRules& rulesOf(TitleId id) {
    static const PlayRules selvane = {.renumberAfterSwapPass = true,
                                      .labelTurnsRed = true,
                                      .metFont = "Merriweather",
                                      .metRecolours = true,
                                      .winSound = "",
                                      .interstitialThroughAdSlot = false};
    static const PlayRules orrick = {.renumberAfterSwapPass = false,
                                     .labelTurnsRed = true,
                                     .metFont = "mulan green outline",
                                     .metRecolours = false,
                                     .winSound = "level_complete",
                                     .interstitialThroughAdSlot = false};
    static const PlayRules caldrin = {.renumberAfterSwapPass = false,
                                      .labelTurnsRed = false,
                                      .metFont = "mulan green outline",
                                      .metRecolours = false,
                                      .winSound = "level_complete",
                                      .interstitialThroughAdSlot = true};
    return byTitle(id, selvane, orrick, caldrin);
}

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr int32_t kLowMoves = 5;
constexpr double kSwapTime = 0.2;
constexpr double kPopHalf = 0.1;
constexpr double kTextRise = 0.7;
constexpr double kMoveTextLinger = 0.5;
constexpr int32_t kBonusPerMove = 100;
const char* const kInterstitialPlacement = "M3 Game Screen";

int32_t draw(int32_t min, int32_t max) { return fenlow::maxCrypto::getInstance().RandomRange(min, max); }


}  // namespace

Match3MiniGame::Match3MiniGame() = default;

Match3MiniGame::~Match3MiniGame() = default;

platform::tween::Juggler* Match3MiniGame::juggler() const {
    if (_global && _global->_gpuDisplay) return &_global->_gpuDisplay->juggler();
    return nullptr;
}

std::string Match3MiniGame::text(const std::string& key, const std::string& literal) const {
    if (!TitleProfile::current().hasLanguageXml) return literal;
    return UIText(languageXML).get(key);
}

void Match3MiniGame::debugLine(const std::string& line) const {
    if (TitleProfile::current().id == TitleId::Selvane) Utils::Debug::addInfoAndShow(platform::runtime::Value(line));
}

std::shared_ptr<platform::gpu2d::Texture> Match3MiniGame::kindTexture(int32_t kind) const {
    const auto& kinds = TitleProfile::current().match3Kinds;
    if (!match3Atlas || kind < 1 || kind > static_cast<int32_t>(kinds.size())) return nullptr;
    return match3Atlas->getTexture(kinds[static_cast<size_t>(kind - 1)]);
}

// ---------------------------------------------------------------- start

void Match3MiniGame::Start() {
    const TitleProfile& profile = TitleProfile::current();
    debugLine("Start Match 3");
    if (profile.hasLanguageXml) languageXML = TGlobalClass::LanguageXMLList;
    if (_global->_stage) _global->_stage->setFrameRate(kFrameRate);
    Screen::Start();
    _global->currentSceneID = fenlow::Global::MATCH3SCREEN_ID;
    fenlow::assetPath::start(_global->graphicsPath, _global->soundsPath);
    fenlow::assetPath::imageAr.clear();
    fenlow::assetPath::xmlAr.clear();
    fenlow::assetPath::soundAr.clear();
    fenlow::assetPath::soundNameAr.clear();

    if (!initVector) {
        debugLine("Init vector");
        allButtonAr.clear();
        tileAr.assign(Match3Board::kColumns, {});
        tileTypeAr.clear();
        tileScoreTextAr.clear();
        targetPreviewAr.clear();
        targetPreviewTextAr.clear();
        targetCurrent.assign(Match3LevelRules::kTargets, 0);
        targetTotal.assign(Match3LevelRules::kTargets, 0);
        targetType.assign(Match3LevelRules::kTargets, 0);
        targetFulfilled.assign(Match3LevelRules::kTargets, false);
        initVector = true;
    }
    TGlobalClass::gameMode = ConstClass::MATCH3_MODE;

    GameScreen* level = _global->gameScreen.get();
    if (TGlobalClass::loadGame) {
        if (level) level->currentLevelArcade = TSaveGame::currentPlayer.currentLevelArcade;
        ScoreManager::score = TSaveGame::currentPlayer.scoreArcade;
        ScoreManager::totalScore = TSaveGame::currentPlayer.scoreArcade;
        TGlobalClass::loadGame = false;
    }
    const std::string arcadeLevel = std::to_string(level ? level->currentLevelArcade : 0);
    std::string loading;
    if (profile.hasLanguageXml) {
        const UIText texts(languageXML);
        loading = texts.get("G_loading_text1") + " " + arcadeLevel + " " + texts.get("G_loading_text_match3_1") + " " +
                  texts.get("G_loading_text_match3_2");
    } else {
        loading = "Level " + arcadeLevel + " - Match 3 Minigame " + "ARCADE MODE\nNow Loading...";
    }
    if (_global->_game) _global->_game->setLoadingText(loading);

    onLoadProgress = true;
    loadToken_ = std::make_shared<bool>(true);
    if (profile.screenAssetsOnly) {
        // Embedded assets are never shipped; with them nothing is loaded.
        if (!_global->embedAsset) loadOwnChain();
    } else {
        enqueueFile();
    }
}

void Match3MiniGame::enqueueFile() {
    debugLine("start load game");
    debugLine("enqueue file");
    auto& assets = *_global->assetManager;
    const std::string& g = _global->graphicsPath;
    assets.enqueue(g + "match3.ean", g + "match3.xml");
    assets.enqueue(g + "game.ean", g + "game.xml");
    assets.enqueue(g + "match3_BG.eag");
    std::weak_ptr<bool> token = loadToken_;
    assets.loadQueue(
        [this, token](double ratio) {
            if (token.lock() && ratio == 1.0) onFilesLoaded();
        },
        [this, token](const std::string& message) {
            if (!token.lock()) return;
            // Built without the missing file, so the player can still leave
            // through the start window instead of waiting on the loading text.
            platform::runtime::Trace::write("Match3MiniGame: " + message + "; the mini-game is built without it");
            if (loadError.empty()) loadError = message;
            onFilesLoaded();
        });
}

bool Match3MiniGame::contextDisposed() const {
    return _global->_gpuDisplay && _global->_gpuDisplay->contextDriverInfo() == "Disposed";
}

void Match3MiniGame::loadOwnChain() {
    // One file pair a step, each started when the previous has loaded; a lost
    // graphics context ends the chain and the screen stays not ready.
    auto& assets = *_global->assetManager;
    const std::string g = _global->graphicsPath;
    std::weak_ptr<bool> token = loadToken_;
    auto failed = [this, token](const std::string& message) {
        if (!token.lock()) return;
        platform::runtime::Trace::write("Match3MiniGame: " + message + "; the mini-game is built without it");
        if (loadError.empty()) loadError = message;
        onFilesLoaded();
    };
    auto step3 = [this, token, g, failed, &assets] {
        if (!token.lock() || contextDisposed()) return;
        assets.enqueue(g + "match3_BG.eag");
        assets.loadQueue(
            [this, token](double ratio) {
                if (token.lock() && ratio == 1.0 && !contextDisposed()) onFilesLoaded();
            },
            failed);
    };
    auto step2 = [this, token, g, failed, step3, &assets] {
        if (!token.lock() || contextDisposed()) return;
        assets.enqueue(g + "game.ean", g + "game.xml");
        assets.loadQueue(
            [token, step3](double ratio) {
                if (token.lock() && ratio == 1.0) step3();
            },
            failed);
    };
    if (contextDisposed()) return;
    assets.enqueue(g + "match3.ean", g + "match3.xml");
    assets.loadQueue(
        [token, step2](double ratio) {
            if (token.lock() && ratio == 1.0) step2();
        },
        failed);
}

void Match3MiniGame::onFilesLoaded() {
    if (!onLoadProgress) return;
    auto& assets = *_global->assetManager;
    match3Atlas = assets.getTextureAtlas("match3");
    UIAtlas = assets.getTextureAtlas("game");
    if (auto bg = assets.getTexture("match3_BG")) _background = std::make_shared<platform::gpu2d::Image>(bg);
    initialize();
    // Without its tiles the board would take no move: the player is told
    // which file is at fault and can go back to the title screen.
    if (!match3Atlas && _global->_gameS)
        loadNotice_ = std::make_unique<ErrorNotice>(
            *_global->_gameS, "match3LoadError",
            "The match-3 game could not be loaded:\n" +
                (loadError.empty() ? std::string("its tile atlas \"match3\" is missing") : loadError) +
                "\n\nTap to return to the title screen.",
            [this] {
                if (_global->_game && _global->_mainMenuScreen)
                    _global->_game->fadeToScreen(_global->_mainMenuScreen.get());
            });
}

// ---------------------------------------------------------------- frame loop

void Match3MiniGame::Update() {
    if (!ready) return;
    if (paused) return;
    if (!noMoreMoves) movePieces();
    if (ScoreManager::updatingScore) ScoreManager::updateDisplayedScore();
    if (gameover) return;
    if (totalMoveLeft <= 0) gameover = true;
    if (!highlightPossibleTile) {
        ++idleDuration;
        if (idleDuration > kIdleHintFrames) {
            dadar = 0;
            highlightPossibleTile = true;
            highlightPossible();
            idleDuration = 0;
        }
    }
}

void Match3MiniGame::touchButton(platform::runtime::Event& event) {
    auto* touchEvent = dynamic_cast<platform::gpu2d::TouchEvent*>(&event);
    auto* area = dynamic_cast<platform::gpu2d::DisplayObject*>(event.currentTarget());
    if (!touchEvent || !area) return;
    if (!touchEvent->getTouch(area, platform::gpu2d::TouchPhase::began)) return;
    int32_t id = 0;
    try {
        id = std::stoi(area->name());
    } catch (...) {
        return;
    }
    if (id == PAUSEBUTTON_ID) {
        paused = true;
        if (TGlobalClass::_windowDisplay) TGlobalClass::_windowDisplay->showWindow(TWindowState::PAUSE_GAME);
    } else if (id == MUTEBUTTON_ID) {
        _global->Mute(!_global->Mute());
        if (muteIcon) muteIcon->setVisible(!muteIcon->visible());
    }
}

void Match3MiniGame::resumeGame() { paused = false; }


// ---------------------------------------------------------------- teardown

void Match3MiniGame::removePart(std::shared_ptr<platform::gpu2d::DisplayObject> part) {
    if (!part) return;
    if (auto* j = juggler()) j->killTweensOf(part);
    part->removeFromParent(true);
}

void Match3MiniGame::Kill() {
    fenlow::assetPath::reset();
    loadToken_.reset();
    if (onLoadProgress) return;
    loadNotice_.reset();

    for (auto& area : allButtonAr) {
        area->removeEventListener(platform::gpu2d::TouchEvent::kTouch, touchButtonListener_);
        area->removeFromParent(true);
    }
    allButtonAr.clear();
    for (auto& column : tileAr) {
        for (auto& tile : column) {
            if (auto* j = juggler()) j->killTweensOf(tile);
            tile->removeEventListeners(platform::gpu2d::TouchEvent::kTouch);
            tile->removeFromParent(true);
        }
        column.clear();
    }
    for (auto& t : tileScoreTextAr) removePart(t);
    tileScoreTextAr.clear();
    for (auto& p : targetPreviewAr) removePart(p);
    for (auto& t : targetPreviewTextAr) removePart(t);
    targetPreviewAr.clear();
    targetPreviewTextAr.clear();

    removePart(_background);
    removePart(BG_UI);
    removePart(UI);
    removePart(hintPixelMask);
    removePart(hintGlass);
    removePart(muteIcon);
    removePart(tambalan);
    removePart(moveLeftText);
    removePart(moveLeftInfo);
    removePart(plusMoveInfo);
    removePart(collectText);
    removePart(_blackScreen);
    removePart(outOfMovesText);
    removePart(noPossibleMovesText);
    removePart(levelCompleteText);
    if (plusMoveHide_) {
        if (auto* j = juggler()) j->remove(plusMoveHide_);
        plusMoveHide_.reset();
    }
    _background.reset();
    BG_UI.reset();
    UI.reset();
    hintPixelMask.reset();
    hintFill.reset();
    hintMask.reset();
    hintGlass.reset();
    muteIcon.reset();
    tambalan.reset();
    moveLeftText.reset();
    moveLeftInfo.reset();
    plusMoveInfo.reset();
    collectText.reset();
    _blackScreen.reset();
    outOfMovesText.reset();
    noPossibleMovesText.reset();
    levelCompleteText.reset();
    pauseBtnQuad.reset();
    soundBtnQuad.reset();
    firstTile.reset();
    lastTile.reset();

    ScoreManager::Kill();
    if (auto& windows = TGlobalClass::_windowDisplay) {
        windows->hideAllWindow(fenlow::Global::GAMESCREEN_ID);
        windows->Kill(fenlow::Global::GAMESCREEN_ID);
    }

    auto& assets = *_global->assetManager;
    if (TitleProfile::current().screenAssetsOnly) {
        // Caldrin keeps its screen assets in the manager for good: take out
        // only what this screen loaded.
        assets.removeTextureAtlas("match3");
        assets.removeTextureAtlas("game");
        if (auto bg = assets.getTexture("match3_BG")) bg->dispose();
    } else {
        if (match3Atlas) match3Atlas->dispose();
        if (UIAtlas) UIAtlas->dispose();
        assets.purge();
    }
    match3Atlas.reset();
    UIAtlas.reset();
    ready = false;
}

// ---------------------------------------------------------------- board

void Match3MiniGame::movePieces() {
    const bool moving = board.movePieces(gravity);
    if (moving || !moveTile) return;
    moveTile = false;
    isSwapping = false;
    findAndRemoveOneMatch();
    setIdx();
}

void Match3MiniGame::setIdx() { board.setIdx(); }

void Match3MiniGame::affectAbove(Match3Object& tile) { board.affectAbove(tile); }

// ---------------------------------------------------------------- scans

void Match3MiniGame::shuffleTile() {
    Match3Scan::shuffleTile(board, availableTypeAr, draw, [this](Match3Object& tile) {
        tile.setPicture(kindTexture(tile.type));
    });
}

Match3Scan::LineList Match3MiniGame::lookForMatches() { return Match3Scan::lookForMatches(board); }

Match3Scan::Run Match3MiniGame::getMatchHoriz(int32_t col, int32_t row) {
    return Match3Scan::getMatchHoriz(board, col, row);
}

Match3Scan::Run Match3MiniGame::getMatchVert(int32_t col, int32_t row) {
    return Match3Scan::getMatchVert(board, col, row);
}

bool Match3MiniGame::lookForPossibles() { return Match3Scan::lookForPossibles(board); }

bool Match3MiniGame::matchPattern(int32_t col, int32_t row, const std::vector<Match3Scan::Offset>& partners,
                                  const std::vector<Match3Scan::Offset>& movers) {
    return Match3Scan::matchPattern(board, col, row, partners, movers);
}

bool Match3MiniGame::matchType(int32_t col, int32_t row, int32_t kind) {
    return Match3Scan::matchType(board, col, row, kind);
}

void Match3MiniGame::highlightPossible() {
    if (auto* j = juggler()) Match3Hint::highlightPossible(board, *j);
}

void Match3MiniGame::highlight(int32_t col, int32_t row, const std::vector<Match3Scan::Offset>& partners,
                               const std::vector<Match3Scan::Offset>& movers) {
    if (auto* j = juggler()) Match3Hint::highlight(board, *j, col, row, partners, movers);
}

void Match3MiniGame::tweenHighlighted(int32_t col, int32_t row) {
    if (auto* j = juggler()) Match3Hint::tweenHighlighted(board, *j, col, row);
}

// ---------------------------------------------------------------- set-up

void Match3MiniGame::initialize() {
    const TitleProfile& profile = TitleProfile::current();
    const Match3Hud::Layout& hud = Match3Hud::layoutOf(profile.id);
    auto layer = _global->_gameS;
    auto add = [&layer](const std::shared_ptr<platform::gpu2d::DisplayObject>& part) {
        if (layer && part) layer->addChild(part);
    };
    debugLine("start initialize");

    onLoadProgress = false;
    if (TGlobalClass::MusicSlowPlaying) {
        TGlobalClass::MusicSlowPlaying = false;
        const std::string tune =
            profile.numberedTunes ? profile.livelyTune + std::to_string(draw(1, 3)) : profile.livelyTune;
        if (_global->_soundAsset) _global->_soundAsset->playMusic(tune);
    }

    availableTypeAr = Match3LevelRules::drawPalette(profile, draw);

    // Background, opaque and untouchable.
    if (_background) {
        _background->setBlendMode(platform::gpu2d::BlendMode::none);
        _background->setTouchable(false);
        _background->setScaleX(hud.backgroundScale);
        _background->setScaleY(hud.backgroundScale);
        _background->setName("match3Background");
        add(_background);
    }

    // Board.
    debugLine("create tiles");
    board.setGeometry(Match3Board::geometryOf(profile));
    auto placeholder = match3Atlas ? match3Atlas->getTexture(profile.match3Placeholder) : nullptr;
    tileAr.assign(Match3Board::kColumns, {});
    touchTileListener_ = platform::runtime::EventListener([this](platform::runtime::Event& e) { touchTile(e); });
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        for (int32_t r = 0; r < Match3Board::kRows; ++r) {
            auto tile = std::make_shared<Match3Object>(placeholder);
            tile->centrePivot();
            tile->idx = c * Match3Board::kRows + r;
            tile->col = c;
            tile->row = r;
            tile->setX(board.columnX(c));
            const float startY = profile.match3FirstBoardDY > 0
                                     ? profile.match3RowY0 + profile.match3FirstBoardDY * static_cast<float>(r)
                                     : board.restY(r);
            tile->setY(startY);
            tile->addEventListener(platform::gpu2d::TouchEvent::kTouch, touchTileListener_);
            add(tile);
            tileAr[static_cast<size_t>(c)].push_back(tile);
        }
    }

    tambalan = std::make_shared<fenlow::cSprite>(match3Atlas ? match3Atlas->getTexture("tambalan") : nullptr);
    tambalan->setName("tambalan");
    tambalan->setBlendMode(platform::gpu2d::BlendMode::none);
    tambalan->setTouchable(false);
    add(tambalan);

    tileScoreTextAr.clear();
    for (int32_t i = 0; i < Match3Board::kTiles; ++i) {
        auto t = Match3Hud::makeText(100, 60, "+20", hud.scoreText, kWhite);
        t->setPivotX(50);
        t->setPivotY(30);
        t->setVisible(false);
        t->setX(-200);
        t->setY(0);
        t->setTouchable(false);
        add(t);
        tileScoreTextAr.push_back(t);
    }

    debugLine("shuffle tiles");
    Match3Scan::dealPlayable(board, availableTypeAr, draw,
                             [this](Match3Object& tile) { tile.setPicture(kindTexture(tile.type)); });

    Match3Hud(*this).build();

    // New or resumed level.
    TPlayer& player = TSaveGame::currentPlayer;
    const bool resumed = player.startedMatch3 && loadGame();
    if (!resumed) {
        // The whole new level goes into the record with its flag, so that a
        // record flagged as in progress always holds the level it names.
        player.startedMatch3 = true;
        writeSavedLevel();
    }

    if (auto& windows = TGlobalClass::_windowDisplay) {
        windows->initializeWindow(fenlow::Global::GAMESCREEN_ID);
        windows->showWindow(TWindowState::MATCH3_START);
    }
    touchButtonListener_ = platform::runtime::EventListener(
        [this](platform::runtime::Event& e) { touchButton(e); });
    for (auto& area : allButtonAr) area->addEventListener(platform::gpu2d::TouchEvent::kTouch, touchButtonListener_);

    rebuildTileTypes();
    updateMoveDisplay();

    // However the last visit ended, a new level takes touches and falls.
    isSwapping = false;
    noMoreMoves = false;
    gameover = false;
    levelComplete = false;
    paused = false;
    tweenText = false;
    idleDuration = 0;
    levelEnded_ = false;
    reshuffling_ = false;
    if (resumed) {
        // A resumed level may have been left with no move or no possible
        // move: once its board has settled it runs the end checks like any
        // settled cascade, so it ends as lost or is dealt anew.
        if (totalMoveLeft <= 0) gameover = true;
        moveTile = true;
    }
    ready = true;
    debugLine("game is ready");
    if (profile.hostForwardsInGameState) tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_PLAYING);
}

void Match3MiniGame::drawTargetsOfNewLevel() {
    int32_t level = TSaveGame::currentPlayer.match3Level;
    if (level < 0) {
        platform::runtime::Trace::write("Match3MiniGame: match3Level " + std::to_string(level) +
                                        " in the player record is below 0; playing level 0");
        level = 0;
    }
    match3Level = level;
    const auto p = Match3LevelRules::levelParameters(match3Level);
    totalMoveLeft = p.totalMoveLeft;
    totalItems = p.totalItems;
    maxChance = p.maxChance;
    minTarget = p.minTarget;
    totalMoves = p.totalMoves;
    Match3LevelRules::drawTargets(totalItems, minTarget, availableTypeAr, draw, targetType, targetTotal,
                                  targetCurrent, targetFulfilled);
    for (size_t s = 0; s < targetPreviewTextAr.size() && s < targetTotal.size(); ++s) {
        targetPreviewTextAr[s]->setText("0/" + std::to_string(targetTotal[s]));
        setTargetPicture(s);
    }
}

void Match3MiniGame::setTargetPicture(size_t slot) {
    if (slot >= targetPreviewAr.size() || slot >= targetType.size()) return;
    auto texture = kindTexture(targetType[slot]);
    if (!texture) return;
    auto& preview = targetPreviewAr[slot];
    preview->setTexture(texture);
    preview->readjustSize();
    // Half the shown size, as the title has always placed it.
    preview->setPivotX(preview->width() / 2);
    preview->setPivotY(preview->height() / 2);
}

void Match3MiniGame::rebuildTileTypes() {
    tileTypeAr.assign(Match3Board::kTiles, 0);
    for (int32_t c = 0; c < Match3Board::kColumns; ++c)
        for (int32_t r = 0; r < Match3Board::kRows; ++r)
            if (const Match3Object* tile = board.tileAt(c, r))
                tileTypeAr[static_cast<size_t>(c * Match3Board::kRows + r)] = tile->type;
}

void Match3MiniGame::updateMoveDisplay() {
    if (moveLeftInfo) moveLeftInfo->setText(std::to_string(totalMoveLeft));
    if (!hintMask) return;
    const int32_t budget = Match3LevelRules::moveBudget(match3Level);
    const float h = hintMask->quadHeight();
    if (totalMoveLeft >= budget || budget <= 0)
        hintMask->setY(0);
    else
        hintMask->setY(h - static_cast<float>(static_cast<double>(totalMoveLeft) / budget * h));
}

bool Match3MiniGame::loadGame() { return Match3SavedLevel(*this).restore(); }

// ---------------------------------------------------------------- tweens

void Match3MiniGame::play(const std::shared_ptr<platform::tween::Tween>& tween) {
    if (auto* j = juggler()) {
        j->add(tween);
        return;
    }
    tween->advanceTime(tween->delay() + tween->totalTime());
}

// ---------------------------------------------------------------- swipe and swap

void Match3MiniGame::touchTile(platform::runtime::Event& event) {
    using platform::gpu2d::TouchPhase;
    auto* touchEvent = dynamic_cast<platform::gpu2d::TouchEvent*>(&event);
    auto* target = dynamic_cast<Match3Object*>(event.currentTarget());
    if (!touchEvent || !target || !ready) return;
    const platform::gpu2d::Touch* touch = touchEvent->getTouch(target);
    if (!touch) return;
    if (levelComplete || isSwapping || gameover) return;
    if (target->onTween || target->removed || target->isSwapping) return;
    auto* j = juggler();
    auto resetScale = [j](const std::shared_ptr<Match3Object>& tile) {
        if (j) j->killTweensOf(tile, {"scaleX", "scaleY"});
        tile->setScaleX(1);
        tile->setScaleY(1);
    };
    const std::shared_ptr<Match3Object> self = board.tileAt(target->col, target->row) == target
                                                   ? tileAr[static_cast<size_t>(target->col)][static_cast<size_t>(target->row)]
                                                   : nullptr;
    if (!self) return;

    switch (touch->phase()) {
    case TouchPhase::began:
        if (self->isDropping) return;
        matched = false;
        swapBack = false;
        highlightPossibleTile = false;
        idleDuration = 0;
        for (auto& column : tileAr)
            for (auto& tile : column)
                if (!tile->onTween) resetScale(tile);
        resetScale(self);
        touchFirstTile = true;
        break;
    case TouchPhase::moved: {
        if (!touchFirstTile) return;
        const auto p = touch->getLocation(self->parent());
        const float w = self->width(), h = self->height();
        const int32_t c = self->col, r = self->row;
        int32_t dc = 0, dr = 0;
        if (p.x >= self->x() + w / 2 && c + 1 <= Match3Board::kColumns - 1)
            dc = 1;
        else if (p.x <= self->x() - w / 2 && c - 1 >= 0)
            dc = -1;
        else if (p.y >= self->y() + h / 2 && r + 1 <= Match3Board::kRows - 1)
            dr = 1;
        else if (p.y <= self->y() - h / 2 && r - 1 >= 0)
            dr = -1;
        else
            return;
        Match3Object* n = board.tileAt(c + dc, r + dr);
        // A busy neighbour makes no swap; a later move of the same touch tries again.
        if (!n || !n->idle()) return;
        const auto neighbour = tileAr[static_cast<size_t>(c + dc)][static_cast<size_t>(r + dr)];
        resetScale(self);
        touchFirstTile = false;
        firstTile = self;
        lastTile = neighbour;
        swapTile(self, neighbour);
        break;
    }
    case TouchPhase::ended:
        touchFirstTile = false;
        break;
    case TouchPhase::stationary:
        break;
    }
}

void Match3MiniGame::swapTile(std::shared_ptr<Match3Object> a, std::shared_ptr<Match3Object> b) {
    if (!a || !b) return;
    a->isSwapping = true;
    b->isSwapping = true;
    isSwapping = true;
    std::swap(a->col, b->col);
    std::swap(a->row, b->row);
    tileAr[static_cast<size_t>(a->col)][static_cast<size_t>(a->row)] = a;
    tileAr[static_cast<size_t>(b->col)][static_cast<size_t>(b->row)] = b;
    const float ax = a->x(), ay = a->y(), bx = b->x(), by = b->y();
    auto toB = std::make_shared<platform::tween::Tween>(a, kSwapTime, platform::tween::Transitions::kLinear);
    toB->moveTo(bx, by);
    auto toA = std::make_shared<platform::tween::Tween>(b, kSwapTime, platform::tween::Transitions::kLinear);
    toA->moveTo(ax, ay);
    toA->onComplete = [this, a, b] { onSwapEnd(a, b); };
    play(toB);
    play(toA);
}

void Match3MiniGame::onSwapEnd(const std::shared_ptr<Match3Object>& a, const std::shared_ptr<Match3Object>& b) {
    a->isSwapping = false;
    b->isSwapping = false;
    isSwapping = false;
    const bool line = !getMatches(*a).empty() || !getMatches(*b).empty();
    if (!line && !swapBack) {
        isSwapping = true;
        swapBack = true;
        swapTile(a, b);
    }
    if (line) {
        matched = true;
        findAndRemoveOneMatch();
        if (rulesOf(TitleProfile::current().id).renumberAfterSwapPass) setIdx();
    }
    if (matched) {
        --totalMoveLeft;
        updateMoveDisplay();
        // A spent move only lowers the count: the number's half of the rule.
        applyMoveColours(false);
    }
}

Match3Scan::LineList Match3MiniGame::getMatches(const Match3Object& tile) {
    Match3Scan::LineList lines;
    auto walk = [this, &tile](Match3Scan::Run& run, int32_t dc, int32_t dr) {
        for (int32_t k = 1;; ++k) {
            const Match3Object* next = board.tileAt(tile.col + k * dc, tile.row + k * dr);
            if (!next || next->type != tile.type || !next->idle()) return;
            run.push_back(next->idx);
        }
    };
    Match3Scan::Run horizontal{tile.idx};
    walk(horizontal, 1, 0);
    walk(horizontal, -1, 0);
    if (horizontal.size() >= 3) lines.push_back(std::move(horizontal));
    Match3Scan::Run vertical{tile.idx};
    walk(vertical, 0, 1);
    walk(vertical, 0, -1);
    if (vertical.size() >= 3) lines.push_back(std::move(vertical));
    return lines;
}

// ---------------------------------------------------------------- moves display

void Match3MiniGame::applyMoveColours(bool label) {
    const bool low = totalMoveLeft <= kLowMoves;
    if (moveLeftInfo) moveLeftInfo->setColor(low ? kWhite : kBlack);
    if (label && moveLeftText && rulesOf(TitleProfile::current().id).labelTurnsRed)
        moveLeftText->setColor(low ? kRed : kBlack);
}

void Match3MiniGame::grantMoves(int32_t moves) {
    totalMoveLeft += moves;
    updateMoveDisplay();
    tweenMoveText(moves);
}

void Match3MiniGame::tweenMoveText(int32_t moves) {
    if (!plusMoveInfo || !hintGlass) return;
    auto* j = juggler();
    // A new grant restarts the rise; the older rise's hiding step goes with it.
    if (j) j->killTweensOf(plusMoveInfo);
    if (plusMoveHide_) {
        if (j) j->remove(plusMoveHide_);
        plusMoveHide_.reset();
    }
    const float glassY = hintGlass->y();
    plusMoveInfo->setText("+" + std::to_string(moves));
    plusMoveInfo->setVisible(true);
    plusMoveInfo->setY(glassY);
    auto rise = std::make_shared<platform::tween::Tween>(plusMoveInfo, kTextRise, "easeOutExpo");
    rise->animate("y", glassY - 150.f);
    auto hide = [this, glassY] {
        plusMoveHide_.reset();
        if (!plusMoveInfo) return;
        plusMoveInfo->setVisible(false);
        plusMoveInfo->setY(glassY);
    };
    if (j) {
        plusMoveHide_ = j->delayCall(hide, kTextRise + kMoveTextLinger);
        play(rise);
    } else {
        play(rise);
        hide();
    }
}

// ---------------------------------------------------------------- removal and refill

void Match3MiniGame::findAndRemoveOneMatch() {
    if (!board.complete()) return;
    const Match3Scan::LineList lines = lookForMatches();
    if (!lines.empty()) {
        if (dadar < 8) ++dadar;
        if (_global && _global->_soundAsset) _global->_soundAsset->playSFX("click" + std::to_string(dadar));
        highlightPossibleTile = false;
        idleDuration = 0;
    }
    std::vector<const Match3Object*> removedNow;
    for (const Match3Scan::Run& line : lines) {
        const size_t n = line.size();
        if (n >= 5)
            grantMoves(2);
        else if (n == 4)
            grantMoves(1);
        updateMoveDisplay();
        for (int32_t idx : line) {
            Match3Object* tile = board.tileByIdx(idx);
            if (!tile) continue;
            if (!tile->removed) {
                tile->removed = true;
                if (n == 3)
                    tile->asMatch3Part = true;
                else if (n == 4)
                    tile->asMatch4Part = true;
                else if (n == 5)
                    tile->asMatch5Part = true;
                else
                    tile->asMatchMorePart = true;
                removedNow.push_back(tile);
            } else {
                crossing(*tile);
            }
        }
    }
    // Column by column, top to bottom, so that the removed tiles stack at
    // the top of their column in the order they had.
    std::vector<Match3Object*> shift;
    for (int32_t c = 0; c < Match3Board::kColumns; ++c)
        for (int32_t r = 0; r < Match3Board::kRows; ++r) {
            Match3Object* tile = board.tileAt(c, r);
            if (std::find(removedNow.begin(), removedNow.end(), tile) != removedNow.end()) shift.push_back(tile);
        }
    for (Match3Object* tile : shift) affectAbove(*tile);
    addNewPieces();
    applyMoveColours(true);
    if (lines.empty() && !moveTile) levelEndChecks();
}

void Match3MiniGame::crossing(Match3Object& tile) {
    const int32_t kind = tile.type;
    std::vector<Match3Object*> group{&tile};
    auto walk = [&](int32_t dc, int32_t dr) {
        int32_t found = 0;
        for (int32_t k = 1;; ++k) {
            Match3Object* next = board.tileAt(tile.col + k * dc, tile.row + k * dr);
            if (!next || next->type != kind) return found;
            group.push_back(next);
            ++found;
        }
    };
    const int32_t up = walk(0, -1), down = walk(0, 1), left = walk(-1, 0), right = walk(1, 0);
    const int32_t v = 1 + up + down;
    const int32_t h = 1 + left + right;
    grantMoves(2);
    updateMoveDisplay();
    const bool small = h == 3 && v == 3;
    for (Match3Object* t : group) {
        t->asMatch3Part = false;
        t->asMatch4Part = false;
        t->asMatch5Part = small;
        t->asMatchMorePart = !small;
        t->value = 1;
    }
    tile.value = small ? 3 : 4;
}

void Match3MiniGame::showTargetMet(size_t slot) {
    if (slot >= targetPreviewTextAr.size()) return;
    const PlayRules& rules = rulesOf(TitleProfile::current().id);
    targetPreviewTextAr[slot]->setFontName(rules.metFont);
    if (rules.metRecolours) targetPreviewTextAr[slot]->setColor(kGreen);
}

void Match3MiniGame::addNewPieces() {
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        int32_t k = 0;
        for (int32_t r = Match3Board::kRows - 1; r >= 0; --r) {
            const auto& tile = tileAr[static_cast<size_t>(c)][static_cast<size_t>(r)];
            // Tiles of an earlier pass that still pop are counted already.
            if (!tile->removed || tile->onTween) continue;
            for (size_t l = 0; l < targetType.size() && l < targetCurrent.size() && l < targetTotal.size(); ++l) {
                if (targetType[l] != tile->type) continue;
                targetCurrent[l] += tile->value;
                if (l < targetPreviewTextAr.size())
                    targetPreviewTextAr[l]->setText(std::to_string(targetCurrent[l]) + "/" +
                                                    std::to_string(targetTotal[l]));
                addScore(tile->idx);
                if (targetCurrent[l] >= targetTotal[l]) {
                    if (l < targetFulfilled.size()) targetFulfilled[l] = true;
                    showTargetMet(l);
                }
            }
            ++k;
            tile->onTween = true;
            auto grow = std::make_shared<platform::tween::Tween>(tile, kPopHalf, platform::tween::Transitions::kLinear);
            grow->scaleTo(1.2);
            auto shrink =
                std::make_shared<platform::tween::Tween>(tile, kPopHalf, platform::tween::Transitions::kLinear);
            shrink->setDelay(kPopHalf);
            shrink->scaleTo(0);
            shrink->onComplete = [this, tile, c, r, k] { putBack(tile, c, r, k); };
            play(grow);
            play(shrink);
        }
    }
    if (!targetFulfilled.empty() &&
        std::all_of(targetFulfilled.begin(), targetFulfilled.end(), [](bool met) { return met; }))
        levelComplete = true;
    rebuildTileTypes();
}

void Match3MiniGame::putBack(const std::shared_ptr<Match3Object>& tile, int32_t col, int32_t row, int32_t k) {
    tile->removed = false;
    tile->onTween = false;
    tile->asMatch3Part = false;
    tile->asMatch4Part = false;
    tile->asMatch5Part = false;
    tile->asMatchMorePart = false;
    tile->value = 1;
    tile->setX(board.columnX(col));
    tile->setY(130.f - 69.f * static_cast<float>(k));
    if (tile->vy <= 0) tile->vy = 1.5 * k;
    tile->setScaleX(1);
    tile->setScaleY(1);
    tile->isDropping = true;
    tile->col = col;
    tile->row = row;
    const int32_t chance = draw(1, 100);
    if (chance <= maxChance && !targetType.empty()) {
        tile->type = targetType[static_cast<size_t>(
            std::clamp(draw(0, static_cast<int32_t>(targetType.size()) - 1), 0,
                       static_cast<int32_t>(targetType.size()) - 1))];
    } else if (!availableTypeAr.empty()) {
        const int32_t last = static_cast<int32_t>(availableTypeAr.size()) - 1;
        tile->type = availableTypeAr[static_cast<size_t>(std::clamp(draw(0, last), 0, last))];
    }
    tile->setPicture(kindTexture(tile->type));
    moveTile = true;
}

void Match3MiniGame::addScore(int32_t idx) {
    const Match3Object* tile = board.tileByIdx(idx);
    if (!tile) return;
    int32_t points = 0;
    if (tile->asMatch3Part) points = 20;
    if (tile->asMatch4Part) points = 30;
    if (tile->asMatch5Part) points = 45;
    if (tile->asMatchMorePart) points = 60;
    ScoreManager::updateScore(points);
    if (idx < 0 || static_cast<size_t>(idx) >= tileScoreTextAr.size()) return;
    const auto& text = tileScoreTextAr[static_cast<size_t>(idx)];
    if (auto* j = juggler()) j->killTweensOf(text);
    text->setX(tile->x());
    text->setY(tile->y());
    tweenScoreText(idx, std::to_string(points));
}

void Match3MiniGame::tweenScoreText(int32_t idx, const std::string& words) {
    if (idx < 0 || static_cast<size_t>(idx) >= tileScoreTextAr.size()) return;
    const auto text = tileScoreTextAr[static_cast<size_t>(idx)];
    if (auto* j = juggler()) j->killTweensOf(text);
    text->setText("+" + words);
    text->setVisible(true);
    auto rise = std::make_shared<platform::tween::Tween>(text, kTextRise, "easeOutExpo");
    rise->animate("y", text->y() - 70.f);
    rise->onComplete = [text] {
        text->setX(-300);
        text->setY(-300);
        text->setVisible(false);
    };
    play(rise);
}

// ---------------------------------------------------------------- level end

void Match3MiniGame::levelEndChecks() {
    // A level ends once: cascades still under way when it was decided end nothing more.
    if (levelEnded_) return;
    if (gameover) {
        if (levelComplete) {
            gameover = false;
            nextLevel();
            levelComplete = false;
            return;
        }
        if (totalMoveLeft <= 0) {
            endGame();
            return;
        }
        gameover = false;
    } else if (levelComplete) {
        nextLevel();
        levelComplete = false;
        return;
    }
    if (!reshuffling_ && totalMoveLeft > 0 && !lookForPossibles()) noMoveSequence();
}

void Match3MiniGame::endGame() {
    levelEnded_ = true;
    TSaveGame::currentPlayer.startedMatch3 = false;
    TSaveGame::save();
    if (tweenText) return;
    tweenText = true;
    if (_blackScreen) _blackScreen->setVisible(true);
    bannerSweep(outOfMovesText, nullptr, [this] {
        if (_blackScreen) _blackScreen->setVisible(false);
        if (auto& windows = TGlobalClass::_windowDisplay) windows->showWindow(TWindowState::ARCADE_LEVEL_FAILED);
    });
}

void Match3MiniGame::nextLevel() {
    levelEnded_ = true;
    TPlayer& player = TSaveGame::currentPlayer;
    player.startedMatch3 = false;
    convertedBonus = totalMoveLeft * kBonusPerMove;
    ScoreManager::totalScore = ScoreManager::sum(ScoreManager::totalScore, convertedBonus);
    ScoreManager::updatingScore = true;
    ++match3Level;
    player.match3Level = match3Level;
    TSaveGame::save();
    if (_blackScreen) _blackScreen->setVisible(true);
    if (!tweenText) {
        tweenText = true;
        bannerSweep(levelCompleteText, nullptr, [this] {
            if (_blackScreen) _blackScreen->setVisible(false);
            TSaveGame::currentPlayer.initScore = ScoreManager::totalScore;
            TSaveGame::save();
            if (auto& windows = TGlobalClass::_windowDisplay)
                windows->showWindow(TWindowState::ARCADE_LEVEL_COMPLETE);
            const GameScreen* level = _global ? _global->gameScreen.get() : nullptr;
            if (level && (level->currentLevelArcade + 1) % 2 == 0) askForInterstitial();
        });
    }
    const std::string sound = rulesOf(TitleProfile::current().id).winSound;
    if (!sound.empty() && _global && _global->_soundAsset) _global->_soundAsset->playSFX(sound);
}

void Match3MiniGame::askForInterstitial() {
    if (rulesOf(TitleProfile::current().id).interstitialThroughAdSlot)
        AdsClass::ShowAds2(kInterstitialPlacement);
    else
        tamrow::QXGameLib::Show3rdPartyAd(kInterstitialPlacement);
}

void Match3MiniGame::bannerSweep(const std::shared_ptr<ExtendTextField>& banner, std::function<void()> arrived,
                                 std::function<void()> parked) {
    if (!banner) {
        if (arrived) arrived();
        if (parked) parked();
        return;
    }
    banner->setVisible(true);
    auto in = std::make_shared<platform::tween::Tween>(banner, 1.5, "easeOutExpo");
    in->animate("x", 300);
    if (arrived) in->onComplete = std::move(arrived);
    auto out = std::make_shared<platform::tween::Tween>(banner, 1.0, "easeInExpo");
    out->setDelay(1.5);
    out->animate("x", 800);
    out->onComplete = [banner, parked = std::move(parked)] {
        banner->setX(-500);
        if (parked) parked();
    };
    play(in);
    play(out);
}

void Match3MiniGame::noMoveSequence() {
    reshuffling_ = true;
    if (_blackScreen) _blackScreen->setVisible(true);
    bannerSweep(
        noPossibleMovesText,
        [this] {
            noMoreMoves = true;
            tweenAllDown();
        },
        nullptr);
}

void Match3MiniGame::tweenAllDown() {
    sweptTiles_ = 0;
    auto* j = juggler();
    std::vector<std::shared_ptr<platform::tween::Tween>> falls;
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        for (int32_t r = 0; r < Match3Board::kRows; ++r) {
            const auto& tile = tileAr[static_cast<size_t>(c)][static_cast<size_t>(r)];
            tile->removed = false;
            tile->asMatch3Part = false;
            tile->asMatch4Part = false;
            tile->asMatch5Part = false;
            tile->asMatchMorePart = false;
            tile->isDropping = false;
            tile->onTween = false;
            tile->isSwapping = false;
            // A pop or hint pulse stopped half-way would leave the tile drawn
            // at that size on the new board.
            if (j) j->killTweensOf(tile, {"scaleX", "scaleY"});
            tile->setScaleX(1);
            tile->setScaleY(1);
            const double row = tile->row;
            auto fall = std::make_shared<platform::tween::Tween>(tile, 1.0 - 0.05 * row,
                                                                 platform::tween::Transitions::kLinear);
            fall->setDelay(0.08 * (9.0 - row));
            fall->animate("y", 900);
            fall->onComplete = [this, tile] {
                tile->setY(80);
                if (++sweptTiles_ < Match3Board::kTiles) return;
                Match3Scan::dealPlayable(board, availableTypeAr, draw,
                                         [this](Match3Object& t) { t.setPicture(kindTexture(t.type)); });
                if (_blackScreen) _blackScreen->setVisible(false);
                noMoreMoves = false;
                reshuffling_ = false;
            };
            falls.push_back(std::move(fall));
        }
    }
    for (auto& fall : falls) play(fall);
}

// ---------------------------------------------------------------- saved level

void Match3MiniGame::saveGame() {
    if (levelComplete || gameover) return;
    // Before the first level of the run is dealt there is no board to write.
    if (!board.complete()) return;
    writeSavedLevel();
}

void Match3MiniGame::writeSavedLevel() { Match3SavedLevel(*this).write(); }

}  // namespace title
