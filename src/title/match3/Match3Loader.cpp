/*
 * Takes the match-3 screen from no files to a playable level. Its files come by one of three
 * routes, the asset queue, a chain of single loads or the files embedded in the module, and all
 * three end in onFilesLoaded, which acts once per load. From there initialize builds the board,
 * the HUD and the level in that order, each step using what the earlier ones left in the screen.
 * Load callbacks hold a weak copy of loadToken_ and do nothing once the token is gone.
 */
#include "title/match3/Match3Loader.h"

#include <string>

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/cSprite.h"
#include "platform/codec/PictureDecoder.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "tamrow/QXGameLib.h"
#include "title/core/Game.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/match3/Match3Hud.h"
#include "title/match3/Match3LevelRules.h"
#include "title/match3/Match3MiniGame.h"
#include "title/match3/Match3Object.h"
#include "title/menu/MainMenuScreen.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ErrorNotice.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

namespace title {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

void Match3Loader::enqueueFile() {
    s_.debugLine("start load game");
    s_.debugLine("enqueue file");
    auto& assets = *s_._global->assetManager;
    const std::string& g = s_._global->graphicsPath;
    assets.enqueue(g + "match3.ean", g + "match3.xml");
    assets.enqueue(g + "game.ean", g + "game.xml");
    assets.enqueue(g + "match3_BG.eag");
    // The callbacks may run after this loader and its screen are gone. A weak copy does not keep
    // the token alive, so failing to lock it tells them to touch neither.
    std::weak_ptr<bool> token = s_.loadToken_;
    assets.loadQueue(
        [this, token](double ratio) {
            // Progress is reported along the way; only the full ratio hands over. The token is
            // tested first, because onFilesLoaded reads members.
            if (token.lock() && ratio == 1.0) onFilesLoaded();
        },
        [this, token](const std::string& message) {
            if (!token.lock()) return;
            // Built without the missing file, so the player can still leave
            // through the start window instead of waiting on the loading text.
            platform::runtime::Trace::write("Match3MiniGame: " + message + "; the mini-game is built without it");
            // The first message is kept, since that is the one the player's notice shows; later
            // ones go to the trace alone.
            if (s_.loadError.empty()) s_.loadError = message;
            onFilesLoaded();
        });
}

// The driver info reads "Disposed" once the graphics context is lost. Having no display at all
// does not count as lost, so loading goes on in that case.
bool Match3Loader::contextDisposed() const {
    return s_._global->_gpuDisplay && s_._global->_gpuDisplay->contextDriverInfo() == "Disposed";
}

void Match3Loader::loadOwnChain() {
    // One file a step, each started when the previous has loaded; a lost
    // graphics context ends the chain and the screen stays not ready.
    std::weak_ptr<bool> token = s_.loadToken_;
    // The nesting sets the order: match3, then game, then the background. When an atlas fails, its
    // next step is not called and the files after it are not requested; the screen is built at
    // once with what has arrived.
    loadPackedAtlas("match3", [this, token] {
        loadPackedAtlas("game", [this, token] {
            if (!token.lock() || contextDisposed()) return;
            const std::string path = s_._global->graphicsPath + "match3_BG.eag";
            s_._global->assetManager->loadBytes(
                path,
                [this, token, path](std::vector<uint8_t>& bytes) {
                    if (!token.lock() || contextDisposed()) return;
                    auto picture = std::make_shared<platform::codec::Picture>();
                    std::string error;
                    if (platform::codec::PictureDecoder::decode(bytes, *picture, &error))
                        s_._global->assetManager->addTexture(
                            "match3_BG", platform::gpu2d::Texture::fromPixels(picture->width, picture->height,
                                                                              std::move(picture->pixels),
                                                                              s_._global->scale, true));
                    else
                        chainFailed("cannot decode \"" + path + "\": " + error);
                    // Reached whether or not the picture could be decoded: the screen can be built
                    // without a background.
                    onFilesLoaded();
                },
                [this, token](const std::string& message) {
                    if (!token.lock()) return;
                    chainFailed(message);
                    onFilesLoaded();
                });
        });
    });
}

// Only records the failure. It does not end the loading, so each caller follows it with
// onFilesLoaded.
void Match3Loader::chainFailed(const std::string& message) {
    platform::runtime::Trace::write("Match3MiniGame: " + message + "; the mini-game is built without it");
    if (s_.loadError.empty()) s_.loadError = message;
}

// Loads the packed image, then its frame list, and registers the atlas under the name before
// calling next. A file that fails leads to the failed branch instead of next; a released token, or
// a context found lost before or just after the image load, leads to neither, and the chain ends
// silently.
void Match3Loader::loadPackedAtlas(const std::string& name, std::function<void()> next) {
    std::weak_ptr<bool> token = s_.loadToken_;
    if (!token.lock() || contextDisposed()) return;
    // This refers to the global's own manager, not to a local, so the callbacks can use the
    // reference after this call returns, as long as the manager lives.
    auto& assets = *s_._global->assetManager;
    const std::string g = s_._global->graphicsPath;
    auto failed = [this, token](const std::string& message) {
        if (!token.lock()) return;
        chainFailed(message);
        onFilesLoaded();
    };
    assets.loadBytes(
        g + name + ".ean",
        [this, token, name, g, next, failed, &assets](std::vector<uint8_t>& bytes) {
            if (!token.lock() || contextDisposed()) return;
            auto picture = s_._global->readByteArrayToBitmap(bytes);
            // The packed bytes have served their purpose once the picture is unpacked. clear alone
            // would keep the capacity, so shrink_to_fit asks for the memory back before the
            // texture is made.
            bytes.clear();
            bytes.shrink_to_fit();
            if (!picture) {
                failed("cannot read the packed image \"" + g + name + ".ean\"");
                return;
            }
            // The pointer handed over points at the pixels but shares ownership of the whole
            // picture. The texture thus keeps the picture alive, and the pixels need not be
            // copied.
            auto texture = platform::gpu2d::Texture::fromSharedPixels(
                picture->width, picture->height,
                std::shared_ptr<const platform::codec::PixelBuffer>(picture, &picture->pixels), s_._global->scale, true);
            texture->setName(name);
            assets.loadText(
                g + name + ".xml",
                [this, token, name, g, next, failed, texture, &assets](const std::string& frameList) {
                    if (!token.lock()) return;
                    auto atlas = std::make_shared<platform::gpu2d::TextureAtlas>(texture, frameList);
                    // A bad frame list shows up as an error text on the finished atlas, so this
                    // must be checked before the atlas is registered.
                    if (!atlas->error().empty()) {
                        failed("cannot read frame list \"" + g + name + ".xml\": " + atlas->error());
                        return;
                    }
                    // The older atlas of the name is given back first.
                    assets.removeTextureAtlas(name);
                    assets.addTextureAtlas(name, atlas);
                    next();
                },
                failed);
        },
        failed);
}

void Match3Loader::takeEmbedded() {
    auto& assets = *s_._global->assetManager;
    const std::string& g = s_._global->graphicsPath;
    // The single & is deliberate in effect: unlike &&, it runs all three calls even when one
    // fails, so the files that are present are still registered.
    const bool complete = s_._global->addEmbedded(assets, g + "match3.ean", g + "match3.xml") &
                          s_._global->addEmbedded(assets, g + "game.ean", g + "game.xml") &
                          s_._global->addEmbedded(assets, g + "match3_BG.eag");
    if (!complete && s_.loadError.empty()) s_.loadError = "a file of the mini-game is not in the module";
    onFilesLoaded();
}

void Match3Loader::onFilesLoaded() {
    // A load can arrive here twice, for instance with an error and then the full ratio. initialize
    // clears the flag, so the second arrival does not build the screen again.
    if (!s_.onLoadProgress) return;
    auto& assets = *s_._global->assetManager;
    // An atlas that did not load is null here. The building code tests for that and falls back to
    // null textures.
    s_.match3Atlas = assets.getTextureAtlas("match3");
    s_.UIAtlas = assets.getTextureAtlas("game");
    if (auto bg = assets.getTexture("match3_BG")) s_._background = std::make_shared<platform::gpu2d::Image>(bg);
    initialize();
    // Without its tiles the board would take no move: the player is told
    // which file is at fault and can go back to the title screen.
    if (!s_.match3Atlas && s_._global->_gameS)
        s_.loadNotice_ = std::make_unique<ErrorNotice>(
            *s_._global->_gameS, "match3LoadError",
            "The match-3 game could not be loaded:\n" +
                (s_.loadError.empty() ? std::string("its tile atlas \"match3\" is missing") : s_.loadError) +
                "\n\nTap to return to the title screen.",
            [this] {
                // Checked at the tap rather than when the notice is made, as either may have gone
                // by then. The lambda reaches the screen through this loader, which must therefore
                // live as long as the notice.
                if (s_._global->_game && s_._global->_mainMenuScreen)
                    s_._global->_game->fadeToScreen(s_._global->_mainMenuScreen.get());
            });
}

void Match3Loader::initialize() {
    const TitleProfile& profile = TitleProfile::current();
    s_.debugLine("start initialize");

    // Cleared before any building, so that a load callback arriving from now on finds the work
    // taken.
    s_.onLoadProgress = false;
    // The tune changes only when the slow music is on. With numbered tunes, a draw of 2 adds "2"
    // to the tune's name, picking one of three.
    if (TGlobalClass::MusicSlowPlaying) {
        TGlobalClass::MusicSlowPlaying = false;
        const std::string tune =
            profile.numberedTunes ? profile.livelyTune + std::to_string(s_.draw(1, 3)) : profile.livelyTune;
        if (s_._global->_soundAsset) s_._global->_soundAsset->playMusic(tune);
    }

    // The palette comes first because buildBoard deals the tiles from it. The HUD follows the
    // board so that it lies over the tiles, and beginLevel comes last because it uses the buttons
    // the HUD made.
    s_.availableTypeAr = Match3LevelRules::drawPalette(profile, s_.draw);
    buildBoard(profile);
    Match3Hud(s_).build();
    beginLevel();
    s_.debugLine("game is ready");
    // Reported after beginLevel has set ready, so the host hears of play only when the level can
    // start.
    if (profile.hostForwardsInGameState) tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_PLAYING);
}

void Match3Loader::add(const std::shared_ptr<platform::gpu2d::DisplayObject>& part) const {
    if (s_._global->_gameS && part) s_._global->_gameS->addChild(part);
}

void Match3Loader::buildBoard(const TitleProfile& profile) {
    const Match3Hud::Layout& hud = profile.match3Hud;
    // Background, opaque and untouchable.
    if (s_._background) {
        s_._background->setBlendMode(platform::gpu2d::BlendMode::none);
        s_._background->setTouchable(false);
        s_._background->setScaleX(hud.backgroundScale);
        s_._background->setScaleY(hud.backgroundScale);
        s_._background->setName("match3Background");
        add(s_._background);
    }

    // Board.
    s_.debugLine("create tiles");
    // Must precede the tile loop, which places the tiles through columnX and restY.
    s_.board.setGeometry(Match3Board::geometryOf(profile));
    auto placeholder = s_.match3Atlas ? s_.match3Atlas->getTexture(profile.match3Placeholder) : nullptr;
    s_.tileAr.assign(Match3Board::kColumns, {});
    // One listener serves all tiles and is kept in the screen. It captures this loader, so the
    // loader must outlive the tiles' touches.
    s_.touchTileListener_ = platform::runtime::EventListener([this](platform::runtime::Event& e) { s_.touchTile(e); });
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        for (int32_t r = 0; r < Match3Board::kRows; ++r) {
            auto tile = std::make_shared<Match3Object>(placeholder);
            tile->centrePivot();
            tile->idx = c * Match3Board::kRows + r;
            tile->col = c;
            tile->row = r;
            tile->setX(s_.board.columnX(c));
            // A positive match3FirstBoardDY sets the rows of the first board at their own spacing.
            // With match3RowY0 = 200, a rest spacing of 68.5 and a first spacing of 60, row 3
            // starts at 380 instead of 405.5, and movePieces then has 25.5 to close. Otherwise the
            // tiles start at rest.
            const float startY = profile.match3FirstBoardDY > 0
                                     ? profile.match3RowY0 + profile.match3FirstBoardDY * static_cast<float>(r)
                                     : s_.board.restY(r);
            tile->setY(startY);
            tile->addEventListener(platform::gpu2d::TouchEvent::kTouch, s_.touchTileListener_);
            add(tile);
            s_.tileAr[static_cast<size_t>(c)].push_back(tile);
        }
    }

    // Added between the tiles and the score texts, so it covers the former and not the latter.
    // With blending off, its picture replaces what lies under it.
    s_.tambalan = std::make_shared<fenlow::cSprite>(s_.match3Atlas ? s_.match3Atlas->getTexture("tambalan") : nullptr);
    s_.tambalan->setName("tambalan");
    s_.tambalan->setBlendMode(platform::gpu2d::BlendMode::none);
    s_.tambalan->setTouchable(false);
    add(s_.tambalan);

    // One text per cell is made in advance, so showing scores creates no fields during play. At x
    // = -200 with a width of 100 and the pivot at 50, a waiting text lies wholly left of the
    // scene.
    s_.tileScoreTextAr.clear();
    for (int32_t i = 0; i < Match3Board::kTiles; ++i) {
        auto t = Match3Hud::makeText(100, 60, "+20", hud.scoreText, kWhite);
        t->setPivotX(50);
        t->setPivotY(30);
        t->setVisible(false);
        t->setX(-200);
        t->setY(0);
        t->setTouchable(false);
        add(t);
        s_.tileScoreTextAr.push_back(t);
    }

    s_.debugLine("shuffle tiles");
    // Dealt only now, when all cells have their tile. The callback sets the picture from the type,
    // so that what is drawn matches the dealt kind.
    Match3Scan::dealPlayable(s_.board, s_.availableTypeAr, s_.draw,
                             [this](Match3Object& tile) { tile.setPicture(s_.kindTexture(tile.type)); });
}

void Match3Loader::beginLevel() {
    // New or resumed level.
    TPlayer& player = TSaveGame::currentPlayer;
    // loadGame is tried only when the record says a level is in progress. If it fails, the level
    // counts as new, and the record is written afresh below.
    const bool resumed = player.startedMatch3 && s_.loadGame();
    if (!resumed) {
        // The whole new level goes into the record with its flag, so that a
        // record flagged as in progress always holds the level it names.
        player.startedMatch3 = true;
        s_.writeSavedLevel();
    }

    if (auto& windows = TGlobalClass::_windowDisplay) {
        windows->initializeWindow(fenlow::Global::GAMESCREEN_ID);
        windows->showWindow(TWindowState::MATCH3_START);
    }
    s_.touchButtonListener_ = platform::runtime::EventListener(
        [this](platform::runtime::Event& e) { s_.touchButton(e); });
    // Covers just the areas Match3Hud::build put in the list, so the HUD must be built before this
    // point.
    for (auto& area : s_.allButtonAr) area->addEventListener(platform::gpu2d::TouchEvent::kTouch, s_.touchButtonListener_);

    // Both calls follow loadGame because a resumed level may differ from the freshly dealt board
    // and its move count.
    s_.rebuildTileTypes();
    s_.updateMoveDisplay();

    // However the last visit ended, a new level takes touches and falls.
    s_.isSwapping = false;
    s_.noMoreMoves = false;
    s_.gameover = false;
    s_.levelComplete = false;
    s_.paused = false;
    s_.tweenText = false;
    s_.idleDuration = 0;
    s_.levelEnded_ = false;
    s_.reshuffling_ = false;
    // Has to stay below the resets, which would clear gameover again. A new level never enters
    // here, whatever its move count.
    if (resumed && s_.totalMoveLeft <= 0) {
        // The board is shown as saved; only a level saved with no move left,
        // which no swap can end, is ended as lost once it has settled.
        s_.gameover = true;
        s_.moveTile = true;
    }
    // Set last, so that nothing waiting for ready sees a level with flags left from an earlier
    // visit.
    s_.ready = true;
}

}  // namespace title
