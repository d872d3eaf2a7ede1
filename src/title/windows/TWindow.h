#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fenlow {
class Global;
}
namespace platform::gpu2d {
class Quad;
class TextureAtlas;
}  // namespace platform::gpu2d

namespace title {

// The base of the window layer: loads, once per run, the level list, the UI
// texts and the windows atlas, then builds the dim layer and lets the title
// screen start.
class TWindow {
public:
    TWindow();
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Taken from the asset manager by each initializeWindow.
    std::shared_ptr<platform::gpu2d::TextureAtlas> windowsAtlas;
    // From startLoad until the load has ended.
    bool onLoadProgress = false;
    // The dim layer: visible exactly while a window is open; it takes every
    // touch meant for what lies beneath. Exists once the load has ended.
    std::shared_ptr<platform::gpu2d::Quad> _blackScreen;
    fenlow::Global* _global = nullptr;
    // The first file of the load that could not be read, with why; empty
    // when everything loaded. The load goes on without it.
    std::string loadError;

    // Starts the load; the layer's constructor calls it once.
    void startLoad();
    // Nothing here; a title's window layer may give its widgets their frames
    // again. No part of the titles calls either.
    virtual void setTexture(int32_t sceneId);
    virtual void reload();

private:
    // The files load one after the other, so one that fails costs no other.
    void loadStep(int step);
    void init();
    void failed(const std::string& message);

    bool started_ = false;
    bool ended_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace title
