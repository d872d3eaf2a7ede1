// Memory of showing one large decoded picture (an overlay's picture, a
// classic-display-list Bitmap) for the first time: the peak above the
// memory in use just before the draw, against the picture's own pixels, in
// the same run. The draw uploads the picture into a texture of the headless
// (software) renderer, whose device side is itself a copy in memory.
//   "ratio_to_pixels": about 1 when the texture keeps the picture's own
//     pixels for a re-upload (only the device copy is new), about 2 when it
//     keeps a copy of them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <SDL.h>

#include "ProcessMemory.h"
#include "platform/codec/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Bitmap.h"

using namespace platform;

namespace {

constexpr int kSide = 4096;

void BM_FirstDrawOfALargePicturePeakVsItsPixels(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    double base = 0, peak = 0, pixels = 0;
    for (auto _ : state) {
        auto renderer = render::Renderer::createHeadless(64, 64);
        if (!renderer) {
            state.SkipWithError("no headless renderer");
            return;
        }
        auto picture = std::make_shared<codec::Picture>();
        picture->width = kSide;
        picture->height = kSide;
        picture->pixels.assign(size_t(kSide) * kSide, 0xFF336699u);
        pixels = double(picture->pixels.size()) * 4;
        auto bitmap = std::make_shared<runtime::Bitmap>(picture);
        picture.reset();
        base = ProcessMemory::statusBytes("VmRSS");
        ProcessMemory::resetPeak();
        bitmap->render(*renderer, runtime::Matrix{}, 1.f);
        peak = ProcessMemory::statusBytes("VmHWM");
    }
    state.counters["pixels_MB"] = pixels / 1e6;
    state.counters["peak_above_base_MB"] = (peak - base) / 1e6;
    state.counters["ratio_to_pixels"] = (peak - base) / pixels;
}
BENCHMARK(BM_FirstDrawOfALargePicturePeakVsItsPixels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
