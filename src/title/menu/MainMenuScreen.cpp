#include "title/menu/MainMenuScreen.h"

#include <string>

#include "fenlow/Global.h"
#include "fenlow/assetPath.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/save/TSaveGame.h"

namespace title {

namespace {

constexpr double kFrameRate = 60.0;

}  // namespace

MainMenuScreen::MainMenuScreen() = default;

MainMenuScreen::~MainMenuScreen() { *alive_ = false; }

void MainMenuScreen::Start() {
    if (_global->_stage) _global->_stage->setFrameRate(kFrameRate);
    Screen::Start();
    _global->currentSceneID = fenlow::Global::MAINMENU_ID;
    // The window layer starts this again once it has loaded.
    if (!_global->windowLoaded) return;
    if (loading_ || ready) return;

    const TitleProfile& profile = TitleProfile::current();
    fenlow::assetPath::start(_global->graphicsPath, _global->soundsPath);
    TGlobalClass::relaxModeOn = TSaveGame::currentPlayer.relaxMode;
    if (profile.unlocksModesOnTitleStart && TSaveGame::lastPlayer != 0) {
        TPlayer& player = TSaveGame::currentPlayer;
        player.classicUnlock = player.memoryUnlock = player.survivalUnlock = player.memoryFlashUnlock = true;
        TSaveGame::save();
    }
    loadFonts();

    auto& assets = *_global->assetManager;
    assets.enqueue(_global->graphicsPath + "title.ean", _global->graphicsPath + "title.xml");
    assets.enqueue(_global->graphicsPath + profile.titleBackground);
    if (profile.titleScreenLoadsLevelList) assets.enqueue(profile.dataFolder + "/arcade.xml");
    loading_ = true;
    std::weak_ptr<bool> alive = alive_;
    assets.loadQueue(
        [this, alive](double ratio) {
            if (alive.lock() && ratio == 1.0) initialize();
        },
        [this, alive](const std::string& message) {
            if (!alive.lock()) return;
            // Built without the missing file rather than never.
            platform::runtime::Trace::write("MainMenuScreen: " + message + "; the title screen is built without it");
            initialize();
        });
}

void MainMenuScreen::initialize() {
    if (!loading_) return;
    loading_ = false;
    const TitleProfile& profile = TitleProfile::current();
    auto& assets = *_global->assetManager;
    if (auto texture = assets.getTexture(platform::gpu2d::AssetManager::assetName(profile.titleBackground))) {
        background_ = std::make_shared<platform::gpu2d::Image>(texture);
        background_->setName("titleBackground");
        if (_global->_gameS) _global->_gameS->addChildAt(background_, 0);
    }
    if (profile.titleScreenLoadsLevelList && _global->gameScreen)
        _global->gameScreen->arcadeXML = assets.getXml("arcade");
    _global->_isHandlingLostContext = false;
    ready = true;
}

void MainMenuScreen::Kill() {
    fenlow::assetPath::reset();
    ready = false;
    loading_ = false;
    if (background_) {
        background_->removeFromParent(true);
        background_.reset();
    }
    auto& assets = *_global->assetManager;
    if (TitleProfile::current().screenAssetsOnly)
        assets.removeTextureAtlas("title");
    else
        assets.purge();
}

void MainMenuScreen::loadFonts() {
    if (_global->_gpuDisplay && _global->_gpuDisplay->contextDriverInfo() == "Disposed") return;
    _global->registerBitmapFont("Mulan25", "mulan 25");
}

}  // namespace title
