#include "title/windows/TWindow.h"

#include <string>

#include "fenlow/Global.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/runtime/Trace.h"
#include "title/core/Game.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/menu/MainMenuScreen.h"

namespace title {

namespace {

constexpr float kCanvasWidth = 600.f;
constexpr float kCanvasHeight = 1024.f;
constexpr float kDimAlpha = 0.8f;

}  // namespace

TWindow::TWindow() : _global(&fenlow::Global::getInstance()) {}

TWindow::~TWindow() { *alive_ = false; }

void TWindow::startLoad() {
    if (started_) return;
    started_ = true;
    onLoadProgress = true;
    const TitleProfile& profile = TitleProfile::current();
    std::weak_ptr<bool> alive = alive_;
    auto failed = [this, alive](const std::string& message) {
        if (alive.lock()) fail(message);
    };

    if (profile.screenAssetsOnly) {
        // Caldrin keeps its window art in the per-screen manager.
        auto& assets = *_global->assetManager;
        assets.enqueue(_global->graphicsPath + "windows_widget.ean", _global->graphicsPath + "windows_widget.xml");
        assets.enqueue(_global->graphicsPath + "windows_widget.eag");
        assets.loadQueue(
            [this, alive](double ratio) {
                if (alive.lock() && ratio == 1.0) init();
            },
            failed);
        return;
    }

    auto& assets = *_global->unPurgedAsset;
    assets.enqueue(profile.dataFolder + "/arcade.xml");
    assets.enqueue(profile.dataFolder + "/English.xml");
    assets.loadQueue(
        [this, alive](double ratio) {
            if (alive.lock() && ratio == 1.0) onTextsLoaded();
        },
        failed);
}

void TWindow::onTextsLoaded() {
    if (_global->gameScreen) _global->gameScreen->arcadeXML = _global->unPurgedAsset->getXml("arcade");
    TGlobalClass::LanguageXMLList = _global->unPurgedAsset->getXml("English");
    loadAtlas();
}

void TWindow::loadAtlas() {
    std::weak_ptr<bool> alive = alive_;
    auto& assets = *_global->unPurgedAsset;
    assets.enqueue(_global->graphicsPath + "windows.ean", _global->graphicsPath + "windows.xml");
    assets.loadQueue(
        [this, alive](double ratio) {
            if (alive.lock() && ratio == 1.0) init();
        },
        [this, alive](const std::string& message) {
            if (alive.lock()) fail(message);
        });
}

void TWindow::init() {
    if (ended_) return;
    ended_ = true;
    // Nothing to collect here: memory freed goes back at once.
    onLoadProgress = false;
    _blackScreen = std::make_shared<platform::gpu2d::Quad>(kCanvasWidth, kCanvasHeight, 0x000000);
    _blackScreen->setName("_blackScreen");
    _blackScreen->setAlpha(kDimAlpha);
    _blackScreen->setVisible(false);
    if (_global->_gameS) _global->_gameS->addChild(_blackScreen);
    _global->windowLoaded = true;
    if (_global->currentSceneID == fenlow::Global::MAINMENU_ID && _global->_mainMenuScreen)
        _global->_mainMenuScreen->Start();
}

// Without its texts, level list or window art the title cannot be played:
// it says which file failed instead of waiting for it for ever.
void TWindow::fail(const std::string& message) {
    if (ended_) return;
    ended_ = true;
    onLoadProgress = false;
    loadError = message;
    platform::runtime::Trace::write("TWindow: the window layer cannot load: " + message);
    if (_global->_game) _global->_game->setLoadingText("The game cannot start: " + message);
}

}  // namespace title
