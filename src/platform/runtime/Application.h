#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Value.h"

struct SDL_Window;

namespace platform::render {
class Renderer;
}

namespace platform::runtime {

class AppDescriptor;

class Stage;

struct AppOptions {
    bool headless = false;
    int windowWidth = 0;   // 0: the default size
    int windowHeight = 0;
    bool fullscreen = false;
    int64_t frames = -1;   // stop after this many frames; -1 runs until quit
    std::string storageDir;    // empty: $XDG_DATA_HOME/<application id>
    std::string documentsDir;  // empty: the XDG documents folder
    std::string appDir;        // empty: the folder of the executable
    uint64_t seed = 0;
    bool seedSet = false;
    std::string title = "qx";
    // The text of the application folder's app.xml when the caller has read
    // it already: the file is read once per run.
    std::optional<std::string> descriptorXml;
};

// One touch or mouse action in window pixels.
struct PointerInput {
    enum class Phase { Down, Move, Up };
    int id = 0;
    Phase phase = Phase::Down;
    float x = 0, y = 0;
    bool shift = false, ctrl = false, alt = false;
};

struct KeyInput {
    bool down = true;
    uint32_t keyCode = 0;   // the runtime's key codes: Escape 27, Enter 13, Space 32, Backspace 8, 'A'..'Z' 65..90, '0'..'9' 48..57
    uint32_t charCode = 0;
    bool shift = false, ctrl = false, alt = false;
};

inline constexpr uint32_t kKeyBack = 0x01000016;  // the device back key
inline constexpr uint32_t kKeyEscape = 27;

// A text a player can see, in window pixels; `depth` grows towards the top
// within one layer.
struct VisibleText {
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;
    int depth = 0;
};

// Something drawn by the application and given input: the GPU 2D engine
// (below) and the classic stage (on top) are layers.
class Layer {
public:
    virtual ~Layer() = default;
    virtual void draw(render::Renderer& renderer) = 0;
    // True when draw() fills every pixel of the renderer's output with
    // opaque colour first; the frame is then not cleared under it.
    virtual bool coversOutput(const render::Renderer& /*renderer*/) const { return false; }
    // Called for every pointer input, topmost layer first. With a mouse, a
    // Move that follows no Down is the pointer hovering.
    virtual void pointer(const PointerInput&) {}
    // Window size changes (window pixels).
    virtual void resized(int /*width*/, int /*height*/) {}
    // The layer's display tree as a dump NODE (bounds in window pixels), or null.
    virtual Value dumpTree() { return Value(); }
    // The same, with what each text draws: its pixels' box ("ink") and whether it shows whole.
    virtual Value dumpTreeWithInk() { return dumpTree(); }
    // Every text shown on this layer.
    virtual void collectVisibleTexts(std::vector<VisibleText>& /*out*/) {}
};

// The process's application: SDL set-up, the main loop and its frames,
// input, life-cycle events and the stage. One per process.
class Application {
public:
    explicit Application(AppOptions options);
    ~Application();
    static Application* instance();
    // The application folder's app.xml as read at start; null when it was
    // missing, unreadable or damaged.
    const AppDescriptor* descriptor() const;

    const AppOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    Stage& stage();
    render::Renderer& renderer();
    MainLoop& mainLoop();
    Clock& clock();
    ManualClock* manualClock();  // non-null when headless
    int64_t frameCount() const;

    // Layers draw in order of `z` (lower first) and get pointer input in reverse.
    void addLayer(Layer* layer, int z);
    void removeLayer(Layer* layer);
    // The layer registered at `z`, or null.
    Layer* layerAt(int z) const;
    // Every layer with its z, lowest first.
    std::vector<std::pair<Layer*, int>> layers() const;

    int windowWidth() const;
    int windowHeight() const;
    // The main SDL window; null headless.
    SDL_Window* sdlWindow() const;

    // One frame: SDL events, posted tasks and timers, enterFrame, exitFrame,
    // drawing when someone looks (a window, or a screenshot headless).
    void runFrame();
    // Runs frames at the stage's frame rate until quit or options.frames.
    int run();
    // With a window, waits until the next frame is due; headless returns at once.
    void waitForNextFrame();
    // True once options.frames frames have run.
    bool frameLimitReached() const;
    // The clean exit: "exiting", then every store is written. Runs once;
    // run() and the destructor call it.
    void shutdown();
    void quit(int status = 0);
    bool quitting() const;
    int exitStatus() const;

    // Draws every layer now (presenting it with a window).
    void draw();
    // Draws now (for screenshots) and writes a PNG; false with a message.
    bool screenshot(const std::string& path, std::string* error = nullptr);

    // Input as if from the device (input scripts, the test driver).
    void injectPointer(const PointerInput& p);
    void injectKey(const KeyInput& k);
    void injectText(const std::string& utf8);
    // A click of the right mouse button: "rightClick" on the stage.
    void injectRightClick();
    void setActive(bool active);  // activate / deactivate events
    bool active() const;

    // Text typed (UTF-8) goes to these listeners. The id removes one again
    // (a listener from a module must go before the module is unloaded).
    uint64_t onTextInput(std::function<void(const std::string&)> fn);
    void removeTextInput(uint64_t id);

    // Uncaught errors: reported with a message, never bring the process down.
    // Each is also an "uncaughtError" event (data: the message) on events().
    void reportError(const std::string& message);
    const std::vector<std::string>& errors() const;
    // The application's own events: "uncaughtError", "exiting".
    EventDispatcher& events();

    struct Impl;

private:
    AppOptions options_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::runtime
