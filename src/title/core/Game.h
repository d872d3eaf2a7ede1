#pragma once

#include <memory>
#include <string>

#include "platform/gpu2d/Sprite.h"
#include "platform/runtime/EventDispatcher.h"

namespace platform::gpu2d {
class Quad;
class TextField;
}  // namespace platform::gpu2d
namespace platform::tween {
class DelayedCall;
}
namespace fenlow {
class Global;
namespace screen {
class Screen;
}
}  // namespace fenlow

namespace title {

// The root sprite of a title: the display layers with the fade overlay, the
// one frame handler that updates the current screen, and the cross-fade
// between screens.
class Game : public platform::gpu2d::Sprite {
public:
    // Makes the root and runs its construction (fonts, installed products,
    // save game, window layer, layers).
    static std::shared_ptr<Game> create();
    Game();
    ~Game() override;

    // 1: the screen fully shown; 0: fully covered by the overlay.
    double timeRatio = 1.0;
    bool _onFadeOutAc = false;
    double tMusicVolume = 1.0;
    double tSfxVolume = 1.0;
    fenlow::Global* _global = nullptr;
    std::shared_ptr<platform::gpu2d::Sprite> _container;
    std::shared_ptr<platform::gpu2d::Quad> _loading;
    std::shared_ptr<platform::gpu2d::TextField> _loading2;
    // True while the application is deactivated (when the title handles it).
    bool pauseGame = false;

    // Cross-fade to `screen`; ignored while a fade runs.
    void fadeToScreen(fenlow::screen::Screen* screen, double musicVolume = 1.0, double sfxVolume = 1.0);
    // Empty: the default text.
    void setLoadingText(const std::string& text = "");
    // After a new graphics context: draw the loading text anew.
    void reCreate();
    // Covers the canvas at once and uncovers it 2 seconds later.
    void tweenBlackScreen();

    // Once per runtime frame.
    void enter_frame();

    // Also takes the root's listeners off the runtime stage: once the
    // engine is disposed nothing of the title runs on its frames.
    void dispose() override;

private:
    void construct();
    void onAddedToStage();
    void onDeactivateHandler();
    void onActivateHandler();
    void onExit(platform::runtime::Event& event);
    void tweenDelay();
    void detachNativeListeners();
    void setRatioTenths(int tenths);

    int ratioTenths_ = 10;
    platform::runtime::EventListener addedListener_;
    platform::runtime::EventListener frameListener_;
    platform::runtime::EventListener keyListener_;
    platform::runtime::EventListener deactivateListener_;
    platform::runtime::EventListener activateListener_;
    std::shared_ptr<platform::tween::DelayedCall> blackScreenCall_;
};

}  // namespace title
