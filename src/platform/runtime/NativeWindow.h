#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/runtime/Application.h"
#include "platform/runtime/Value.h"

namespace platform::render {
class Renderer;
}

namespace platform::runtime {

class Stage;

// A native utility window of the running application with a classic stage
// of its own (no scaling, top left). With a display it is a second SDL
// window, drawn every frame after the main one; headless it is offscreen
// and drawn only for a screenshot, while its display tree stays in the dump
// and its texts in reach of the input script. Closing it by hand only hides
// it: the application goes on and so does whatever draws into it.
class NativeWindow {
public:
    struct Options {
        std::string title;
        int width = 600, height = 800;
        bool resizable = false;
        // Opens beside the main window instead of where the system puts it.
        bool besideMainWindow = false;
    };

    // Where a window of w x h goes beside the main window `main` on a
    // display whose usable area is `display`: to its right where there is
    // room, else below it, else against the display's right edge (clamped
    // into the display).
    static SDL_Point placeBeside(const SDL_Rect& main, const SDL_Rect& display, int w, int h);

    // True while an Application runs (a window or headless).
    static bool isSupported();
    // Null with a message when not supported or the window cannot be made.
    static std::shared_ptr<NativeWindow> open(const Options& options, std::string* error = nullptr);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    Stage& stage() { return *stage_; }
    const std::string& title() const { return options_.title; }
    int width() const { return options_.width; }
    int height() const { return options_.height; }
    bool offscreen() const { return window_ == nullptr; }
    // The SDL window's id; 0 when offscreen.
    Uint32 windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    // Shows the window and brings it to the front.
    void activate();
    bool shown() const { return shown_; }

    void draw();
    // Draws now and writes a PNG; false with a message naming the file.
    bool screenshot(const std::string& path, std::string* error = nullptr);
    // A pointer action in this window's pixels.
    void injectPointer(const PointerInput& p);
    // {"title", "shown", "size": [w, h], "stage": NODE}
    Value dumpNode() const;

    // The windows open now, oldest first.
    static std::vector<NativeWindow*> openWindows();

    // The Application's hooks: SDL events of these windows (true when the
    // event was one of theirs), drawing after the main window, whether one
    // of them holds the input focus, and closing all before SDL stops.
    static bool routeEvent(const SDL_Event& e);
    static void drawAll();
    static bool anyFocused();
    static void closeAll();

private:
    explicit NativeWindow(Options options);
    void release();
    Options options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<render::Renderer> renderer_;
    std::shared_ptr<Stage> stage_;
    bool shown_ = false;
};

}  // namespace platform::runtime
