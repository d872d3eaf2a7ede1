/*
 * Runs the title screen: it loads the art, builds the background, side buttons, five menu rows and
 * greeting, and turns touches into windows, modes or a change of screen. Start leads to initialize
 * either directly, with embedded assets, or through load callbacks that check the visit number and
 * that the screen still lives. The same five rows serve the main and the extras level; switchTo
 * slides them out, and endOutPhase relabels and places them. The names of invisible rectangles
 * over the rows carry the action ids. Kill takes everything down, so that Start can build anew.
 */
#include "title/menu/MainMenuScreen.h"

#include <charconv>
#include <string>

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/assetPath.h"
#include "fenlow/cSprite.h"
#include "fenlow/sound/SoundLoader.h"
#include "fenlow/sound/SoundTable.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Juggler.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/Game.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TProductCheck.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/menu/Credits.h"
#include "title/core/MenuStyle.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/windows/UIText.h"
#include "Utils/Debug.h"

namespace title {

namespace {

using platform::gpu2d::DisplayObject;
using platform::gpu2d::Quad;
using platform::runtime::Event;
using platform::runtime::EventListener;

constexpr double kFrameRate = 60.0;
constexpr float kCanvasWidth = 600.f;
// For a slot 300 wide, layOut puts the centre at 600 - 150 - 20 = 430, while a switch of level
// ends with it at 600 - 150 - 15 = 435.
constexpr float kSlotMargin = 20.f;     // right edge of a resting slot from the canvas edge
constexpr float kSlotSettle = 15.f;     // where a slot settles after a switch
constexpr float kRowStep = 95.f;
constexpr float kOffscreenX = 900.f;
constexpr double kSlideTime = 0.5;
constexpr float kRowHeight = 60.f;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kCyan = 0x00FFFF;
constexpr const char* kTouch = platform::gpu2d::TouchEvent::kTouch;

// The eleven fonts every title registers: file in the data folder, face
// name. Plain "mulan" is the vector face the runtime draws.
constexpr std::pair<const char*, const char*> kFonts[] = {
    {"sortsmillgoudy", "sortsmillgoudy"},   {"MulanGreenOutline", "mulan green outline"},
    {"MulanWhiteOutline", "mulan white outline"}, {"mulan_yellow35", "mulan yellow 35"},
    {"Mulan20", "mulan 20"}, {"Mulan25", "mulan 25"}, {"Mulan30", "mulan 30"}, {"Mulan35", "mulan 35"},
    {"Mulan40", "mulan 40"}, {"Mulan60", "mulan 60"}, {"Mulan80", "mulan 80"},
};

constexpr const char* kMainKeys[] = {"T_play_text", "T_extras_text", "T_credits_text", "", "T_moregames_text"};
constexpr const char* kExtrasKeys[] = {"T_classic_text", "T_memory_text", "T_survival_text", "T_flash_text",
                                       "T_back_text"};
// Label heights by slot number, used when the style has fixed rows. The last two main entries are
// equal because without a quit row the fourth slot is hidden and the fifth moves up into its
// place.
constexpr float kSelvaneMainRowsY[] = {420, 525, 620, 720, 720};
constexpr float kSelvaneExtrasRowsY[] = {420, 525, 620, 715, 820};
constexpr float kSelvaneLooseRowStep = 104.f;

// Takes the pointer by reference and empties it. Several members can share one object, so the
// disposed test lets the second release drop its pointer without removing the object again.
template <class T>
void release(std::shared_ptr<T>& object) {
    if (!object) return;
    if (!object->isDisposed()) object->removeFromParent(true);
    object.reset();
}

// Moves the pivot to the middle, so that x and y set afterwards mean the centre. A 400 by 150 box
// at (370, 910) covers x 170 to 570 and y 835 to 985.
void centre(DisplayObject& object, float w, float h) {
    object.setPivotX(w / 2);
    object.setPivotY(h / 2);
}

TWindowDisplay* windows() { return TGlobalClass::_windowDisplay.get(); }

// Does nothing while there is no window layer, which saves the callers a test.
void show(uint32_t window) {
    if (auto* w = windows()) w->showWindow(int32_t(window));
}

}  // namespace

// The two listeners live as long as the screen, so the ones added in initialize are the ones Kill
// removes.
MainMenuScreen::MainMenuScreen()
    : quadListener_([this](Event& e) { touchQuad(e); }), buttonListener_([this](Event& e) { touchButton(e); }) {}

// The module's code may be unloaded after this: drop the handlers' code.
MainMenuScreen::~MainMenuScreen() {
    *alive_ = false;
    quadListener_.reset();
    buttonListener_.reset();
}

// Made at first use because it binds to the sound asset behind _global, which must be set by then.
fenlow::sound::SoundLoader& MainMenuScreen::soundLoader() {
    if (!soundLoader_) soundLoader_ = std::make_unique<fenlow::sound::SoundLoader>(*_global->_soundAsset);
    return *soundLoader_;
}

// Null when there is no display to animate on; the tween code tests for that before it starts
// anything.
platform::tween::Juggler* MainMenuScreen::juggler() const {
    return _global && _global->_gpuDisplay ? &_global->_gpuDisplay->juggler() : nullptr;
}

// The whole name has to be a number: "13" gives 13, while an empty name or "13a" gives 0. The
// empty name is what setIds writes on a row that has no action.
int32_t MainMenuScreen::quadId(const Quad& quad) {
    const std::string& name = quad.name();
    int32_t id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    return error == std::errc() && end == name.data() + name.size() ? id : 0;
}

// May be called more than once for a visit. It returns early until the windows are loaded, and
// again while a load is running or the screen stands, so the build happens once until Kill clears
// those flags.
void MainMenuScreen::Start() {
    if (_global->_stage) _global->_stage->setFrameRate(kFrameRate);
    Screen::Start();
    _global->currentSceneID = fenlow::Global::MAINMENU_ID;
    // The window layer starts this again once it has loaded.
    if (!_global->windowLoaded) return;
    if (loading_ || ready) return;

    const TitleProfile& profile = TitleProfile::current();
    fenlow::assetPath::start(_global->graphicsPath, _global->soundsPath);
    if (!loadFont) loadFonts();
    fenlow::sound::SoundTable::fillAssetPath(profile.id);
    if (!initVector) {
        allButtonAr.clear();
        allButtonQuadAr.clear();
        menuSlotAr.clear();
        menuSlotText.clear();
        batuAr = {};
        initVector = true;
    }

    auto& assets = *_global->assetManager;
    // Embedded assets need no waiting: startEmbedded has run the whole build by the time it
    // returns.
    if (_global->takesEmbeddedAssets()) {
        startEmbedded();
        TGlobalClass::relaxModeOn = TSaveGame::currentPlayer.relaxMode;
        return;
    }
    assets.enqueue(_global->graphicsPath + "title.ean", _global->graphicsPath + "title.xml");
    assets.enqueue(_global->graphicsPath + profile.titleBackground);
    if (profile.titleScreenLoadsLevelList) assets.enqueue(profile.dataFolder + "/arcade.xml");
    // Must be set before loadQueue, since onArtLoaded and initialize both turn back while it is
    // false.
    loading_ = true;
    // The callbacks keep the number of the visit that started the load. If Start ran in visit 3
    // and Kill has since made it 4, a late callback finds the numbers different and builds
    // nothing. The weak pointer covers the other case, where the screen itself is gone and visit_
    // can no longer be read.
    const uint64_t visit = visit_;
    std::weak_ptr<bool> alive = alive_;
    assets.loadQueue(
        [this, alive, visit](double ratio) {
            if (alive.lock() && ratio == 1.0) onArtLoaded(visit);
        },
        [this, alive, visit](const std::string& message) {
            if (!alive.lock()) return;
            // Built without the missing file rather than never.
            platform::runtime::Trace::write("MainMenuScreen: " + message + "; the title screen is built without it");
            onArtLoaded(visit);
        });
    TGlobalClass::relaxModeOn = TSaveGame::currentPlayer.relaxMode;
}

// The counterpart of the load queue for embedded assets: it registers art, level list and sounds
// in one go, then builds. The level list goes straight to the level screen here, which is why
// initialize leaves it alone in this case.
void MainMenuScreen::startEmbedded() {
    const TitleProfile& profile = TitleProfile::current();
    auto& assets = *_global->assetManager;
    const std::string& g = _global->graphicsPath;
    _global->addEmbedded(assets, g + "title.ean", g + "title.xml");
    if (profile.titleScreenLoadsLevelList && _global->gameScreen) {
        if (auto list = _global->getXml(profile.dataFolder + "/arcade.xml")) _global->gameScreen->arcadeXML = list;
    }
    _global->addEmbedded(assets, g + profile.titleBackground);
    if (!_udaLoad) {
        _udaLoad = true;
        // getSounds steps through a list and ends with an empty path. getSoundsName is asked after
        // it in each round, to name the path just returned.
        for (std::string path = fenlow::assetPath::getSounds(); !path.empty(); path = fenlow::assetPath::getSounds()) {
            const std::string name = fenlow::assetPath::getSoundsName();
            // A sound the module lacks plays nothing; the others still register.
            if (auto sound = _global->getSounds(path); sound && _global->_soundAsset)
                _global->_soundAsset->addSound(name, sound);
        }
    }
    // initialize returns at once without this flag, even though nothing is left to load.
    loading_ = true;
    initialize();
}

// Called both when the art is complete and when a file is missing, so it can run more than once
// for a load. The first call that gets as far as initialize builds the screen; a later one finds
// loading_ false and stops here.
void MainMenuScreen::onArtLoaded(uint64_t visit) {
    if (visit != visit_ || !loading_) return;
    if (_udaLoad) {
        initialize();
        return;
    }
    // Set before the sound load starts and not cleared by Kill, so later visits go straight from
    // the art to the build.
    _udaLoad = true;
    std::weak_ptr<bool> alive = alive_;
    // A sound that fails is left out by the loader; the build still runs.
    soundLoader().load([this, alive, visit] {
        if (alive.lock() && visit == visit_) initialize();
    });
}

void MainMenuScreen::loadFonts() {
    // With the context disposed, loadFont stays false, so a later call gets another chance to
    // register the fonts.
    if (_global->_gpuDisplay && _global->_gpuDisplay->contextDriverInfo() == "Disposed") return;
    for (const auto& [file, face] : kFonts) _global->registerBitmapFont(file, face);
    loadFont = true;
}

// Does not return null: a missing frame is logged and replaced by a transparent picture of one
// pixel. Styles that keep the title atlas need titleAtlas set before the first call, which is why
// initialize fetches it ahead of the build steps.
std::shared_ptr<platform::gpu2d::Texture> MainMenuScreen::texture(const std::string& name) {
    std::shared_ptr<platform::gpu2d::Texture> found;
    if (MenuStyle::current().keepsTitleAtlas)
        found = titleAtlas ? titleAtlas->getTexture(name) : nullptr;
    else
        found = _global->assetManager->getTexture(name);
    if (found) return found;
    platform::runtime::Trace::write("MainMenuScreen: the title atlas has no frame \"" + name + "\"");
    // An empty picture keeps the layout and the touch targets working.
    return platform::gpu2d::Texture::fromPixels(1, 1, {0u});
}

// Places the picture by its centre and adds it to the game layer, so the order of calls decides
// what lies on top. Touch is off by default; the side buttons turn it on for themselves, and the
// menu rows leave touches to their rectangles.
std::shared_ptr<fenlow::cSprite> MainMenuScreen::image(const std::string& frame, float x, float y) {
    auto sprite = std::make_shared<fenlow::cSprite>(texture(frame));
    sprite->setName(frame);
    centre(*sprite, sprite->width(), sprite->height());
    sprite->setX(x);
    sprite->setY(y);
    sprite->setTouchable(false);
    _global->_gameS->addChild(sprite);
    return sprite;
}

void MainMenuScreen::initialize() {
    // Several callbacks may lead here, and clearing loading_ at once lets one of them through. It
    // is cleared even if the build stops below for want of a game layer, so Start can then be
    // called again.
    if (!loading_) return;
    loading_ = false;
    const TitleProfile& profile = TitleProfile::current();
    const MenuStyle& style = MenuStyle::current();
    auto& assets = *_global->assetManager;

    if (style.fontsInBuild && !loadFont) loadFonts();
    if (style.textsFromXml) languageXML = TGlobalClass::LanguageXMLList;

    // The profile names its own flag through a member pointer. The product list is saved only when
    // that flag was still off, not at every visit.
    if (auto& products = TGlobalClass::productCheck; products && profile.ownInstalledFlag &&
                                                     !((*products).*profile.ownInstalledFlag)) {
        (*products).*profile.ownInstalledFlag = true;
        products->checkAndSave();
    }

    // The flag keeps a calm tune that is already playing from starting over on each return to the
    // title screen. Numbered tunes alternate: from index 0 the next is 1 and the name ends in "2",
    // and the time after that it is 0 and the name ends in "1".
    if (!TGlobalClass::MusicSlowPlaying) {
        std::string tune = profile.calmTune;
        if (profile.numberedTunes) {
            TGlobalClass::MusicSlowIdx = (TGlobalClass::MusicSlowIdx + 1) % 2;
            tune += std::to_string(TGlobalClass::MusicSlowIdx + 1);
        }
        if (_global->_soundAsset) _global->_soundAsset->playMusic(tune);
        TGlobalClass::MusicSlowPlaying = true;
    }

    // Player number 0 stands for no profile, so nothing is unlocked or saved until one has been
    // chosen.
    if (profile.unlocksModesOnTitleStart && TSaveGame::lastPlayer != 0) {
        TPlayer& player = TSaveGame::currentPlayer;
        player.classicUnlock = player.memoryUnlock = player.survivalUnlock = player.memoryFlashUnlock = true;
        TSaveGame::save();
    }

    if (style.keepsTitleAtlas) titleAtlas = assets.getTextureAtlas("title");
    // Embedded assets hand the level list to the level screen at the start.
    if (profile.titleScreenLoadsLevelList && _global->gameScreen && !_global->takesEmbeddedAssets()) {
        // A level list that did not load leaves the one the level screen has.
        if (auto list = assets.getXml("arcade")) _global->gameScreen->arcadeXML = list;
        else platform::runtime::Trace::write("MainMenuScreen: no level list \"arcade\"; the level screen keeps its own");
    }

    if (!_global->_gameS) {
        platform::runtime::Trace::write("MainMenuScreen: no game layer to build the title screen on");
        return;
    }
    const std::string backgroundName = platform::gpu2d::AssetManager::assetName(profile.titleBackground);
    auto backgroundTexture = assets.getTexture(backgroundName);
    if (!backgroundTexture) {
        platform::runtime::Trace::write("MainMenuScreen: no background picture \"" + backgroundName + "\"");
        // One opaque black pixel stands in for the picture, so the rest of the build has a valid
        // texture to work with.
        backgroundTexture = platform::gpu2d::Texture::fromPixels(1, 1, {0xFF000000u});
    }
    _background = std::make_shared<fenlow::cSprite>(backgroundTexture);
    _background->setName("titleBackground");
    _background->setTouchable(false);
    _background->setBlendMode(platform::gpu2d::BlendMode::none);
    _global->_gameS->addChild(_background);

    // The order matters twice. Later children lie over earlier ones, so the credits panel covers
    // the menu; and buildMenu empties the rectangle list to which buildGreeting then adds the
    // change-player area.
    buildSideButtons();
    buildMenu();
    buildGreeting();

    if (_global->_creditsScreen) _global->_creditsScreen->init();
    if (auto* w = windows()) w->initializeWindow(fenlow::Global::MAINMENU_ID);

    openFirstNotice();

    // Listeners are added once both lists are complete, so the change-player rectangle gets the
    // same handler as the five rows.
    for (auto& button : allButtonAr) button->addEventListener(kTouch, buttonListener_);
    for (auto& quad : allButtonQuadAr) quad->addEventListener(kTouch, quadListener_);

    TGlobalClass::loadGame = false;
    TGlobalClass::arcadeMode = false;
    _global->_isHandlingLostContext = false;
    if (_global->gameScreen) _global->gameScreen->lastHelpShown = 0;
    // From here on Start returns early, until Kill clears the flag.
    ready = true;
    reportAndAdvertise();
}

// Builds one of two layouts. Without a holder frame, the help and sound pictures take the touches
// themselves. With one, three holders carry the ids and the touches, and the icons drawn over them
// are only pictures.
void MainMenuScreen::buildSideButtons() {
    const MenuStyle& style = MenuStyle::current();
    allButtonAr.clear();
    if (style.holderFrame.empty()) {
        helpButton = image(style.helpFrame, style.helpX, style.helpY);
        soundButton = image(style.soundFrame, style.soundX, style.soundY);
        muteIcon = image("mute_icon", style.soundX, style.soundY);
        helpButton->idx = HELPBUTTON_ID;
        soundButton->idx = SOUNDBUTTON_ID;
        helpButton->setTouchable(true);
        soundButton->setTouchable(true);
        allButtonAr = {soundButton, helpButton};
    } else {
        constexpr float kX = 60.f;
        constexpr float kY[] = {750.f, 860.f, 970.f};
        constexpr int32_t kIds[] = {HELPBUTTON_ID, SOUNDBUTTON_ID, EXITBUTTON_ID};
        for (int i = 0; i < 3; ++i) {
            batuAr[size_t(i)] = image(style.holderFrame, kX, kY[i]);
            batuAr[size_t(i)]->idx = kIds[i];
            batuAr[size_t(i)]->setTouchable(true);
        }
        // Without the exit button the column closes up towards the bottom,
        // so a touch always acts on the icon the player sees.
        const bool quit = TGlobalClass::EnableQuitBtn;
        // With an exit button, help, sound and exit stand at 750, 860 and 970. Without it, help
        // moves to 860 and sound to 970, and the ids on the holders below are changed to match.
        const int helpAt = quit ? 0 : 1, soundAt = quit ? 1 : 2;
        soundButton = image(style.soundFrame, kX, kY[soundAt]);
        muteIcon = image("mute_icon", kX, kY[soundAt]);
        helpButton = image(style.helpFrame, kX, kY[helpAt]);
        exitButton = image(style.exitFrame, kX, kY[2]);
        exitButton->setVisible(quit);
        if (!quit) {
            batuAr[0]->setVisible(false);
            batuAr[1]->idx = HELPBUTTON_ID;
            batuAr[2]->idx = SOUNDBUTTON_ID;
        }
        allButtonAr.assign(batuAr.begin(), batuAr.end());
    }
    // The icon means that sound is off. Its starting state comes from the global setting, since
    // touchButton later flips the icon without asking again.
    muteIcon->setVisible(_global->Mute());
}

// Makes the five rows in three passes, pictures, labels and then transparent rectangles, so that
// the rectangles end up on top and receive the touches. It appends to menuSlotAr and menuSlotText,
// which must be empty on entry; Kill leaves them so.
void MainMenuScreen::buildMenu() {
    const MenuStyle& style = MenuStyle::current();
    UIText texts(languageXML);
    for (int i = 0; i < 5; ++i) {
        menuSlot = image(style.slotFrames[size_t(i)], 0, 0);
        menuSlotAr.push_back(menuSlot);
    }
    // menuSlot still points at the fifth picture, so the width of that one sets the size of all
    // labels and rectangles.
    const float width = menuSlot->width();
    for (int i = 0; i < 5; ++i) {
        const std::string text = style.textsFromXml ? texts.get(kMainKeys[i]) : style.builtLabels[size_t(i)];
        auto label = std::make_shared<ExtendTextField>(int32_t(width), int32_t(kRowHeight), text,
                                                       style.labelText[size_t(i)].font,
                                                       style.labelText[size_t(i)].size, i == 1 ? kYellow : kWhite);
        label->setName("menuSlotText" + std::to_string(i));
        centre(*label, width, kRowHeight);
        label->setTouchable(false);
        _global->_gameS->addChild(label);
        menuSlotText.push_back(label);
    }
    firstText = menuSlotText[0];
    secondText = menuSlotText[1];
    thirdText = menuSlotText[2];
    fourthText = menuSlotText[3];
    fifthText = menuSlotText[4];
    allButtonQuadAr.clear();
    for (int i = 0; i < 5; ++i) {
        auto quad = std::make_shared<Quad>(width - 20.f, kRowHeight, kWhite);
        // Alpha 0 hides the rectangle but leaves it visible in the sense of setVisible, so it can
        // still be touched.
        quad->setAlpha(0.f);
        centre(*quad, width - 20.f, kRowHeight);
        _global->_gameS->addChild(quad);
        allButtonQuadAr.push_back(quad);
    }
    firstQuad = allButtonQuadAr[0];
    secondQuad = allButtonQuadAr[1];
    thirdQuad = allButtonQuadAr[2];
    fourthQuad = allButtonQuadAr[3];
    fifthQuad = allButtonQuadAr[4];
    setIds(Level::main);

    // Counts the rows really shown, so that a hidden row leaves no gap: if the second slot is
    // hidden, the third is laid out with placed at 1.
    int placed = 0;
    for (int i = 0; i < 5; ++i) layOut(Level::main, i, placed);
}

// Tells whether a row has an item on the level for this player. The first extras row needs no test
// of its own, because the way to that level is the second main row, which is itself shown only
// once classic is unlocked.
bool MainMenuScreen::shownOn(Level level, int slot) const {
    const TPlayer& player = TSaveGame::currentPlayer;
    const bool quitRow = MenuStyle::current().quitRow;
    if (level == Level::main) {
        switch (slot) {
        case 1:
            return player.classicUnlock;
        case 3:
            return quitRow;
        default:
            return true;
        }
    }
    switch (slot) {
    case 1:
        return player.memoryUnlock;
    case 2:
        return player.survivalUnlock;
    case 3:
        return player.memoryFlashUnlock;
    default:
        return true;
    }
}

// Places (or hides) one row for the level; `placed` counts the rows placed
// above it.
void MainMenuScreen::layOut(Level level, int slot, int& placed) {
    const MenuStyle& style = MenuStyle::current();
    auto& image = menuSlotAr[size_t(slot)];
    auto& label = menuSlotText[size_t(slot)];
    auto& quad = allButtonQuadAr[size_t(slot)];
    if (!shownOn(level, slot)) {
        image->setVisible(false);
        label->setVisible(false);
        quad->setVisible(false);
        return;
    }
    image->setVisible(true);
    label->setVisible(true);
    quad->setVisible(true);
    // The right edge stays 20 from the canvas edge whatever the width of the picture.
    const float x = kCanvasWidth - image->width() / 2 - kSlotMargin;
    // Rows are 95 apart: on a main level without a quit row but with classic unlocked, the fifth
    // slot is the fourth one placed and lands at firstRowY + 285.
    const float y = style.firstRowY + kRowStep * float(placed);
    image->setX(x);
    image->setY(y);
    quad->setX(x);
    quad->setY(y);
    label->setX(x);
    float labelY = y;
    // Only the label leaves the common height here; picture and rectangle stay at y. With classic
    // still locked, labels step by 104, so the third row placed has its label at firstRowY + 208
    // and its picture at firstRowY + 190.
    if (style.labelRule == MenuStyle::LabelRule::fixedRows) {
        if (level == Level::extras) labelY = kSelvaneExtrasRowsY[slot];
        else if (TSaveGame::currentPlayer.classicUnlock) labelY = kSelvaneMainRowsY[slot];
        else labelY = style.firstRowY + kSelvaneLooseRowStep * float(placed);
    }
    label->setY(labelY);
    // The fifth main row is counted even if the switch below hides it; it is the last slot, so no
    // other row's place depends on it.
    ++placed;
    // The more-games switch is read anew at every lay-out of the main level.
    if (style.readsHostSwitches && level == Level::main && slot == 4) {
        const bool on = TGlobalClass::EnableMoregamesBtn;
        image->setVisible(on);
        label->setVisible(on);
        quad->setVisible(on);
    }
}

// Rewrites the labels of all five rows at once, shown or not, along with the two properties that
// differ between the levels: the colour of the second label and the width of the fourth.
void MainMenuScreen::writeLabels(Level level) {
    const MenuStyle& style = MenuStyle::current();
    UIText texts(languageXML);
    for (int i = 0; i < 5; ++i) {
        // The main level's fourth row has no item in the titles with a UI text file.
        if (level == Level::main && style.textsFromXml && i == 3) continue;
        std::string text;
        if (style.textsFromXml) text = texts.get(level == Level::main ? kMainKeys[i] : kExtrasKeys[i]);
        else text = (level == Level::main ? style.mainLabels : style.extrasLabels)[size_t(i)];
        menuSlotText[size_t(i)]->setText(text);
    }
    menuSlotText[1]->setColor(level == Level::main ? kYellow : kWhite);
    if (level == Level::extras && style.extrasFourthLabelScale != 1.f)
        menuSlotText[3]->setScaleX(style.extrasFourthLabelScale);
}

// The names decide what a touch does, whatever the label says. Number 13 belongs to the fifth row
// without a quit row and to the fourth with one, so a change to these tables has to be matched
// with the labels of the style.
void MainMenuScreen::setIds(Level level) {
    const bool quitRow = MenuStyle::current().quitRow;
    static const char* const kMain[] = {"10", "11", "12", "", "13"};
    static const char* const kMainQuitRow[] = {"10", "11", "12", "13", "14"};
    static const char* const kExtras[] = {"6", "7", "8", "9", "15"};
    const char* const* ids = level == Level::extras ? kExtras : quitRow ? kMainQuitRow : kMain;
    for (int i = 0; i < 5; ++i) allButtonQuadAr[size_t(i)]->setName(ids[i]);
}

// Adds the greeting, the line below it and one transparent rectangle that takes the touch for the
// greeting's area. Must run after buildMenu, whose clearing of allButtonQuadAr would otherwise
// lose the rectangle.
void MainMenuScreen::buildGreeting() {
    const MenuStyle& style = MenuStyle::current();
    const TPlayer& player = TSaveGame::currentPlayer;
    std::string greeting, change;
    // A slot whose stored name is empty greets as no profile does.
    const bool named = TSaveGame::lastPlayer != 0 && !player.name.empty();
    if (style.textsFromXml) {
        UIText texts(languageXML);
        greeting = texts.get("T_welcome1_text") + " " +
                   (named ? player.name + texts.get("T_tanda_seru") : texts.get("T_welcome2_text"));
        change = texts.get(player.name.empty() ? "T_change_player2_text" : "T_change_player1_text");
    } else {
        greeting = named ? "Welcome, " + player.name + "!" : "Welcome, Adventurer!";
        change = player.name.empty() ? "Please tap here to create New Profile!" : "If this is not you, Tap Here!";
    }
    constexpr float kW = 400, kH = 150, kX = 370, kY = 910;
    currentPlayerText = std::make_shared<ExtendTextField>(int32_t(kW), int32_t(kH), greeting, style.greeting.font,
                                                          style.greeting.size, kWhite);
    currentPlayerText->setName("currentPlayerText");
    currentPlayerText->setHAlign(platform::gpu2d::HAlign::right);
    centre(*currentPlayerText, kW, kH);
    currentPlayerText->setX(kX);
    currentPlayerText->setY(kY);
    currentPlayerText->setTouchable(false);
    _global->_gameS->addChild(currentPlayerText);

    changePlayerText = std::make_shared<ExtendTextField>(450, 60, change, style.changePlayer.font,
                                                         style.changePlayer.size, kCyan);
    changePlayerText->setName("changePlayerText");
    changePlayerText->setHAlign(platform::gpu2d::HAlign::right);
    // Not centred like the greeting, so this is the left edge: 120 + 450 = 570, the same right
    // edge the greeting reaches with 370 + 200. Both are right-aligned and so line up.
    changePlayerText->setX(120);
    changePlayerText->setY(940);
    changePlayerText->setTouchable(false);
    _global->_gameS->addChild(changePlayerText);

    changePlayerQuad = std::make_shared<Quad>(kW, kH, kWhite);
    changePlayerQuad->setAlpha(0.f);
    centre(*changePlayerQuad, kW, kH);
    changePlayerQuad->setX(kX);
    changePlayerQuad->setY(kY);
    changePlayerQuad->setName(std::to_string(CHANGE_PLAYER));
    _global->_gameS->addChild(changePlayerQuad);
    allButtonQuadAr.push_back(changePlayerQuad);
}

// Copies the player's four unlock flags to the globals and opens at most one window, in the order
// classic, memory, survival, flash. If classic and survival are both set, only the classic window
// opens, and the survival flag stays set.
void MainMenuScreen::openFirstNotice() {
    const TPlayer& player = TSaveGame::currentPlayer;
    TGlobalClass::classicJustUnlocked = player.classicJustUnlocked;
    TGlobalClass::memoryJustUnlocked = player.memoryJustUnlocked;
    TGlobalClass::survivalJustUnlocked = player.survivalJustUnlocked;
    TGlobalClass::memoryFlashJustUnlocked = player.memoryFlashJustUnlocked;
    if (TGlobalClass::classicJustUnlocked) show(TWindowState::JUSTUNLOCK_CLASSIC);
    else if (TGlobalClass::memoryJustUnlocked) show(TWindowState::JUSTUNLOCK_MEMORY);
    else if (TGlobalClass::survivalJustUnlocked) show(TWindowState::JUSTUNLOCK_SURVIVAL);
    else if (TGlobalClass::memoryFlashJustUnlocked) show(TWindowState::JUSTUNLOCKED_FLASH);
}

// The style decides both the order and the route: report first and then the advert, or the advert
// first and then the report. The first build of a run shows no advert, but the state is reported
// all the same.
void MainMenuScreen::reportAndAdvertise() {
    const MenuStyle& style = MenuStyle::current();
    if (style.reportBeforeInterstitial) TGlobalClass::ReportGameState(TGlobalClass::GAMESTATE_MAIN_MENU);
    if (TGlobalClass::FirstRun) {
        TGlobalClass::FirstRun = false;
        if (style.debugOverlayOnFirstBuild) Utils::Debug::initDebugWindow();
    } else if (style.reportBeforeInterstitial) {
        AdsClass::ShowAds2(style.interstitialPlacement);
    } else {
        tamrow::QXGameLib::Show3rdPartyAd();
    }
    if (!style.reportBeforeInterstitial) tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_MAIN_MENU);
}

void MainMenuScreen::setSlotsTouchable(bool touchable) {
    // Stops after five so that the change-player rectangle, the sixth in the list, stays touchable
    // while the rows move.
    for (size_t i = 0; i < 5 && i < allButtonQuadAr.size(); ++i) allButtonQuadAr[i]->setTouchable(touchable);
}

// Runs at every step of a slot's tween and gives all five labels the x of that slot, since labels
// have no tweens of their own. The rectangles are not moved here; layOut places them.
void MainMenuScreen::followSlot(int slot, bool resetFourthScale) {
    if (menuSlotAr.size() < 5 || menuSlotText.size() < 5) return;
    const float x = menuSlotAr[size_t(slot)]->x();
    for (auto& label : menuSlotText) label->setX(x);
    if (resetFourthScale) menuSlotText[3]->setScaleX(1.f);
}

void MainMenuScreen::killTweens() {
    if (auto* j = juggler())
        for (auto& slot : menuSlotAr) j->killTweensOf(slot);
}

// Out to the right, then each slot comes back at its place on the target
// level; ids and touchability change only when it has settled.
void MainMenuScreen::switchTo(Level level, bool outOnly, bool resetFourthScale) {
    platform::tween::Juggler* j = juggler();
    if (!j || menuSlotAr.size() < 5) return;
    // Old tweens must end first, or two of them would pull the same slot to different places and
    // an earlier switch could still finish with its own ids.
    killTweens();
    // Shared by the five completion handlers, so they count placed rows together. The last handler
    // to go frees it.
    auto state = std::make_shared<Switch>();
    state->target = level;
    for (int i = 0; i < 5; ++i) {
        auto tween = j->tween(menuSlotAr[size_t(i)], kSlideTime, "easeInExpo");
        tween->animate("x", kOffscreenX);
        tween->onUpdate = [this, i, resetFourthScale] { followSlot(i, resetFourthScale); };
        if (!outOnly) tween->onComplete = [this, i, state] { endOutPhase(i, state); };
    }
}

// Each slot comes here when its own way out is done. The rows are numbered by the shared counter
// in the order of arrival, so this relies on the equally long tweens finishing in slot order. With
// memory locked, the extras level places slot 0 at 0, hides slot 1 and places slot 2 at 1.
void MainMenuScreen::endOutPhase(int slot, const std::shared_ptr<Switch>& state) {
    platform::tween::Juggler* j = juggler();
    if (!j || menuSlotAr.size() < 5) return;
    writeLabels(state->target);
    layOut(state->target, slot, state->placed);
    auto& image = menuSlotAr[size_t(slot)];
    auto tween = j->tween(image, kSlideTime, "easeOutExpo");
    tween->animate("x", kCanvasWidth - image->width() / 2 - kSlotSettle);
    tween->onUpdate = [this, slot] { followSlot(slot, false); };
    const Level target = state->target;
    // Runs for each slot, and repeating it changes nothing. The target is copied, so this handler
    // does not need the shared state any more.
    tween->onComplete = [this, target] {
        setSlotsTouchable(true);
        setIds(target);
    };
}

void MainMenuScreen::tweenMenuOut() {
    switchTo(Level::main, true, MenuStyle::current().extrasFourthLabelScale != 1.f);
}

void MainMenuScreen::tweenMenuIn() {
    // Touchability and ids change only when the rows have arrived.
    switchTo(Level::main, false, false);
}

// A touch acts at its beginning. The rectangle that was listened to, not the object under the
// finger, supplies the id, and it is read before the action runs.
void MainMenuScreen::touchQuad(Event& event) {
    auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&event);
    auto* quad = dynamic_cast<Quad*>(event.currentTarget());
    if (!touch || !quad) return;
    const DisplayObject* root = _global->_game ? static_cast<const DisplayObject*>(_global->_game.get()) : nullptr;
    if (!touch->getTouch(root, platform::gpu2d::TouchPhase::began)) return;
    // The action may end this screen and the rectangle with it.
    std::shared_ptr<DisplayObject> keep = quad->shared_from_this();
    actOnQuad(quadId(*quad));
}

// Classic and memory set only the mode, while survival and flash also fix the picture mode and the
// normal difficulty. An id without a case, such as the 0 of an unnamed row, does nothing.
void MainMenuScreen::actOnQuad(int32_t id) {
    switch (id) {
    case CLASSIC_ID:
        show(TWindowState::CLASSIC_PLAY);
        TGlobalClass::gameMode = ConstClass::CLASSIC_MODE;
        break;
    case MEMORY_ID:
        show(TWindowState::MEMORY_PLAY);
        TGlobalClass::gameMode = ConstClass::MEMORY_MODE;
        break;
    case SURVIVAL_ID:
        show(TWindowState::SURVIVAL_PLAY);
        TGlobalClass::gameMode = ConstClass::SURVIVAL_MODE;
        TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
        TGlobalClass::HOMode = ConstClass::PICTURE_MODE;
        break;
    case MEMORY_FLASH:
        show(TWindowState::FLASH_PLAY);
        TGlobalClass::gameMode = ConstClass::MEMORYFLASH_MODE;
        TGlobalClass::HOMode = ConstClass::PICTURE_MODE;
        TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
        break;
    case PLAY_ID:
        play();
        break;
    case EXTRAS_ID:
        // Touches stay off until the rows have settled; a second tap during the slide would
        // otherwise still act on the id of the level being left.
        setSlotsTouchable(false);
        switchTo(Level::extras, false, false);
        break;
    case CREDITS_ID:
        // The panel exists only if its init found a game layer, hence the test of the container.
        if (auto& credits = _global->_creditsScreen; credits && credits->creditsContainer)
            credits->creditsContainer->setVisible(true);
        break;
    case MOREGAMES_ID:
        moreGames();
        break;
    case QUIT_ID:
        if (MenuStyle::current().quitRow) show(TWindowState::EXIT_WINDOW);
        break;
    case BACK_ID:
        setSlotsTouchable(false);
        tweenMenuIn();
        break;
    case CHANGE_PLAYER:
        show(TWindowState::CHANGE_PLAYER);
        break;
    default:
        break;
    }
}

// Playing needs a profile. Without one the player list opens, and when no slot is in use the
// window for a new player opens after it. With a profile, the window depends on whether an arcade
// game was started.
void MainMenuScreen::play() {
    if (TSaveGame::lastPlayer < 1) {
        show(TWindowState::CHANGE_PLAYER);
        bool anyUsed = false;
        for (bool used : TSaveGame::usedSlot) anyUsed = anyUsed || used;
        if (!anyUsed) show(TWindowState::CREATE_NEW_PLAYER);
        return;
    }
    show(TSaveGame::currentPlayer.startedArcade ? TWindowState::SHOWARCADE_SAVED : TWindowState::SHOWARCADE_NO_SAVE);
}

// In training mode this row starts a level instead of showing other games. Mode, difficulty and
// newGame are set before the fade, so the level screen finds them in place when it starts.
void MainMenuScreen::moreGames() {
    if (!Settings::trainingModeOn()) {
        TGlobalClass::ShowMoreGames();
        return;
    }
    TGlobalClass::gameMode = ConstClass::DEBUG_MODE;
    TGlobalClass::HOMode = ConstClass::PICTURE_MODE;
    TGlobalClass::gameDifficulty = ConstClass::CASUAL_DIFFICULTY;
    TGlobalClass::newGame = true;
    if (TitleProfile::current().hostForwardsInGameState)
        TGlobalClass::ReportGameState(TGlobalClass::GAMESTATE_LEVEL_SELECT);
    if (_global->_game && _global->gameScreen) _global->_game->fadeToScreen(_global->gameScreen.get());
}

void MainMenuScreen::touchButton(Event& event) {
    auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&event);
    auto* button = dynamic_cast<fenlow::cSprite*>(event.currentTarget());
    if (!touch || !button) return;
    const DisplayObject* root = _global->_game ? static_cast<const DisplayObject*>(_global->_game.get()) : nullptr;
    if (!touch->getTouch(root, platform::gpu2d::TouchPhase::began)) return;
    switch (button->idx) {
    case SOUNDBUTTON_ID:
        _global->Mute(!_global->Mute());
        // Flips the icon instead of setting it from Mute(), so the two agree because
        // buildSideButtons started them in step.
        if (muteIcon) muteIcon->setVisible(!muteIcon->visible());
        break;
    case HELPBUTTON_ID:
        show(TWindowState::HOWTOPLAY);
        break;
    case EXITBUTTON_ID:
        if (!MenuStyle::current().exitFrame.empty()) show(TWindowState::EXIT_WINDOW);
        break;
    default:
        break;
    }
}

// Marks the running game as started or not in the player's record. Arcade goes before gameMode,
// which may still hold another mode. A mode without a field here changes no flag, but the save is
// still written.
void MainMenuScreen::setStarted(bool started) {
    TPlayer& player = TSaveGame::currentPlayer;
    if (TGlobalClass::arcadeMode) {
        player.startedArcade = started;
    } else {
        switch (TGlobalClass::gameMode) {
        case ConstClass::CLASSIC_MODE:
            player.startedClassic = started;
            break;
        case ConstClass::MEMORY_MODE:
            player.startedMemory = started;
            break;
        case ConstClass::SURVIVAL_MODE:
            player.startedSurvival = started;
            break;
        case ConstClass::MEMORYFLASH_MODE:
            player.startedMemoryFlash = started;
            break;
        default:
            break;
        }
    }
    TSaveGame::saveStarted();
}

// Takes the screen down in the reverse sense of initialize and may run during a load or before
// anything was built: lists are then empty and release accepts null. It needs _global and its
// asset manager.
void MainMenuScreen::Kill() {
    // Makes callbacks of a load still under way out of date, so they cannot build a screen that
    // has been left.
    ++visit_;
    loading_ = false;
    fenlow::assetPath::reset();
    // The tweens go before the slots, because their handlers read positions from the lists emptied
    // below.
    killTweens();
    // In the layout with holders the list has the holders and not the icons, so the icons are
    // released one by one further down. Without holders the same buttons come up twice, and the
    // second release only drops the pointer.
    for (auto& button : allButtonAr) {
        button->removeEventListener(kTouch, buttonListener_);
        release(button);
    }
    allButtonAr.clear();
    batuAr = {};
    for (auto& quad : allButtonQuadAr) {
        quad->removeEventListener(kTouch, quadListener_);
        release(quad);
    }
    allButtonQuadAr.clear();
    // These members are second names for rectangles already released above, so dropping the
    // pointers is enough.
    for (auto* quad : {&firstQuad, &secondQuad, &thirdQuad, &fourthQuad, &fifthQuad, &changePlayerQuad})
        quad->reset();
    for (auto& slot : menuSlotAr) release(slot);
    for (auto& label : menuSlotText) release(label);
    menuSlotAr.clear();
    menuSlotText.clear();
    menuSlot.reset();
    for (auto* text : {&firstText, &secondText, &thirdText, &fourthText, &fifthText}) text->reset();
    release(_background);
    release(muteIcon);
    release(exitButton);
    release(soundButton);
    release(helpButton);
    if (auto* w = windows()) {
        w->hideAllWindow(fenlow::Global::MAINMENU_ID);
        w->Kill(uint32_t(_global->currentSceneID));
    }
    if (_global->_creditsScreen) _global->_creditsScreen->Kill();
    release(currentPlayerText);
    release(changePlayerText);
    languageXML.reset();
    auto& assets = *_global->assetManager;
    // Styles that keep the atlas remove that one entry by name and leave the rest of the manager
    // filled; the others purge the manager. Fonts and sounds are not touched by this, and their
    // flags stay set for the next visit.
    if (MenuStyle::current().keepsTitleAtlas) {
        // Out of the manager as well: it must not hand out a disposed atlas.
        titleAtlas.reset();
        assets.removeTextureAtlas("title");
    } else {
        assets.purge();
    }
    ready = false;
}

// The main level's first row is the play slot.
bool MainMenuScreen::showsMainLevel() const { return firstQuad && firstQuad->name() == std::to_string(PLAY_ID); }

// The size test covers the time before the build and after Kill, when there are no rows.
bool MainMenuScreen::showsSecondRow() const { return menuSlotAr.size() > 1 && menuSlotAr[1]->visible(); }

// Has no effect while the screen is not built; the next build writes its own greeting from the
// player's record.
void MainMenuScreen::setGreeting(const std::string& text) {
    if (currentPlayerText) currentPlayerText->setText(text);
}

void MainMenuScreen::setChangePlayerText(const std::string& text) {
    if (changePlayerText) changePlayerText->setText(text);
}

}  // namespace title
