/*
 * Runs one visit to the match-3 screen: Start readies the fields and begins loading, Update drives
 * the falling tiles, the end of the level and the idle hint once a frame, and Kill takes
 * everything down again. The work itself is delegated: loading and level set-up go to loader_, the
 * turn to flow_, board searches to Match3Scan, and saved levels to Match3SavedLevel. They share
 * this object's public and private fields, with tileAr being a reference to the columns inside
 * board. Update does nothing until ready is set, and Kill clears it last, so a level is only
 * animated between set-up and teardown.
 */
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
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextureAtlas.h"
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
#include "title/match3/Match3Loader.h"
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

// Both advert routes in askForInterstitial pass this one name, so a title's choice of route does
// not change the placement.
const char* const kInterstitialPlacement = "M3 Game Screen";

}  // namespace

// Constructor and destructor are defined here, not in the header, because loadNotice_ is a
// unique_ptr to ErrorNotice, which the header only forward-declares; destroying it needs the
// complete type.
Match3MiniGame::Match3MiniGame() = default;

Match3MiniGame::~Match3MiniGame() = default;

// Static, so it can be handed as a plain function to shuffleTile and drawTargets, which then draw
// from the same random source as the rest of the screen.
int32_t Match3MiniGame::draw(int32_t min, int32_t max) { return fenlow::maxCrypto::getInstance().RandomRange(min, max); }

// The pointer is borrowed from the display and is null when either the globals or the display are
// absent. Callers therefore ask again at each use and test the result instead of storing it.
platform::tween::Juggler* Match3MiniGame::juggler() const {
    if (_global && _global->_gpuDisplay) return &_global->_gpuDisplay->juggler();
    return nullptr;
}

// A title without a language file gets the literal and the key is ignored. Otherwise the lookup
// reads languageXML, which Start fills, so this must not be called for such a title before Start.
std::string Match3MiniGame::text(const std::string& key, const std::string& literal) const {
    if (!TitleProfile::current().hasLanguageXml) return literal;
    return UIText(languageXML).get(key);
}

void Match3MiniGame::debugLine(const std::string& line) const {
    if (TitleProfile::current().id == TitleId::Selvane) Utils::Debug::addInfoAndShow(platform::runtime::Value(line));
}

// Kinds count from 1 while the table counts from 0: with six kinds, kind 6 reads entry 5, and
// kinds 0 and 7 give null. The result is also null while the atlas is not loaded.
std::shared_ptr<platform::gpu2d::Texture> Match3MiniGame::kindTexture(int32_t kind) const {
    const auto& kinds = TitleProfile::current().match3Kinds;
    if (!match3Atlas || kind < 1 || kind > static_cast<int32_t>(kinds.size())) return nullptr;
    return match3Atlas->getTexture(kinds[static_cast<size_t>(kind - 1)]);
}

// ---------------------------------------------------------------- start

void Match3MiniGame::Start() {
    const TitleProfile& profile = TitleProfile::current();
    debugLine("Start Match 3");
    // Set before the loading text is composed below, which reads its words from this document.
    if (profile.hasLanguageXml) languageXML = TGlobalClass::LanguageXMLList;
    if (_global->_stage) _global->_stage->setFrameRate(kFrameRate);
    Screen::Start();
    _global->currentSceneID = fenlow::Global::MATCH3SCREEN_ID;
    fenlow::assetPath::start(_global->graphicsPath, _global->soundsPath);
    // These lists are static, so they are emptied before the loader starts, to keep entries from
    // another screen out of this visit's load.
    fenlow::assetPath::imageAr.clear();
    fenlow::assetPath::xmlAr.clear();
    fenlow::assetPath::soundAr.clear();
    fenlow::assetPath::soundNameAr.clear();

    // The vectors are sized once for the object, not once per visit. Kill empties the columns but
    // leaves their number in place, so indexing tileAr by column still holds on a later visit, and
    // the target vectors keep their last values until new ones are drawn or restored.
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
    // A pending resume takes the arcade level and score from the player record, and the flag is
    // then cleared so that the next visit does not overwrite progress with the record again. It
    // has to come before the loading text, which shows the arcade level.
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
    // A fresh token marks this visit's load. It is made before any loader call, so loading code
    // finds it in place from its first step.
    loadToken_ = std::make_shared<bool>(true);
    // The order decides: embedded assets win even for a title that keeps its own asset store, and
    // the shared queue is the fallback for the rest.
    if (_global->takesEmbeddedAssets()) {
        loader_.takeEmbedded();
    } else if (profile.screenAssetsOnly) {
        loader_.loadOwnChain();
    } else {
        loader_.enqueueFile();
    }
}

// ---------------------------------------------------------------- frame loop

void Match3MiniGame::Update() {
    if (!ready) return;
    // Pausing stops the falling tiles, the score count and the idle count alike, so time spent in
    // the pause window does not bring the hint nearer.
    if (paused) return;
    if (!noMoreMoves) movePieces();
    if (ScoreManager::updatingScore) ScoreManager::updateDisplayedScore();
    // Tested after movePieces and the score display, so tiles already falling settle and the shown
    // score catches up once the game is over. Only the move check and the hint stop.
    if (gameover) return;
    // Takes effect at the test above from the next frame on; the rest of this frame still runs.
    if (totalMoveLeft <= 0) gameover = true;
    if (!highlightPossibleTile) {
        ++idleDuration;
        // The count is raised before the comparison, so from 0 the hint comes on the 301st idle
        // frame. Counting then stays off until highlightPossibleTile is cleared.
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
    // Only the start of a touch counts, so holding or dragging on a button does not toggle it
    // repeatedly.
    if (!touchEvent->getTouch(area, platform::gpu2d::TouchPhase::began)) return;
    int32_t id = 0;
    try {
        // A button's identity is the number stored in its display name. std::stoi throws on an
        // empty or non-numeric name, and such an area is ignored.
        id = std::stoi(area->name());
    } catch (...) {
        return;
    }
    if (id == PAUSEBUTTON_ID) {
        paused = true;
        if (TGlobalClass::_windowDisplay) TGlobalClass::_windowDisplay->showWindow(TWindowState::PAUSE_GAME);
    } else if (id == MUTEBUTTON_ID) {
        _global->Mute(!_global->Mute());
        // The icon is flipped, not set from the mute state, so it must already agree with that
        // state; showMuteIcon is the call that sets it outright.
        if (muteIcon) muteIcon->setVisible(!muteIcon->visible());
    }
}

void Match3MiniGame::resumeGame() { paused = false; }

// ---------------------------------------------------------------- teardown

void Match3MiniGame::removePart(std::shared_ptr<platform::gpu2d::DisplayObject> part) {
    // Taking the pointer by value keeps the part alive during removal. Its tweens are killed
    // first, as the juggler would otherwise go on animating a part that has left the display.
    if (!part) return;
    if (auto* j = juggler()) j->killTweensOf(part);
    part->removeFromParent(true);
}

void Match3MiniGame::Kill() {
    fenlow::assetPath::reset();
    // Dropped before the early return below, so leaving during a load still invalidates that load.
    loadToken_.reset();
    // While loading is under way the teardown ends here: parts, windows, atlases and loadNotice_
    // are left as they are.
    if (onLoadProgress) return;
    loadNotice_.reset();

    for (auto& area : allButtonAr) {
        // Removal needs the same stored listener that was registered, which is why
        // touchButtonListener_ is a field.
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
        // Clears the tiles but keeps the column itself, because Start does not size tileAr again.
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
    // The delayed call waits in the juggler independently of the text it hides, so it is taken out
    // separately or it would still fire after the screen is gone.
    if (plusMoveHide_) {
        if (auto* j = juggler()) j->remove(plusMoveHide_);
        plusMoveHide_.reset();
    }
    // References are dropped only after the removals above; a field reset earlier would reach
    // removePart as null and its part would stay on the display.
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
    // Textures go after the images that show them have left the display. Which branch runs
    // matters: purge acts on the whole manager, while the first branch names only the entries to
    // take out.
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
    // Stops Update at its first test until a later set-up makes the screen ready again.
    ready = false;
}

// ---------------------------------------------------------------- board

void Match3MiniGame::setIdx() { board.setIdx(); }

void Match3MiniGame::affectAbove(Match3Object& tile) { board.affectAbove(tile); }

// ---------------------------------------------------------------- scans

void Match3MiniGame::shuffleTile() {
    // The shuffle works on kinds alone, so the callback brings a tile's picture back in line with
    // its type; without it the board would show one kind and match another.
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
    // Without a juggler the hint is skipped, although Update has already marked it as shown.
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

void Match3MiniGame::drawTargetsOfNewLevel() {
    int32_t level = TSaveGame::currentPlayer.match3Level;
    if (level < 0) {
        platform::runtime::Trace::write("Match3MiniGame: match3Level " + std::to_string(level) +
                                        " in the player record is below 0; playing level 0");
        level = 0;
    }
    // The clamped level is stored first because the parameters here, and later the move gauge, are
    // derived from match3Level.
    match3Level = level;
    const auto p = Match3LevelRules::levelParameters(match3Level);
    totalMoveLeft = p.totalMoveLeft;
    totalItems = p.totalItems;
    maxChance = p.maxChance;
    minTarget = p.minTarget;
    totalMoves = p.totalMoves;
    // Needs totalItems and minTarget from the lines above, and must precede the loop below, which
    // reads the drawn totals and kinds.
    Match3LevelRules::drawTargets(totalItems, minTarget, availableTypeAr, draw, targetType, targetTotal,
                                  targetCurrent, targetFulfilled);
    // Bounded by both lists, so missing previews are tolerated. A target of 12 starts as "0/12".
    for (size_t s = 0; s < targetPreviewTextAr.size() && s < targetTotal.size(); ++s) {
        targetPreviewTextAr[s]->setText("0/" + std::to_string(targetTotal[s]));
        setTargetPicture(s);
    }
}

void Match3MiniGame::setTargetPicture(size_t slot) {
    // A slot beyond either list, or a kind without a texture, leaves the preview as it was.
    if (slot >= targetPreviewAr.size() || slot >= targetType.size()) return;
    auto texture = kindTexture(targetType[slot]);
    if (!texture) return;
    auto& preview = targetPreviewAr[slot];
    preview->setTexture(texture);
    // Must follow the texture change and precede the pivots, so that they are worked out from the
    // new picture's size and not the previous one's.
    preview->readjustSize();
    // Half the shown size, as the title has always placed it.
    preview->setPivotX(preview->width() / 2);
    preview->setPivotY(preview->height() / 2);
}

void Match3MiniGame::rebuildTileTypes() {
    // Starts as all zeros, so a cell without a tile stays 0, which no real kind uses. Cells are
    // stored column by column at c * kRows + r: with 8 rows, column 2, row 3 would be entry 19.
    tileTypeAr.assign(Match3Board::kTiles, 0);
    for (int32_t c = 0; c < Match3Board::kColumns; ++c)
        for (int32_t r = 0; r < Match3Board::kRows; ++r)
            if (const Match3Object* tile = board.tileAt(c, r))
                tileTypeAr[static_cast<size_t>(c * Match3Board::kRows + r)] = tile->type;
}

void Match3MiniGame::updateMoveDisplay() {
    if (moveLeftInfo) moveLeftInfo->setText(std::to_string(totalMoveLeft));
    if (!hintMask) return;
    // The full gauge is the level's own budget, so match3Level must be current before this is
    // called.
    const int32_t budget = Match3LevelRules::moveBudget(match3Level);
    const float h = hintMask->quadHeight();
    // Holding at or above the budget keeps the mask at 0, and the second test avoids dividing by
    // zero. Otherwise the mask moves down as moves are spent: height 100, budget 20 and 5 left
    // give 100 - 0.25 * 100 = 75, and none left gives 100.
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
    // Advances past the delay as well as the running time, so a tween with delay 0.5 and length 1
    // is stepped by 1.5 and reaches its end state within this call.
    tween->advanceTime(tween->delay() + tween->totalTime());
}

// ---------------------------------------------------------------- swipe and swap

// ---------------------------------------------------------------- moves display

// ---------------------------------------------------------------- removal and refill

// ---------------------------------------------------------------- level end

void Match3MiniGame::askForInterstitial() {
    // The title's rules choose the route; exactly one of the two calls is made.
    if (TitleProfile::current().match3Rules.interstitialThroughAdSlot)
        AdsClass::ShowAds2(kInterstitialPlacement);
    else
        tamrow::QXGameLib::Show3rdPartyAd(kInterstitialPlacement);
}

// ---------------------------------------------------------------- play flow and set-up

void Match3MiniGame::initialize() { loader_.initialize(); }

// This and the forwards below give other classes one entry point on the screen, while flow_
// carries out the turn on the screen's fields.
void Match3MiniGame::movePieces() { flow_.movePieces(); }

void Match3MiniGame::touchTile(platform::runtime::Event& event) { flow_.touchTile(event); }

void Match3MiniGame::swapTile(std::shared_ptr<Match3Object> a, std::shared_ptr<Match3Object> b) {
    flow_.swapTile(std::move(a), std::move(b));
}

Match3Scan::LineList Match3MiniGame::getMatches(const Match3Object& tile) { return flow_.getMatches(tile); }

// Virtual, so a derived screen can replace the removal pass; callers must go through the screen,
// as calling flow_ directly would bypass the override.
void Match3MiniGame::findAndRemoveOneMatch() { flow_.findAndRemoveOneMatch(); }

void Match3MiniGame::addNewPieces() { flow_.addNewPieces(); }

void Match3MiniGame::addScore(int32_t idx) { flow_.addScore(idx); }

void Match3MiniGame::tweenScoreText(int32_t idx, const std::string& words) { flow_.tweenScoreText(idx, words); }

void Match3MiniGame::tweenMoveText(int32_t moves) { flow_.tweenMoveText(moves); }

void Match3MiniGame::applyMoveColours(bool label) { flow_.applyMoveColours(label); }

void Match3MiniGame::showTargetMet(size_t slot) { flow_.showTargetMet(slot); }

// ---------------------------------------------------------------- saved level

void Match3MiniGame::saveGame() {
    // A level already won or lost is not written here, so a save request at that point leaves the
    // player record untouched.
    if (levelComplete || gameover) return;
    // Before the first level of the run is dealt there is no board to write.
    if (!board.complete()) return;
    writeSavedLevel();
}

// Writes without the checks in saveGame, so whoever calls it directly must know that the board is
// complete and worth storing.
void Match3MiniGame::writeSavedLevel() { Match3SavedLevel(*this).write(); }

void Match3MiniGame::showMuteIcon(bool muted) {
    // Does nothing before the icon is built or after Kill has released it.
    if (muteIcon) muteIcon->setVisible(muted);
}

}  // namespace title
