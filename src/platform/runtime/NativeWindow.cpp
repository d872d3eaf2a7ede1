/*
 * Keeps native utility windows, each pairing a stage with a renderer, either on an SDL window or
 * offscreen when the application is headless. Windows that open successfully enter a shared
 * registry of raw pointers, which the static functions walk to route events, draw, find focus and
 * close; the shared_ptr from open() holds ownership and the destructor removes the entry. SDL
 * mouse events and scripted input both reach the stage through injectPointer(). A window starts
 * hidden and takes pointer input only after activate().
 */
#include "platform/runtime/NativeWindow.h"

#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/runtime/Stage.h"

namespace platform::runtime {

namespace {
std::vector<NativeWindow*>& registry() {
    static std::vector<NativeWindow*> windows;
    return windows;
}

}  // namespace

NativeWindow::NativeWindow(Options options) : options_(std::move(options)) {}

bool NativeWindow::isSupported() { return Application::instance() != nullptr; }

// Registration is the last step, so a window that failed half way never shows up in the registry,
// and the early returns only need to let the shared_ptr go.
std::shared_ptr<NativeWindow> NativeWindow::open(const Options& options, std::string* error) {
    Application* app = Application::instance();
    if (!app) {
        if (error) *error = "no application is running, so no native window can open";
        return nullptr;
    }
    std::shared_ptr<NativeWindow> w(new NativeWindow(options));
    // A size of zero or less becomes 1, so the SDL window, the renderer and the stage get the same
    // positive size.
    w->options_.width = std::max(1, options.width);
    w->options_.height = std::max(1, options.height);
    if (app->headless()) {
        w->renderer_ = render::Renderer::createHeadless(w->options_.width, w->options_.height);
    } else {
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_UTILITY;
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
        // The position stays with the system unless the main window, its display and that
        // display's usable area can all be found.
        int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
        if (SDL_Window* main = options.besideMainWindow ? app->sdlWindow() : nullptr) {
            SDL_Rect frame{}, usable{};
            SDL_GetWindowPosition(main, &frame.x, &frame.y);
            SDL_GetWindowSize(main, &frame.w, &frame.h);
            const int display = SDL_GetWindowDisplayIndex(main);
            if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
                const SDL_Point at = placeBeside(frame, usable, w->options_.width, w->options_.height);
                x = at.x;
                y = at.y;
            }
        }
        w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, w->options_.width, w->options_.height, flags);
        if (!w->window_) {
            if (error) *error = "cannot open the window \"" + options.title + "\": " + SDL_GetError();
            return nullptr;
        }
        w->renderer_ = render::Renderer::createForWindow(w->window_, false);
    }
    if (!w->renderer_) {
        // The message is built before release(), because tearing the window down may change what
        // SDL_GetError() returns.
        if (error) *error = "cannot draw into the window \"" + options.title + "\": " + SDL_GetError();
        w->release();
        return nullptr;
    }
    w->stage_ = std::make_shared<Stage>(w->options_.width, w->options_.height);
    registry().push_back(w.get());
    return w;
}

// For example, with a 1920x1080 display, main at (100,400) sized 1280x600 and a 600x800 window:
// the right needs 1380+600=1980, the bottom 1000+800=1800, so neither fits. The result is
// x=1920-600=1320 and y=400 clamped to 1080-800=280.
SDL_Point NativeWindow::placeBeside(const SDL_Rect& main, const SDL_Rect& display, int w, int h) {
    const int right = display.x + display.w, bottom = display.y + display.h;
    // The low bound wins when the range is empty: a window 1200 high on a display 1080 high gets a
    // high bound of -120 and lands on the top edge.
    const auto clampInto = [](int v, int low, int high) { return std::max(low, std::min(v, high)); };
    if (main.x + main.w + w <= right) return {main.x + main.w, clampInto(main.y, display.y, bottom - h)};
    if (main.y + main.h + h <= bottom) return {clampInto(main.x, display.x, right - w), main.y + main.h};
    return {std::max(display.x, right - w), clampInto(main.y, display.y, bottom - h)};
}

NativeWindow::~NativeWindow() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    release();
}

// The renderer goes before the window it draws into. Calling this twice is harmless since the
// members are cleared, and the stage survives, so stage() stays usable on a closed window.
void NativeWindow::release() {
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    shown_ = false;
}

void NativeWindow::activate() {
    if (!renderer_) return;
    // Set for an offscreen window too, as injectPointer() depends on it.
    shown_ = true;
    if (window_) {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }
}

void NativeWindow::draw() {
    if (!renderer_) return;
    render::Renderer& r = *renderer_;
    // Target and clip are reset first so that the clear covers the whole window whatever was drawn
    // before.
    r.setTarget(nullptr);
    r.setClip(nullptr);
    r.clear(render::Color{255, 255, 255, 255});
    stage_->draw(r);
    if (!r.isHeadless()) r.present();
}

bool NativeWindow::screenshot(const std::string& path, std::string* error) {
    if (!renderer_) {
        if (error) *error = "the window \"" + options_.title + "\" is closed";
        return false;
    }
    draw();
    return renderer_->savePng(path, error);
}

void NativeWindow::injectPointer(const PointerInput& p) {
    if (shown_) stage_->pointer(p);
}

Value NativeWindow::dumpNode() const {
    Value v = Value::object();
    v["title"] = options_.title;
    v["shown"] = shown_;
    v["size"] = ValueArray{Value(options_.width), Value(options_.height)};
    v["stage"] = stage_ ? stage_->dumpTree() : Value();
    return v;
}

std::vector<NativeWindow*> NativeWindow::openWindows() { return registry(); }

bool NativeWindow::routeEvent(const SDL_Event& e) {
    Uint32 id = 0;
    switch (e.type) {
        case SDL_WINDOWEVENT: id = e.window.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
        case SDL_MOUSEMOTION: id = e.motion.windowID; break;
        default: return false;
    }
    NativeWindow* target = nullptr;
    for (NativeWindow* w : registry()) {
        // Offscreen and released windows have no SDL window and so never match.
        if (w->window_ && SDL_GetWindowID(w->window_) == id) target = w;
    }
    if (!target) return false;
    if (e.type == SDL_WINDOWEVENT) {
        // Closing a utility window only hides it.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            SDL_HideWindow(target->window_);
            target->shown_ = false;
        }
        // Focus changes are reported as not handled, so the caller can still act on them; the
        // other window events end here.
        return e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && e.window.event != SDL_WINDOWEVENT_FOCUS_LOST;
    }
    // Other mouse buttons are consumed without reaching the stage.
    if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) return true;
    PointerInput p;
    p.phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Phase::Down
              : e.type == SDL_MOUSEBUTTONUP ? PointerInput::Phase::Up
                                            : PointerInput::Phase::Move;
    p.x = float(e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x);
    p.y = float(e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y);
    target->injectPointer(p);
    return true;
}

void NativeWindow::drawAll() {
    for (NativeWindow* w : registry()) {
        if (w->window_ && w->shown_) w->draw();
    }
}

bool NativeWindow::anyFocused() {
    for (NativeWindow* w : registry()) {
        if (w->window_ && (SDL_GetWindowFlags(w->window_) & SDL_WINDOW_INPUT_FOCUS)) return true;
    }
    return false;
}

void NativeWindow::closeAll() {
    // Releases without touching the registry, which would break this loop; each entry leaves it
    // when its window is destroyed.
    for (NativeWindow* w : registry()) w->release();
}

}  // namespace platform::runtime
