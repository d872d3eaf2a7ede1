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
#include "platform/tween/Juggler.h"
#include "tamrow/QXGameLib.h"
#include "title/core/ConstClass.h"
#include "title/core/Game.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3Hint.h"
#include "title/match3/Match3LevelRules.h"
#include "title/match3/Match3Object.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/windows/UIText.h"

namespace title {

namespace {

using platform::gpu2d::HAlign;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

struct Font {
    const char* name;
    float size;
};

// Where each title puts the parts of the screen, in the 600 x 1024 canvas.
struct HudLayout {
    float backgroundScale;
    Font scoreText;
    float previewScale, previewDX, previewX0, previewY0;
    Font previewText;
    float previewTextDX, previewTextX0, previewTextY;
    Font collect;
    uint32_t collectColor;
    float collectX, collectY;
    float gaugeX, gaugeY;
    float glassX, glassY;
    Font plusMove;
    Font movesLabel;
    float movesLabelDY;
    Font movesNumber;
    float movesNumberDY;
    float pauseW, pauseH, pauseX, pauseY;
    float soundX, soundY;
    float muteX, muteY;
    Font banner;
    float outOfMovesH, noMovesH, completeH;
    bool uiUnderPreviews;
};

const HudLayout& layoutOf(TitleId id) {
    static const HudLayout selvane = {
        1.02f,         {"Merriweather", 35},
        0.8f,          120,  135, 883,
        {"Merriweather", 30}, 120, 120, 938,
        {"Merriweather", 23}, kWhite, 300, 875,
        473,           863,  465, 855,
        {"Merriweather", 35}, {"Merriweather", 22}, -20, {"Merriweather", 25}, 10,
        60,            60,   15,  857,
        13,            945,  8,   934,
        {"Merriweather", 80}, 300, 400, 300,
        true,
    };
    static const HudLayout orrick = {
        1.f,           {"mulan 35", 35},
        1.f,           120,  160, 865,
        {"mulan white outline", 30}, 120, 145, 920,
        {"mulan 25", 25}, kWhite, 310, 840,
        490,           863,  482, 855,
        {"mulan yellow 35", 35}, {"mulan 25", 22}, -15, {"mulan 25", 25}, 15,
        50,            50,   10,  870,
        16,            953,  18,  940,
        {"mulan 80", 80}, 200, 200, 200,
        false,
    };
    static const HudLayout caldrin = [] {
        HudLayout l = orrick;
        l.previewDX = 100;
        l.previewX0 = 160;
        l.previewY0 = 870;
        l.previewTextDX = 100;
        l.previewTextX0 = 145;
        l.previewTextY = 930;
        l.collectColor = kBlack;
        l.collectX = 300;
        l.collectY = 860;
        l.muteX = 15;
        l.muteY = 960;
        return l;
    }();
    switch (id) {
    case TitleId::Orrick:
        return orrick;
    case TitleId::Caldrin:
        return caldrin;
    case TitleId::Selvane:
        break;
    }
    return selvane;
}

int32_t draw(int32_t min, int32_t max) { return fenlow::maxCrypto::getInstance().RandomRange(min, max); }

std::shared_ptr<ExtendTextField> makeText(float w, float h, const std::string& text, const Font& font,
                                          uint32_t color) {
    auto field = std::make_shared<ExtendTextField>(static_cast<int32_t>(w), static_cast<int32_t>(h), text, font.name,
                                                   font.size, color);
    field->setHAlign(HAlign::center);
    return field;
}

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

// The removed tiles and the saved level are written by the swap and save
// rules; a board without a dealt level has nothing to write.
void Match3MiniGame::saveGame() {}

void Match3MiniGame::findAndRemoveOneMatch() {}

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
    const HudLayout& hud = layoutOf(profile.id);
    auto layer = _global->_gameS;
    auto add = [&layer](const std::shared_ptr<platform::gpu2d::DisplayObject>& part) {
        if (layer && part) layer->addChild(part);
    };
    auto uiPart = [this](const std::string& frame) {
        auto t = UIAtlas ? UIAtlas->getTexture(frame) : nullptr;
        auto sprite = std::make_shared<fenlow::cSprite>(t);
        sprite->setName(frame);
        return sprite;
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
        auto t = makeText(100, 60, "+20", hud.scoreText, kWhite);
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

    BG_UI = uiPart("ui_bg");
    BG_UI->setTouchable(false);
    BG_UI->setY(1024.f - BG_UI->height());
    add(BG_UI);
    UI = uiPart("ui");
    UI->setTouchable(false);
    UI->setY(1024.f - UI->height());
    if (hud.uiUnderPreviews) add(UI);

    targetPreviewAr.clear();
    targetPreviewTextAr.clear();
    auto previewPlaceholder = match3Atlas ? match3Atlas->getTexture(profile.match3Placeholder) : nullptr;
    for (int32_t i = 0; i < Match3LevelRules::kTargets; ++i) {
        auto preview = std::make_shared<fenlow::cSprite>(previewPlaceholder);
        const float w = previewPlaceholder ? previewPlaceholder->width() : 0.f;
        const float h = previewPlaceholder ? previewPlaceholder->height() : 0.f;
        preview->setPivotX(w / 2);
        preview->setPivotY(h / 2);
        preview->setScaleX(hud.previewScale);
        preview->setScaleY(hud.previewScale);
        preview->setX(hud.previewDX * static_cast<float>(i) + hud.previewX0 + w / 2);
        preview->setY(hud.previewY0 + h / 2);
        preview->setTouchable(false);
        preview->setName("targetPreview" + std::to_string(i));
        add(preview);
        targetPreviewAr.push_back(preview);
        auto count = makeText(100, 40, "0/0", hud.previewText, kWhite);
        count->setX(hud.previewTextDX * static_cast<float>(i) + hud.previewTextX0);
        count->setY(hud.previewTextY);
        count->setTouchable(false);
        add(count);
        targetPreviewTextAr.push_back(count);
    }

    collectText = makeText(400, 50, text("G_match3_collect_text", "Collect these items!"), hud.collect,
                           hud.collectColor);
    collectText->setPivotX(200);
    collectText->setPivotY(25);
    collectText->setX(hud.collectX);
    collectText->setY(hud.collectY);
    collectText->setTouchable(false);
    if (hud.uiUnderPreviews) {
        drawTargetsOfNewLevel();
        add(collectText);
    } else {
        add(collectText);
        drawTargetsOfNewLevel();
    }

    // Move gauge.
    hintFill = uiPart("hint_fill");
    hintPixelMask = std::make_shared<platform::gpu2d::PixelMask>();
    hintPixelMask->setX(hud.gaugeX);
    hintPixelMask->setY(hud.gaugeY);
    hintPixelMask->setTouchable(false);
    hintPixelMask->addChild(hintFill);
    hintMask = std::make_shared<platform::gpu2d::Quad>(hintFill->width(), hintFill->height(), kWhite);
    hintPixelMask->setMask(hintMask);
    add(hintPixelMask);
    hintGlass = uiPart("hint");
    hintGlass->setPivotX(hintGlass->width() / 2);
    hintGlass->setPivotY(hintGlass->height() / 2);
    hintGlass->setX(hud.glassX + hintGlass->width() / 2);
    hintGlass->setY(hud.glassY + hintGlass->height() / 2);
    hintGlass->setTouchable(false);
    add(hintGlass);
    const float glassX = hintGlass->x(), glassY = hintGlass->y();
    plusMoveInfo = makeText(100, 50, "+1", hud.plusMove, kWhite);
    plusMoveInfo->setPivotX(50);
    plusMoveInfo->setPivotY(25);
    plusMoveInfo->setX(glassX);
    plusMoveInfo->setY(glassY + 150);
    plusMoveInfo->setVisible(false);
    plusMoveInfo->setTouchable(false);
    add(plusMoveInfo);
    const float glassW = hintGlass->width();
    moveLeftText = makeText(glassW, 50, text("G_match3_moves_text", "MOVES :"), hud.movesLabel, kBlack);
    moveLeftText->setPivotX(glassW / 2);
    moveLeftText->setPivotY(25);
    moveLeftText->setX(glassX);
    moveLeftText->setY(glassY + hud.movesLabelDY);
    moveLeftText->setTouchable(false);
    add(moveLeftText);
    moveLeftInfo = makeText(glassW, 50, "", hud.movesNumber, kBlack);
    moveLeftInfo->setPivotX(glassW / 2);
    moveLeftInfo->setPivotY(25);
    moveLeftInfo->setX(glassX);
    moveLeftInfo->setY(glassY + hud.movesNumberDY);
    moveLeftInfo->setTouchable(false);
    add(moveLeftInfo);
    if (!hud.uiUnderPreviews) add(UI);

    // Buttons and the mute icon.
    allButtonAr.clear();
    pauseBtnQuad = std::make_shared<platform::gpu2d::Quad>(hud.pauseW, hud.pauseH);
    pauseBtnQuad->setAlpha(0);
    pauseBtnQuad->setName(std::to_string(PAUSEBUTTON_ID));
    pauseBtnQuad->setX(hud.pauseX);
    pauseBtnQuad->setY(hud.pauseY);
    add(pauseBtnQuad);
    allButtonAr.push_back(pauseBtnQuad);
    soundBtnQuad = std::make_shared<platform::gpu2d::Quad>(50.f, 50.f);
    soundBtnQuad->setAlpha(0);
    soundBtnQuad->setName(std::to_string(MUTEBUTTON_ID));
    soundBtnQuad->setX(hud.soundX);
    soundBtnQuad->setY(hud.soundY);
    add(soundBtnQuad);
    allButtonAr.push_back(soundBtnQuad);
    muteIcon = uiPart("mute_icon");
    muteIcon->setX(hud.muteX);
    muteIcon->setY(hud.muteY);
    muteIcon->setTouchable(false);
    muteIcon->setVisible(_global->Mute());
    add(muteIcon);

    ScoreManager::initScore(profile.match3ScoreX, profile.match3ScoreY);

    _blackScreen = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, kBlack);
    _blackScreen->setName("match3BlackScreen");
    _blackScreen->setAlpha(0.5f);
    _blackScreen->setVisible(false);
    add(_blackScreen);
    auto banner = [&](float h, const std::string& words) {
        auto b = makeText(500, h, words, hud.banner, kWhite);
        b->setPivotX(250);
        b->setPivotY(100);
        b->setX(-500);
        b->setY(450);
        b->setVisible(false);
        b->setTouchable(false);
        add(b);
        return b;
    };
    outOfMovesText = banner(hud.outOfMovesH, text("G_match3_outofmoves_text", "OUT OF MOVES!"));
    noPossibleMovesText = banner(hud.noMovesH, text("G_match3_nopossiblemoves_text", "NO POSSIBLE MOVES!"));
    levelCompleteText = banner(hud.completeH, text("G_match3_levelcomplete_text", "LEVEL COMPLETE!"));

    // New or resumed level.
    TPlayer& player = TSaveGame::currentPlayer;
    if (!player.startedMatch3 || !loadGame()) {
        player.startedMatch3 = true;
        TSaveGame::save();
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

bool Match3MiniGame::loadGame() {
    const TPlayer& player = TSaveGame::currentPlayer;
    const int32_t kinds = static_cast<int32_t>(TitleProfile::current().match3Kinds.size());
    auto validKind = [kinds](int32_t k) { return k >= 1 && k <= kinds; };
    auto sized = [](const auto& list, size_t n) { return list && list->size() == n; };
    std::string problem;
    if (!sized(player.tileSavedArMatch3, Match3Board::kTiles))
        problem = "tileTypeMatch3 does not hold 64 kinds";
    else if (!sized(player.targetTypeMatch3, 3) || !sized(player.targetTotalMatch3, 3) ||
             !sized(player.targetCurrentMatch3, 3) || !sized(player.targetFulfilledMatch3, 3))
        problem = "the targets do not hold 3 entries each";
    else if (!player.availableTypeMatch3 || player.availableTypeMatch3->empty())
        problem = "availableTypeMatch3 is empty";
    else if (!std::all_of(player.tileSavedArMatch3->begin(), player.tileSavedArMatch3->end(), validKind) ||
             !std::all_of(player.targetTypeMatch3->begin(), player.targetTypeMatch3->end(), validKind) ||
             !std::all_of(player.availableTypeMatch3->begin(), player.availableTypeMatch3->end(), validKind))
        problem = "a kind lies outside the kind table";
    if (!problem.empty()) {
        platform::runtime::Trace::write("Match3MiniGame: saved match-3 level not resumed: " + problem +
                                        "; a new level starts");
        return false;
    }
    totalItems = player.totalItemsMatch3;
    maxChance = player.maxChanceMatch3;
    minTarget = player.minTargetMatch3;
    availableTypeAr = *player.availableTypeMatch3;
    targetType = *player.targetTypeMatch3;
    targetTotal = *player.targetTotalMatch3;
    targetCurrent = *player.targetCurrentMatch3;
    targetFulfilled.assign(player.targetFulfilledMatch3->begin(), player.targetFulfilledMatch3->end());
    totalMoveLeft = player.totalMoveLeft;
    for (int32_t c = 0; c < Match3Board::kColumns; ++c)
        for (int32_t r = 0; r < Match3Board::kRows; ++r)
            if (Match3Object* tile = board.tileAt(c, r)) {
                tile->type = (*player.tileSavedArMatch3)[static_cast<size_t>(c * Match3Board::kRows + r)];
                tile->value = 1;
                tile->setPicture(kindTexture(tile->type));
            }
    for (size_t s = 0; s < targetPreviewTextAr.size() && s < targetTotal.size(); ++s) {
        targetPreviewTextAr[s]->setText(std::to_string(targetCurrent[s]) + "/" + std::to_string(targetTotal[s]));
        setTargetPicture(s);
    }
    return true;
}

}  // namespace title
