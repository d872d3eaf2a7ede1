/*
 * Loads the files the window layer needs one at a time, then builds the hidden dim quad and lets
 * the title screen start. startLoad picks the first step, and loadStep runs itself again from the
 * queue's callbacks until init closes the load. A failure is noted by failed and the next step
 * follows all the same, so init is reached with or without the files.
 */
#include "title/windows/TWindow.h"

#include <string>

#include "fenlow/Global.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/runtime/Trace.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "fenlow/screen/Screen.h"
#include "title/core/LevelNavigator.h"
#include "title/core/MenuNavigator.h"

namespace title {

namespace {

constexpr float kCanvasWidth = 600.f;
constexpr float kCanvasHeight = 1024.f;
constexpr float kDimAlpha = 0.8f;

enum Step { kLevelList, kTexts, kAtlas, kDone };

}  // namespace

TWindow::TWindow() : _global(&fenlow::Global::getInstance()) {}

// The queue's callbacks hold a weak_ptr to alive_, so once this object is gone lock() gives null
// and they return without touching it.
TWindow::~TWindow() { *alive_ = false; }

void TWindow::startLoad() {
    if (started_) return;
    started_ = true;
    onLoadProgress = true;
    if (_global->takesEmbeddedAssets()) {
        // Everything is at hand: the load ends here, in the constructor.
        const std::string& g = _global->graphicsPath;
        if (!_global->assetManager ||
            !_global->addEmbedded(*_global->assetManager, g + "windows_widget.ean", g + "windows_widget.xml"))
            failed("the module carries no window atlas \"windows_widget\"");
        init();
        return;
    }
    // Caldrin keeps its window art in the per-screen manager and reads no
    // text file here.
    loadStep(TitleProfile::current().screenAssetsOnly ? kAtlas : kLevelList);
}

void TWindow::loadStep(int step) {
    const TitleProfile& profile = TitleProfile::current();
    const bool caldrin = profile.screenAssetsOnly;
    const auto& assets = caldrin ? _global->assetManager : _global->unPurgedAsset;
    // By this step both text files have been tried, so their XML is handed over before the atlas
    // is requested. A profile with screenAssetsOnly enters at kAtlas and skips this.
    if (step == kAtlas && !caldrin) {
        if (LevelNavigator* level = _global->levelNavigator())
            level->setLevelList(assets ? assets->getXml("arcade") : nullptr);
        TGlobalClass::LanguageXMLList = assets ? assets->getXml("English") : nullptr;
    }
    if (step == kDone) {
        init();
        return;
    }
    // Without a manager the steps run through by recursion: from kLevelList that makes three
    // failures, of which loadError keeps the first, and then init.
    if (!assets) {
        failed("no asset manager to load the window layer with");
        loadStep(step + 1);
        return;
    }
    switch (step) {
    case kLevelList:
        assets->enqueue(profile.dataFolder + "/arcade.xml");
        break;
    case kTexts:
        assets->enqueue(profile.dataFolder + "/English.xml");
        break;
    default:
        if (caldrin) {
            assets->enqueue(_global->graphicsPath + "windows_widget.ean", _global->graphicsPath + "windows_widget.xml");
            assets->enqueue(_global->graphicsPath + "windows_widget.eag");
        } else {
            assets->enqueue(_global->graphicsPath + "windows.ean", _global->graphicsPath + "windows.xml");
        }
        break;
    }
    std::weak_ptr<bool> alive = alive_;
    assets->loadQueue(
        [this, alive, step](double ratio) {
            // Ratios below 1.0 are progress reports; going on at one of them would start the next
            // step while this file is still loading.
            if (alive.lock() && ratio == 1.0) loadStep(step + 1);
        },
        [this, alive, step](const std::string& message) {
            if (!alive.lock()) return;
            failed(message);
            loadStep(step + 1);
        });
}

void TWindow::setTexture(int32_t) {}

void TWindow::reload() {}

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
    // windowLoaded is set and the dim quad exists before Start runs, so a title screen started
    // here finds the layer finished.
    _global->windowLoaded = true;
    MenuNavigator* menu = _global->menuNavigator();
    if (_global->currentSceneID == fenlow::Global::MAINMENU_ID && menu) menu->screen()->Start();
}

// A file that cannot be read is named once and left out; the load ends all
// the same, so the title never waits for it.
void TWindow::failed(const std::string& message) {
    if (loadError.empty()) loadError = message;
    platform::runtime::Trace::write("TWindow: " + message + "; the window layer goes on without it");
}

}  // namespace title
