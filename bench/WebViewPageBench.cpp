// A more-games page of 50 games laid out and drawn by the web view every
// frame (its pictures decoded and cached), against copying the same 50
// pictures as plain images: the ratio is what the page costs over pictures.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/codec/Picture.h"
#include "platform/codec/PictureDecoder.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Matrix.h"
#include "platform/web/WebView.h"

namespace {

namespace fs = std::filesystem;
// The page's markup and the `places` rectangles repeat 96 as a plain number, so a new picture size
// must be changed there too.
constexpr int kItems = 50, kPicture = 96;

// A game's picture: a coloured square with a lighter band.
platform::codec::Picture gamePicture(int i) {
    platform::codec::Picture p;
    p.width = p.height = kPicture;
    p.pixels.assign(size_t(kPicture) * kPicture, 0u);
    // Opaque ARGB; the remainders keep each channel within 0 to 255. Picture 1 gets red 37, green
    // 91 and blue 53, which is 0xFF255B35.
    const uint32_t colour = 0xFF000000u | (uint32_t(i * 37 % 256) << 16) | (uint32_t(i * 91 % 256) << 8) | uint32_t(i * 53 % 256);
    // The band covers rows 61 to 71, as both comparisons are strict.
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) p.pixels[size_t(y) * kPicture + size_t(x)] = y > 60 && y < 72 ? 0xFFF0F0F0u : colour;
    return p;
}

bool writePng(const platform::codec::Picture& p, const fs::path& file) {
    // The surface borrows the picture's pixels and does not copy them, so `p` must outlive it. The
    // cast is there because SDL takes a non-const pointer, and the row pitch is four bytes a
    // pixel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(p.pixels.data()), p.width, p.height, 32,
                                                        p.width * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    return ok;
}

// The fixed sizes make the layout predictable: a game is 140 wide with a margin of 4 on each side,
// 148 in all, so four fit in the 600 pixel view. The constructor's `places` depend on these
// numbers.
std::string page() {
    std::string html = R"(<html><head><title>More games</title><style>
body { margin: 0; background: #f3f3f3; font-family: sans-serif; }
h1 { font-size: 24px; margin: 12px; color: #203040; }
.game { display: inline-block; width: 140px; height: 150px; margin: 4px; background: #ffffff; text-align: center; }
.game img { display: block; margin: 6px auto 4px auto; }
.game a { color: #2050a0; font-size: 13px; }
</style></head><body><h1>More games from us</h1>)";
    for (int i = 0; i < kItems; ++i) {
        const std::string n = std::to_string(i);
        // No white space stands between one game's div and the next, since inline blocks would
        // show it as a gap and shift the columns. The picture path matches the files the
        // constructor writes under "bench".
        html += "<div class=\"game\"><img src=\"bench/game" + n + ".png\" width=\"96\" height=\"96\"><a href=\"https://store.example/game" +
                n + "\">Game number " + n + "</a></div>";
    }
    return html + "</body></html>";
}

// Holds both sides of the comparison: the loaded web view, and the same pictures as textures with
// their places. `clock` is declared before `loop`, which is built on it and must go first.
struct Page {
    fs::path dir;
    platform::runtime::ManualClock clock;
    std::unique_ptr<platform::runtime::MainLoop> loop;
    std::unique_ptr<platform::render::Renderer> renderer;
    std::shared_ptr<platform::web::WebView> view;
    std::vector<std::shared_ptr<platform::render::GpuTexture>> pictures;
    std::vector<SDL_FRect> places;

    Page() {
        // The process id keeps benchmarks running at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("qx-webbench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "bench");
        // The folder and the current loop are set before the view exists, so its load finds both
        // in place.
        platform::runtime::FileStorage::setApplicationDirectory(dir.string());
        loop = std::make_unique<platform::runtime::MainLoop>(clock);
        platform::runtime::MainLoop::setCurrent(loop.get());
        renderer = platform::render::Renderer::createHeadless(600, 1024);
        // Picture 5 is in column 1, row 1: x = 4 + 148 + 22 = 174 and y = 52 + 158 + 6 = 216,
        // where 22 is half of 140 - 96. The 50 pictures fill 13 rows, and those from the eighth on
        // (y = 1164) start below the 1024 pixel view.
        for (int i = 0; i < kItems; ++i) {
            const auto p = gamePicture(i);
            writePng(p, dir / "bench" / ("game" + std::to_string(i) + ".png"));
            pictures.push_back(renderer->createTexture(p.width, p.height, p.pixels.data()));
            // Where the page puts them: four games a row of 148 pixels, 158 high, under the heading.
            places.push_back(SDL_FRect{float(4 + (i % 4) * 148 + 22), float(52 + (i / 4) * 158 + 6), 96, 96});
        }
        view = std::make_shared<platform::web::WebView>();
        view->setViewPort(SDL_Rect{0, 0, 600, 1024});
        view->loadString(page());
        // The limit is in real time, because nothing here advances the manual clock. When it runs
        // out the constructor still returns, and the caller has to test `isLoading`.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (view->isLoading() && std::chrono::steady_clock::now() < guard) loop->runPending();
    }
    // The view goes while its loop and renderer still exist, and the textures go before the
    // renderer that made them. The current loop is cleared before it is destroyed, so no dangling
    // pointer is left behind.
    ~Page() {
        view->dispose();
        view.reset();
        pictures.clear();
        renderer.reset();
        platform::runtime::MainLoop::setCurrent(nullptr);
        loop.reset();
        // With an error code the removal does not throw on a file system error, which in a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void pageFrame(bool layOut) {
        renderer->clear({0, 0, 0, 255});
        if (layOut) view->invalidate();
        view->render(*renderer, platform::runtime::Matrix{}, 1.f);
    }
    // Clears just as `pageFrame` does, so the two frames differ only in what is drawn after that.
    void plainFrame() {
        renderer->clear({0, 0, 0, 255});
        for (int i = 0; i < kItems; ++i)
            renderer->copy(*pictures[size_t(i)], SDL_Rect{0, 0, kPicture, kPicture}, places[size_t(i)]);
    }
};

// `layOut`: the page is laid out and drawn again each frame; otherwise the
// frame shows the page as drawn (what a page that does not change costs).
void pageVsPlainPictures(benchmark::State& state, bool layOut) {
    Page p;
    // Fifty games are far taller than the view, so a height of 1024 or less means the page was not
    // laid out in full, even if loading has ended.
    if (p.view->isLoading() || p.view->contentHeight() <= 1024) {
        state.SkipWithError("the page did not load");
        return;
    }
    // One untimed frame of each kind keeps first-use costs out of the sums.
    p.pageFrame(true);
    p.plainFrame();
    using Clock = std::chrono::steady_clock;
    double pageSec = 0, plainSec = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        p.pageFrame(layOut);
        auto t1 = Clock::now();
        // The pause keeps the plain frame out of the benchmark's own time column; the counters
        // come from the separate sums below.
        state.PauseTiming();
        p.plainFrame();
        auto t2 = Clock::now();
        state.ResumeTiming();
        pageSec += std::chrono::duration<double>(t1 - t0).count();
        plainSec += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    // The tests for zero keep a run without frames from dividing by zero.
    state.counters["page_ms"] = frames ? pageSec * 1000 / double(frames) : 0;
    state.counters["plain_ms"] = frames ? plainSec * 1000 / double(frames) : 0;
    state.counters["ratio_to_plain"] = plainSec > 0 ? pageSec / plainSec : 0;
}
void BM_MoreGamesPageLaidOutEachFrameVsPlainPictures(benchmark::State& state) { pageVsPlainPictures(state, true); }
BENCHMARK(BM_MoreGamesPageLaidOutEachFrameVsPlainPictures)->Unit(benchmark::kMillisecond);

void BM_MoreGamesPageAsDrawnVsPlainPictures(benchmark::State& state) { pageVsPlainPictures(state, false); }
BENCHMARK(BM_MoreGamesPageAsDrawnVsPlainPictures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
