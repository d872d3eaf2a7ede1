#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gpu2d/DisplayObject.h"
#include "platform/gpu2d/Rectangle.h"
#include "platform/gpu2d/Stage.h"
#include "platform/gpu2d/Touch.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/tween/Juggler.h"
#include "platform/runtime/MainLoop.h"

namespace platform::render {
class Renderer;
}

namespace platform::gpu2d {

class StatsDisplay;

// The GPU 2D engine: a logical stage (the viewport's size at creation,
// 600 x 1024 for the titles) stretched to the viewport in the window, each
// axis on its own. It is the application's layer at z 0: it draws its tree,
// turns window pointer input into touches on canvas points, re-dispatches
// the runtime stage's keys on its own stage, and runs its frames (touches,
// enterFrame with the passed time, its juggler) while started.
class Engine : public runtime::EventDispatcher, public runtime::Layer, public std::enable_shared_from_this<Engine> {
public:
    using RootFactory = std::function<std::shared_ptr<DisplayObject>()>;

    static constexpr const char* kContext3DCreate = "context3DCreate";
    static constexpr const char* kRootCreated = "rootCreated";
    static constexpr int kLayerZ = 0;
    // The touch id of the simulated second finger.
    static constexpr int kMirrorTouchId = 1 << 20;

    // `nativeStage`: the runtime's stage whose key events the engine takes
    // (may be null). `renderer`: null uses the application's. The engine joins
    // the running application's layers when there is one.
    Engine(RootFactory rootClass, runtime::EventDispatcher* nativeStage, const Rectangle& viewport,
           render::Renderer* renderer = nullptr);
    ~Engine() override;

    // The engine created last and not yet disposed.
    static Engine* current();

    void start();
    // Stops frames, tweens and input; the picture stays on show (drawn as it
    // stands) unless `suspendRendering`.
    void stop(bool suspendRendering = false);
    bool isStarted() const { return started_; }
    // Releases the tree, textures' use and the context; nothing is drawn afterwards.
    void dispose();
    bool isDisposed() const { return disposed_; }

    Stage& stage() { return *stage_; }
    // Null until the context exists (the first frame or posted task after creation).
    const std::shared_ptr<DisplayObject>& root() const { return root_; }
    tween::Juggler& juggler() { return juggler_; }

    const Rectangle& viewport() const { return viewport_; }
    void setViewport(const Rectangle& v);
    // Window pixels to canvas units, through the viewport.
    Point windowToCanvas(float x, float y) const;
    Matrix canvasToWindow() const;

    bool showStats() const { return statsShown_; }
    void setShowStats(bool show);
    bool multitouchEnabled() const { return multitouch_; }
    void setMultitouchEnabled(bool on) { multitouch_ = on; }
    // With the mouse: holding Ctrl adds a second touch mirrored about the canvas centre.
    bool simulateMultitouch() const { return simulateMultitouch_; }
    void setSimulateMultitouch(bool on) { simulateMultitouch_ = on; }
    bool handleLostContext() const { return handleLostContext_; }
    void setHandleLostContext(bool on) { handleLostContext_ = on; }

    // The context's driver description; "Disposed" while the context is lost.
    std::string contextDriverInfo() const;
    bool contextLost() const;
    // Loses the context now; it comes back at the next engine frame.
    void simulateContextLoss();

    // One engine frame of `seconds` (a no-op while stopped).
    void advanceTime(double seconds);
    // One engine frame, the passed time taken from the main loop's clock.
    void nextFrame();
    // Creates the root now if it does not exist yet.
    void initialize();

    // Keys as from the runtime stage (a no-op while stopped); returns false
    // when a listener prevented the default.
    bool keyEvent(const std::string& type, uint32_t keyCode, uint32_t charCode = 0, bool shift = false,
                  bool ctrl = false, bool alt = false);

    // Layer
    void draw(render::Renderer& renderer) override;
    // While started, the canvas spans the whole output and draw() clears it
    // to the stage colour.
    bool coversOutput(const render::Renderer& renderer) const override;
    void pointer(const runtime::PointerInput& p) override;
    runtime::Value dumpTree() override;
    runtime::Value dumpTreeWithInk() override;
    void collectVisibleTexts(std::vector<runtime::VisibleText>& out) override;

    // Draw calls of the last draw (0 when nothing was drawn).
    int lastDrawCount() const { return lastDrawCount_; }
    const std::vector<std::shared_ptr<Touch>>& currentTouches() const { return touches_; }

private:
    void processTouches();
    void dispatchTouches(const std::vector<std::shared_ptr<Touch>>& changed, bool shift, bool ctrl);
    void applyInput(const runtime::PointerInput& in, std::vector<std::shared_ptr<Touch>>& changed);
    std::shared_ptr<Touch> findTouch(int id) const;
    render::Renderer* activeRenderer() const;
    void hookRenderer();
    runtime::Value dumpNode(DisplayObject& o, bool ink);

    RootFactory rootClass_;
    runtime::EventDispatcher* nativeStage_;
    runtime::EventListener keyListener_;
    Rectangle viewport_;
    render::Renderer* renderer_;
    render::Renderer* hookedRenderer_ = nullptr;
    std::shared_ptr<void> restoredHook_;  // the hooked renderer's callback to this engine
    std::shared_ptr<bool> alive_ = runtime::MainLoop::aliveToken();
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<DisplayObject> root_;
    std::shared_ptr<StatsDisplay> stats_;
    tween::Juggler juggler_;
    bool started_ = false, disposed_ = false, initialized_ = false, restorePending_ = false;
    bool shown_ = false;  // started, or stopped with its picture kept
    bool drawing() const { return shown_ && !disposed_; }
    bool statsShown_ = false, multitouch_ = false, simulateMultitouch_ = false, handleLostContext_ = false;
    bool registeredLayer_ = false;
    double lastTime_ = -1;
    std::vector<runtime::PointerInput> queue_;
    std::vector<std::shared_ptr<Touch>> touches_;
    int lastDrawCount_ = 0;
};

}  // namespace platform::gpu2d
