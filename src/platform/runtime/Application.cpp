#include <malloc.h>
#include <unistd.h>
#include "platform/runtime/Application.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <SDL.h>

#include "platform/render/Renderer.h"
#include "platform/runtime/AppDescriptor.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/NativeWindow.h"
#include "platform/runtime/Stage.h"

namespace platform::runtime {

namespace {

Application*& theInstance() {
    static Application* app = nullptr;
    return app;
}

// Audio devices an application left open, paused: closing one makes SDL
// wait for its device thread to play out two buffers (about 50 ms) at
// every exit. The system closes them with the process; an application
// started later in the same process resumes them.
std::vector<SDL_AudioDeviceID>& pausedAudioDevices() {
    static std::vector<SDL_AudioDeviceID> ids;
    return ids;
}

// Pictures and their decode buffers are the big blocks. glibc raises its
// mmap threshold to the size of each big block freed, so after the first
// picture every later one comes from the heaps of the decoding threads,
// whose pages stay with the process when freed: each title loaded and
// unloaded in turn would leave more of its pixels' memory behind. With a
// fixed threshold every big block has a mapping of its own, returned when
// it is freed.
void keepBigBlocksMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// SDL numbers the devices it opens from 1, in a handful of slots.
constexpr SDL_AudioDeviceID kLastAudioDeviceId = 16;

// Ends SDL's subsystems but audio, whose playing devices are paused: once
// pausing returns no callback of theirs runs, nor will.
void quitSdlLeavingAudioPaused() {
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        for (SDL_AudioDeviceID id = 1; id <= kLastAudioDeviceId; ++id)
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
                SDL_PauseAudioDevice(id, 1);
                pausedAudioDevices().push_back(id);
            }
    }
    // Each call takes one start of each subsystem back; a few suffice.
    for (int i = 0; i < 8; ++i) {
        const Uint32 on = SDL_WasInit(SDL_INIT_EVERYTHING) & ~Uint32(SDL_INIT_AUDIO);
        if (!on) break;
        SDL_QuitSubSystem(on);
    }
}

void resumePausedAudioDevices() {
    for (SDL_AudioDeviceID id : pausedAudioDevices())
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PAUSED) SDL_PauseAudioDevice(id, 0);
    pausedAudioDevices().clear();
}

constexpr int kDefaultWidth = 600;
constexpr int kDefaultHeight = 1024;

// The runtime's key code of an SDL key, 0 for keys it does not know.
uint32_t keyCodeOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return uint32_t('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return uint32_t('0' + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE: return kKeyEscape;
        case SDLK_AC_BACK: return kKeyBack;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_SPACE: return 32;
        case SDLK_BACKSPACE: return 8;
        default: return 0;
    }
}

uint32_t charCodeOf(SDL_Keycode k, bool shift) {
    if (k >= SDLK_a && k <= SDLK_z) return uint32_t((shift ? 'A' : 'a') + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return uint32_t('0' + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE: return 27;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_SPACE: return 32;
        case SDLK_BACKSPACE: return 8;
        default: return 0;
    }
}

}  // namespace

struct Application::Impl {
    explicit Impl(Application& app) : app(app), loop(manual) {}

    Application& app;
    std::optional<AppDescriptor> descriptor;
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    std::unique_ptr<render::Renderer> renderer;
    ManualClock manual;
    RealClock real;
    MainLoop loop;
    bool useManual = true;
    std::shared_ptr<Stage> stage;
    std::vector<std::pair<Layer*, int>> layers;  // by z, stable
    int64_t frames = 0;
    bool quitting = false;
    int exitStatus = 0;
    bool active = true;
    bool shutDown = false;
    std::vector<std::pair<uint64_t, std::function<void(const std::string&)>>> textListeners;
    uint64_t nextTextListener = 0;
    std::vector<std::string> errors;
    EventDispatcher appEvents;
    int reportDepth = 0;
    double nextFrameAt = 0;
    int windowW = kDefaultWidth, windowH = kDefaultHeight;

    void startSdl();
    void startAudio();
    void chooseWindowSize();
    void pollEvents();
    void handle(const SDL_Event& e);
    // A focus loss is judged after the whole batch of events: focus that
    // moved to one of the application's own windows keeps it active.
    bool focusLost = false;
    template <class F>
    void guarded(const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            app.reportError(std::string("in ") + what + ": " + ex.what());
        } catch (...) {
            app.reportError(std::string("in ") + what + ": unknown exception");
        }
    }
};

void Application::Impl::startSdl() {
    if (app.options_.headless) {
        // Explicitly: a headless run never touches a real display or sound card.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    sdlStarted = true;
    startAudio();
}

void Application::Impl::startAudio() {
    std::string why;
    const bool audioWasOn = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if (audioWasOn) {
        resumePausedAudioDevices();  // an earlier application's, still open
        return;
    } else if (!app.options_.headless) {
        // The subsystem can start while no device opens; try one.
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
        if (dev == 0) {
            why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            SDL_CloseAudioDevice(dev);
        }
    }
    if (why.empty()) return;
    std::fprintf(stderr, "qx: no audio device (%s); running silent\n", why.c_str());
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "qx: the dummy audio driver failed too: %s\n", SDL_GetError());
    }
}

void Application::Impl::chooseWindowSize() {
    const AppOptions& o = app.options_;
    if (o.windowWidth > 0 && o.windowHeight > 0) {
        windowW = o.windowWidth;
        windowH = o.windowHeight;
        return;
    }
    windowW = kDefaultWidth;
    windowH = kDefaultHeight;
    if (o.headless) return;
    // The largest window of the same shape that fits the screen.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double s = std::min(double(usable.w) / kDefaultWidth, double(usable.h) / kDefaultHeight);
        windowW = std::max(1, int(kDefaultWidth * s));
        windowH = std::max(1, int(kDefaultHeight * s));
    }
}

Application::Application(AppOptions options) : options_(std::move(options)) {
    if (theInstance()) throw std::logic_error("an Application already exists in this process");
    keepBigBlocksMapped();
    impl_ = std::make_unique<Impl>(*this);
    Impl& m = *impl_;
    m.startSdl();
    m.chooseWindowSize();
    try {
        if (options_.headless) {
            m.renderer = render::Renderer::createHeadless(m.windowW, m.windowH);
        } else {
            Uint32 flags = SDL_WINDOW_RESIZABLE;
            if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            m.window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        m.windowW, m.windowH, flags);
            if (!m.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
            m.renderer = render::Renderer::createForWindow(m.window, true);
            if (m.renderer) {
                m.windowW = m.renderer->width();
                m.windowH = m.renderer->height();
            }
        }
        if (!m.renderer) {
            throw std::runtime_error(std::string("cannot create the renderer: ") + SDL_GetError());
        }
    } catch (...) {
        if (m.window) SDL_DestroyWindow(m.window);
        SDL_Quit();
        throw;
    }

    m.useManual = options_.headless;
    m.loop.setClock(m.useManual ? static_cast<Clock&>(m.manual) : static_cast<Clock&>(m.real));
    MainLoop::setCurrent(&m.loop);

    if (!options_.appDir.empty()) FileStorage::setApplicationDirectory(options_.appDir);
    // Stored paths are handed on and looked up later, some of them against
    // the application folder: a relative folder would name another place.
    auto absolute = [](const std::string& dir) {
        std::error_code ec;
        const auto path = std::filesystem::absolute(dir, ec);
        return ec ? dir : path.lexically_normal().string();
    };
    if (!options_.storageDir.empty()) FileStorage::setStorageDirectory(absolute(options_.storageDir));
    if (!options_.documentsDir.empty()) FileStorage::setDocumentsDirectory(absolute(options_.documentsDir));
    // The application id names the storage folder; a missing descriptor is
    // fine (a module run alone), a damaged one is reported.
    {
        const std::string descriptor = FileStorage::applicationDirectory() + "/app.xml";
        std::string error;
        if (options_.descriptorXml) m.descriptor = AppDescriptor::parse(*options_.descriptorXml, descriptor, &error);
        else if (access(descriptor.c_str(), F_OK) == 0) m.descriptor = AppDescriptor::load(descriptor, &error);
        if (m.descriptor && !m.descriptor->id().empty()) FileStorage::setApplicationId(m.descriptor->id());
        if (!error.empty()) Trace::write(error);
    }

    m.stage = std::make_shared<Stage>(m.windowW, m.windowH);
    addLayer(m.stage.get(), Stage::kLayerZ);

    theInstance() = this;
    EventDispatcher::setErrorHandler([this](const std::string& msg) { reportError(msg); });
    m.loop.setErrorHandler([this](const std::string& msg) { reportError(msg); });
}

Application::~Application() {
    Impl& m = *impl_;
    shutdown();
    EventDispatcher::setErrorHandler(nullptr);
    m.loop.setErrorHandler(nullptr);
    if (MainLoop::current() == &m.loop) MainLoop::setCurrent(nullptr);
    m.layers.clear();
    m.stage.reset();
    m.renderer.reset();
    NativeWindow::closeAll();
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.sdlStarted) quitSdlLeavingAudioPaused();
    if (theInstance() == this) theInstance() = nullptr;
}

Application* Application::instance() { return theInstance(); }

const AppDescriptor* Application::descriptor() const { return impl_->descriptor ? &*impl_->descriptor : nullptr; }

Stage& Application::stage() { return *impl_->stage; }
render::Renderer& Application::renderer() { return *impl_->renderer; }
MainLoop& Application::mainLoop() { return impl_->loop; }
Clock& Application::clock() { return impl_->loop.clock(); }
ManualClock* Application::manualClock() { return impl_->useManual ? &impl_->manual : nullptr; }
int64_t Application::frameCount() const { return impl_->frames; }
int Application::windowWidth() const { return impl_->windowW; }
int Application::windowHeight() const { return impl_->windowH; }
SDL_Window* Application::sdlWindow() const { return impl_->window; }

void Application::addLayer(Layer* layer, int z) {
    if (!layer) return;
    removeLayer(layer);
    auto& ls = impl_->layers;
    auto pos = std::upper_bound(ls.begin(), ls.end(), z,
                                [](int value, const std::pair<Layer*, int>& e) { return value < e.second; });
    ls.insert(pos, {layer, z});
    layer->resized(impl_->windowW, impl_->windowH);
}

void Application::removeLayer(Layer* layer) {
    auto& ls = impl_->layers;
    ls.erase(std::remove_if(ls.begin(), ls.end(), [&](const auto& e) { return e.first == layer; }), ls.end());
}

Layer* Application::layerAt(int z) const {
    for (auto& [layer, lz] : impl_->layers) {
        if (lz == z) return layer;
    }
    return nullptr;
}

std::vector<std::pair<Layer*, int>> Application::layers() const { return impl_->layers; }

void Application::Impl::handle(const SDL_Event& e) {
    if (NativeWindow::routeEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            // A closed window or an ended process goes to the background first,
            // so what saves on deactivation saves before the exit.
            app.setActive(false);
            app.quit(0);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app.setActive(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost = true;
            // With utility windows open, closing the main one sends no quit.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE && window && e.window.windowID == SDL_GetWindowID(window) &&
                !NativeWindow::openWindows().empty()) {
                app.setActive(false);
                app.quit(0);
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer && !renderer->isHeadless()) {
                windowW = renderer->width();
                windowH = renderer->height();
                auto ls = layers;
                for (auto& [layer, z] : ls) guarded("a resize", [&, layer = layer] { layer->resized(windowW, windowH); });
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const uint32_t code = keyCodeOf(e.key.keysym.sym);
            if (!code) break;
            KeyInput k;
            k.down = e.type == SDL_KEYDOWN;
            k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            k.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            k.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            k.keyCode = code;
            k.charCode = charCodeOf(e.key.keysym.sym, k.shift);
            app.injectKey(k);
            break;
        }
        case SDL_TEXTINPUT:
            app.injectText(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_RIGHT) app.injectRightClick();
            if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
            PointerInput p;
            p.id = 0;
            p.phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Phase::Down
                      : e.type == SDL_MOUSEBUTTONUP ? PointerInput::Phase::Up
                                                    : PointerInput::Phase::Move;
            p.x = float(e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x);
            p.y = float(e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y);
            const SDL_Keymod mod = SDL_GetModState();
            p.shift = (mod & KMOD_SHIFT) != 0;
            p.ctrl = (mod & KMOD_CTRL) != 0;
            p.alt = (mod & KMOD_ALT) != 0;
            app.injectPointer(p);
            break;
        }
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            if (renderer) guarded("a device reset", [&] { renderer->handleSdlEvent(e); });
            break;
        default:
            break;
    }
}

void Application::Impl::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) guarded("input handling", [&] { handle(e); });
    if (focusLost) {
        focusLost = false;
        const bool mainFocused = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS);
        if (!mainFocused && !NativeWindow::anyFocused()) app.setActive(false);
    }
}

void Application::runFrame() {
    Impl& m = *impl_;
    if (m.quitting) return;
    if (m.useManual) m.manual.advance(1.0 / m.stage->frameRate());
    m.pollEvents();
    m.guarded("the main loop", [&] { m.loop.runPending(); });
    m.guarded("enterFrame", [] {
        Event e(events::kEnterFrame);
        EventDispatcher::broadcast(e);
    });
    m.guarded("exitFrame", [] {
        Event e(events::kExitFrame);
        EventDispatcher::broadcast(e);
    });
    // Headless frames draw only when a screenshot asks; a hidden window not at all.
    if (m.window && !(SDL_GetWindowFlags(m.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) draw();
    if (m.window) m.guarded("drawing a utility window", [] { NativeWindow::drawAll(); });
    ++m.frames;
}

bool Application::frameLimitReached() const { return options_.frames >= 0 && impl_->frames >= options_.frames; }

void Application::waitForNextFrame() {
    Impl& m = *impl_;
    if (m.useManual) return;
    const double interval = 1.0 / m.stage->frameRate();
    const double now = m.real.now();
    if (m.nextFrameAt <= 0 || m.nextFrameAt < now - interval) m.nextFrameAt = now;  // first frame, or far behind
    m.nextFrameAt += interval;
    const double wait = m.nextFrameAt - now;
    if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
}

int Application::run() {
    while (!impl_->quitting && !frameLimitReached()) {
        runFrame();
        if (impl_->quitting || frameLimitReached()) break;
        waitForNextFrame();
    }
    shutdown();
    return impl_->exitStatus;
}

void Application::shutdown() {
    Impl& m = *impl_;
    if (m.shutDown) return;
    m.shutDown = true;
    m.guarded("exiting", [&] {
        Event e(events::kExiting);
        m.appEvents.dispatchEvent(e);
    });
    // Data set without a flush reaches disk at a clean exit.
    m.guarded("writing the stores", [] { LocalStore::flushAll(); });
}

void Application::quit(int status) {
    if (impl_->quitting) return;
    impl_->quitting = true;
    impl_->exitStatus = status;
}

bool Application::quitting() const { return impl_->quitting; }
int Application::exitStatus() const { return impl_->exitStatus; }

void Application::draw() {
    Impl& m = *impl_;
    render::Renderer& r = *m.renderer;
    r.setTarget(nullptr);
    r.setClip(nullptr);
    // One clear a frame: the bottom layer may clear to its own colour.
    if (m.layers.empty() || !m.layers.front().first->coversOutput(r)) r.clear(render::Color{0, 0, 0, 255});
    auto ls = m.layers;
    for (auto& [layer, z] : ls) m.guarded("drawing", [&, layer = layer] { layer->draw(r); });
    if (!r.isHeadless()) r.present();
}

bool Application::screenshot(const std::string& path, std::string* error) {
    draw();
    std::string why;
    if (impl_->renderer->savePng(path, &why)) return true;
    if (error) *error = why.empty() ? "cannot write " + path : why;
    return false;
}

void Application::injectPointer(const PointerInput& p) {
    Impl& m = *impl_;
    auto ls = m.layers;
    for (auto it = ls.rbegin(); it != ls.rend(); ++it) {
        Layer* layer = it->first;
        // A layer removed by an earlier one's listener gets nothing.
        const bool still = std::any_of(m.layers.begin(), m.layers.end(), [&](const auto& e) { return e.first == layer; });
        if (still) m.guarded("pointer input", [&] { layer->pointer(p); });
    }
}

void Application::injectKey(const KeyInput& k) {
    Impl& m = *impl_;
    bool proceed = true;
    m.guarded("key input", [&] { proceed = m.stage->dispatchKey(k); });
    // The back key's default action leaves the application.
    if (proceed && k.down && k.keyCode == kKeyBack) quit(0);
}

void Application::injectRightClick() {
    impl_->guarded("a right click", [&] {
        Event e(events::kRightClick);
        impl_->stage->dispatchEvent(e);
    });
}

void Application::injectText(const std::string& utf8) {
    impl_->guarded("text input", [&] { impl_->stage->typeText(utf8); });
    auto listeners = impl_->textListeners;
    for (auto& [id, fn] : listeners) {
        // One removed by an earlier listener of this same text is not called.
        const auto& now = impl_->textListeners;
        if (std::none_of(now.begin(), now.end(), [id = id](const auto& l) { return l.first == id; })) continue;
        impl_->guarded("text input", [&, fn = fn] { fn(utf8); });
    }
}

uint64_t Application::onTextInput(std::function<void(const std::string&)> fn) {
    if (!fn) return 0;
    const uint64_t id = ++impl_->nextTextListener;
    impl_->textListeners.emplace_back(id, std::move(fn));
    return id;
}

void Application::removeTextInput(uint64_t id) {
    auto& l = impl_->textListeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

void Application::setActive(bool active) {
    Impl& m = *impl_;
    if (m.active == active) return;
    m.active = active;
    m.guarded(active ? "activate" : "deactivate", [&] {
        Event e(active ? events::kActivate : events::kDeactivate);
        EventDispatcher::broadcast(e);
    });
}

bool Application::active() const { return impl_->active; }

void Application::reportError(const std::string& message) {
    Impl& m = *impl_;
    m.errors.push_back(message);
    std::fprintf(stderr, "qx: uncaught error: %s\n", message.c_str());
    // An error inside an uncaughtError listener is reported, not raised again.
    if (m.reportDepth > 0) return;
    ++m.reportDepth;
    try {
        Event e(events::kUncaughtError, false, true, Value(message));
        m.appEvents.dispatchEvent(e);
    } catch (...) {
    }
    --m.reportDepth;
}

const std::vector<std::string>& Application::errors() const { return impl_->errors; }

EventDispatcher& Application::events() { return impl_->appEvents; }

}  // namespace platform::runtime
