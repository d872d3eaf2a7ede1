#pragma once

#include <memory>

#include "fenlow/screen/Screen.h"

namespace fenlow {
class Global;
}
namespace platform::gpu2d {
class Image;
}

namespace title {

// The title screen. Its build waits for the window layer; the screen then
// loads its atlas and background and becomes ready.
class MainMenuScreen : public fenlow::screen::Screen {
public:
    MainMenuScreen();
    ~MainMenuScreen() override;

    fenlow::Global* _global = nullptr;

    void Start() override;
    void Kill() override;
    // The build, once the screen's files have loaded.
    void initialize();
    // Registers the title's bitmap fonts again; nothing while the graphics
    // context is lost.
    void loadFonts();

private:
    std::shared_ptr<platform::gpu2d::Image> background_;
    bool loading_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace title
