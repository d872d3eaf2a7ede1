#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/DynamicSprite.h"

namespace fenlow {
class Global;
}
namespace tamrow {

// The document class of a title module: reads the per-title settings,
// chooses textures and publisher mode, finds the launcher and starts the 2D
// engine. The launcher reaches its hooks by name.
class Main : public platform::runtime::DynamicSprite {
public:
    Main();
    ~Main() override;

    fenlow::Global* _global = nullptr;
    bool hd = false;
    bool embed = false;
    bool encrypt = false;
    bool showStat = false;

    // The host's three button switches, once, from the launcher.
    void TransferQXSettings(bool leaderboard, bool moreGames, bool quit);
    void onGamePausing();
    // The pause and resume steps both host routes share (the launcher's
    // relay and a host that loaded the title directly).
    static void pauseTitle(fenlow::Global* global, bool stopEngine);
    static void resumeTitle(fenlow::Global* global, bool startEngine);
    void onGameResumed();
    void onGameQuitting();

    // This document by name: "TransferQXSettings", "onGamePausing",
    // "onGameResumed", "onGameQuitting".
    std::shared_ptr<platform::runtime::Dynamic> hooks() { return asDynamic(); }

    // The document made last (the module's one document).
    static Main* current();

private:
    void init();
    void StartGame();
    // Stand-alone route: starts the game on the first frame the host is ready.
    void waitForHost();
    void resizeStage();
    void onContextCreated();
    // Ends the title global and everything it holds (screens, asset loads).
    void endTitle();
    void dropRightClicks();

    bool started_ = false;
    platform::runtime::EventListener addedListener_;
    platform::runtime::EventListener resizeListener_;
    platform::runtime::EventListener contextListener_;
    platform::runtime::EventListener hostReadyListener_;
    // Right clicks taken and dropped (doNothing), on this stage.
    platform::runtime::EventListener rightClickListener_;
    platform::runtime::Stage* rightClickStage_ = nullptr;
};

}  // namespace tamrow
