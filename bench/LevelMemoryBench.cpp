// Peak memory of loading a level's files (standard textures of one title)
// against the decoded pixels the level keeps, in the same run. The peak is
// measured from a reset of the process's high-water mark, above the memory
// in use just before the load (the fixed base). "ratio_to_kept" is the goal's
// figure (at most 1.2). One iteration: memory freed by an earlier one
// would be reused from the heap and hide the peak.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/gpu2d/AssetManager.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"

using namespace platform;

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double statusBytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) * 1024.0;
    return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_LevelLoadPeakVsKeptPixels(benchmark::State& state) {
    const std::string graphics = std::string(QX_APP_DIR) + "/data_selvane/graphic/sd/";
    double base = 0, peak = 0, kept = 0;
    for (auto _ : state) {
        runtime::ManualClock clock;
        runtime::MainLoop loop(clock);
        runtime::MainLoop::setCurrent(&loop);
        {
            gpu2d::AssetManager assets(0.8f, "mossy_hint");
            assets.enqueue(graphics + "game.ean", graphics + "game.xml");
            assets.enqueue(graphics + "HO1_A.ean", graphics + "HO1_A.xml");
            assets.enqueue(graphics + "HO1_AS.ean", graphics + "HO1_A.xml");
            assets.enqueue(graphics + "HO1_data_A.xml");
            assets.enqueue(graphics + "HO1_BG.eag");
            bool done = false, failed = false;
            base = statusBytes("VmRSS");
            resetPeak();
            assets.loadQueue([&](double r) { done = r == 1.0; }, [&](const std::string&) { failed = true; });
            for (int i = 0; i < 20 && !done && !failed; ++i) loop.runPending();
            peak = statusBytes("VmHWM");
            if (!done || failed) state.SkipWithError("the level's files did not load");
            kept = 0;
            for (const char* atlas : {"game", "HO1_A", "HO1_AS"})
                if (auto a = assets.getTextureAtlas(atlas)) kept += double(a->texture()->pixels().size()) * 4;
            if (auto bg = assets.getTexture("HO1_BG")) kept += double(bg->pixels().size()) * 4;
        }
        runtime::MainLoop::setCurrent(nullptr);
    }
    state.counters["base_MB"] = base / 1e6;
    state.counters["kept_MB"] = kept / 1e6;
    state.counters["peak_above_base_MB"] = (peak - base) / 1e6;
    state.counters["ratio_to_kept"] = kept > 0 ? (peak - base) / kept : 0;
}
BENCHMARK(BM_LevelLoadPeakVsKeptPixels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
