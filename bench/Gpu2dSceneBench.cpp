// One frame of a hidden-object-sized scene drawn by the engine as the
// application draws it (its clear, then the engine's layer), against plain
// SDL copies of the same pictures made at the size they show (background,
// atlas pictures and labels), one clear, in the same run; the two frames
// must come out pixel for pixel the same. The software renderer draws a
// window's frames the same way. "OneToOne" has textures of the window's
// resolution; "StandardTextures" has them at 0.8 of it, as standard
// textures in a 1024-high window.
//
// "WindowedFrameChosenVsSoftware": the same frame in a window (presented),
// with the renderer the application chooses for a window against SDL's
// software renderer in a second window, frames alternating, in processor
// time ("ratio", the goal's figure: at most 1.1). It needs a display (run
// it under Xvfb) and reports the renderer it got.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/TextField.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/render/PixelScaler.h"
#include "platform/render/Renderer.h"

using namespace platform::gpu2d;
using platform::render::PixelScaler;
using platform::render::Renderer;

namespace {

struct Scene {
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<Texture> background, atlas, plainBackground, plainAtlas;
    // What the plain baseline copies: texture, source and target rectangles.
    struct Copy {
        std::shared_ptr<Texture> tex;
        SDL_Rect src;
        SDL_FRect dst;
    };
    std::vector<Copy> copies;
};

// Coloured grain; with holes, a quarter of the 16-pixel blocks are
// transparent, as the space around pictures in an atlas is.
std::vector<uint32_t> noise(int w, int h, uint32_t seed, bool holes) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t block = uint32_t(x / 16) * 7919u + uint32_t(y / 16) * 104729u + seed;
            const bool hole = holes && (block * 2654435761u >> 30) == 0;
            px[size_t(y) * size_t(w) + size_t(x)] = (hole ? 0u : 0xff000000u) | (rng() & 0xffffff);
        }
    }
    return px;
}

// The same picture made at the size it shows (as pictures exported at the
// window's resolution would be), for the baseline: a texture of its own,
// never the one the engine draws from.
std::shared_ptr<Texture> atShownSize(const Texture& t, int w, int h) {
    return Texture::fromPixels(w, h, PixelScaler::scale(t.pixels().data(), t.nativeWidth(), t.nativeHeight(), w, h));
}

// `r` (pixels of a `from`-wide/high picture) on the same picture `to` wide/high.
SDL_Rect rescaled(const SDL_Rect& r, int fromW, int fromH, int toW, int toH) {
    const double kx = double(toW) / fromW, ky = double(toH) / fromH;
    const int x0 = int(std::lround(r.x * kx)), x1 = int(std::lround((r.x + r.w) * kx));
    const int y0 = int(std::lround(r.y * ky)), y1 = int(std::lround((r.y + r.h) * ky));
    return {x0, y0, x1 - x0, y1 - y0};
}

// `renderer` null: a headless one.
Scene build(float scale, std::unique_ptr<Renderer> renderer = nullptr) {
    Scene s;
    // Textures of `scale` pixels per canvas unit.
    auto sized = [scale](int shown) { return std::max(1, int(std::lround(float(shown) * scale))); };
    s.renderer = renderer ? std::move(renderer) : Renderer::createHeadless(600, 1024);
    s.engine = std::make_unique<Engine>(nullptr, nullptr, Rectangle{0, 0, 600, 1024}, s.renderer.get());
    s.engine->start();
    std::mt19937 rng(7);
    s.background = Texture::fromPixels(sized(600), sized(1024), noise(sized(600), sized(1024), 1, false), scale);
    auto bg = std::make_shared<Image>(s.background);
    bg->setBlendMode(BlendMode::none);
    s.engine->stage().addChild(bg);
    s.plainBackground = atShownSize(*s.background, 600, 1024);
    s.copies.push_back({s.plainBackground, {0, 0, 600, 1024}, {0, 0, 600, 1024}});

    s.atlas = Texture::fromPixels(sized(1024), sized(1024), noise(sized(1024), sized(1024), 2, true), scale);
    s.plainAtlas = atShownSize(*s.atlas, 1024, 1024);
    // Pictures of 40 to 150 canvas units, listed in the atlas's own pixels
    // as an atlas made at that scale lists them.
    auto at = [scale](int v) { return int(std::lround(float(v) * scale)); };
    std::string xml = "<TextureAtlas>";
    std::vector<SDL_Rect> regions;
    int x = 0, y = 0, rowH = 0;
    for (int i = 0; i < 70; ++i) {
        int w = 40 + int(rng() % 111), h = 40 + int(rng() % 111);
        if (x + w > 1024) x = 0, y += rowH, rowH = 0;
        const SDL_Rect own{at(x), at(y), at(x + w) - at(x), at(y + h) - at(y)};
        regions.push_back(own);
        xml += "<SubTexture name=\"item" + std::to_string(i) + "\" x=\"" + std::to_string(own.x) + "\" y=\"" +
               std::to_string(own.y) + "\" width=\"" + std::to_string(own.w) + "\" height=\"" +
               std::to_string(own.h) + "\"/>";
        x += w;
        rowH = std::max(rowH, h);
    }
    xml += "</TextureAtlas>";
    TextureAtlas atlas(s.atlas, xml);
    auto place = [&](int i, float px, float py) {
        auto img = std::make_shared<Image>(atlas.getTexture("item" + std::to_string(i)));
        img->setX(px), img->setY(py);
        s.engine->stage().addChild(img);
        // The picture on the atlas made at the shown size.
        const SDL_Rect r = rescaled(regions[size_t(i)], s.atlas->nativeWidth(), s.atlas->nativeHeight(), 1024, 1024);
        s.copies.push_back({s.plainAtlas, r, {px, py, float(r.w), float(r.h)}});
    };
    for (int i = 0; i < 60; ++i) place(i, float(rng() % 500), float(rng() % 800));
    for (int i = 0; i < 10; ++i) place(60 + i, float(i * 60), 930);  // the HUD pictures
    for (int i = 0; i < 6; ++i) {
        auto t = std::make_shared<TextField>(180, 40, "Label " + std::to_string(i), "Verdana", 22, 0xffffff);
        t->setX(float((i % 3) * 200)), t->setY(float(830 + (i / 3) * 45));
        s.engine->stage().addChild(t);
        int w = 0, h = 0;
        auto px = t->rasterize(1.f, w, h);
        s.copies.push_back({Texture::fromPixels(w, h, std::move(px)), {0, 0, w, h}, {t->x(), t->y(), float(w), float(h)}});
    }
    return s;
}

void plainCopies(Scene& s) {
    SDL_Renderer* r = s.renderer->sdl();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (auto& c : s.copies) {
        auto gpu = c.tex->gpuTexture(*s.renderer);
        // The opaque background without blending, as the engine draws it.
        SDL_SetTextureBlendMode(gpu->sdl(), c.tex == s.plainBackground ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(r, gpu->sdl(), &c.src, &c.dst);
    }
}

// What the application does for a frame.
void appFrame(Scene& s) {
    if (!s.engine->coversOutput(*s.renderer)) s.renderer->clear({0, 0, 0, 255});
    s.engine->draw(*s.renderer);
}

void frameVsPlainCopies(benchmark::State& state, float scale) {
    Scene s = build(scale);
    appFrame(s);  // text and uploads happen once, before timing
    const std::vector<uint32_t> engineFrame = s.renderer->readPixels();
    plainCopies(s);
    if (s.renderer->readPixels() != engineFrame) {
        state.SkipWithError("the plain copies do not draw the frame's pictures");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double engineSec = 0, plainSec = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        appFrame(s);
        auto t1 = Clock::now();
        state.PauseTiming();
        plainCopies(s);
        auto t2 = Clock::now();
        state.ResumeTiming();
        engineSec += std::chrono::duration<double>(t1 - t0).count();
        plainSec += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    state.counters["engine_ms"] = frames ? engineSec * 1000 / double(frames) : 0;
    state.counters["plain_ms"] = frames ? plainSec * 1000 / double(frames) : 0;
    state.counters["ratio_to_plain"] = plainSec > 0 ? engineSec / plainSec : 0;
}
void BM_OneToOneFrameVsPlainCopies(benchmark::State& state) { frameVsPlainCopies(state, 1.f); }
BENCHMARK(BM_OneToOneFrameVsPlainCopies)->Unit(benchmark::kMillisecond);

void BM_StandardTexturesFrameVsPlainCopies(benchmark::State& state) { frameVsPlainCopies(state, 0.8f); }
BENCHMARK(BM_StandardTexturesFrameVsPlainCopies)->Unit(benchmark::kMillisecond);

double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_WindowedFrameChosenVsSoftware(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || std::string(SDL_GetCurrentVideoDriver()) == "dummy") {
        state.SkipWithError("no display: run under Xvfb (DISPLAY=:N with SDL_VIDEODRIVER unset)");
        return;
    }
    SDL_Window* windows[2] = {};
    for (auto& w : windows) w = SDL_CreateWindow("bench", 0, 0, 600, 1024, SDL_WINDOW_HIDDEN);
    if (!windows[0] || !windows[1]) {
        state.SkipWithError("cannot open the windows");
        return;
    }
    {
        Scene chosen = build(1.f, Renderer::createForWindow(windows[0], true));
        Scene software = build(1.f, Renderer::createForWindow(windows[1], false));
        auto frame = [](Scene& s) {
            appFrame(s);
            s.renderer->present();
        };
        frame(chosen), frame(software);  // uploads happen once, before timing
        double chosenSec = 0, softwareSec = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            const double t0 = processSeconds();
            frame(chosen);
            const double t1 = processSeconds();
            frame(software);
            const double t2 = processSeconds();
            chosenSec += t1 - t0;
            softwareSec += t2 - t1;
            ++frames;
        }
        state.SetLabel(chosen.renderer->driverInfo());
        state.counters["chosen_ms"] = frames ? chosenSec * 1000 / double(frames) : 0;
        state.counters["software_ms"] = frames ? softwareSec * 1000 / double(frames) : 0;
        state.counters["ratio"] = softwareSec > 0 ? chosenSec / softwareSec : 0;
    }
    for (auto* w : windows) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowedFrameChosenVsSoftware)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
