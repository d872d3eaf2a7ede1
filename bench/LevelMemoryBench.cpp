// Peak memory of loading a level's files (standard textures of one title)
// against the decoded pixels the level keeps, in the same run. The peak is
// measured from a reset of the process's high-water mark, above the memory
// in use just before the load (the fixed base). Each figure is taken in a
// fresh process (this program run again), so memory one load frees cannot
// be reused by the other and hide its peak.
//   "ratio_to_kept": the goal's figure (at most 1.2): a level loaded after
//     an earlier load (the title screen's runs before any level), so the
//     loader's threads and their heaps are part of the base;
//   "first_load_ratio_to_kept": the same level as the process's first load.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ProcessMemory.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"

using namespace platform;

namespace {

const std::string kGraphics = std::string(QX_APP_DIR) + "/data_selvane/graphic/sd/";

struct Figures {
    double base = 0, peak = 0, kept = 0;
    bool ok = false;
};

// Runs the queued files to the end on `loop`; false when they did not load.
bool load(gpu2d::AssetManager& assets, runtime::MainLoop& loop) {
    bool done = false, failed = false;
    assets.loadQueue([&](double r) { done = r == 1.0; }, [&](const std::string&) { failed = true; });
    for (int i = 0; i < 20 && !done && !failed; ++i) loop.runPending();
    return done && !failed;
}

Figures measureLevel(bool afterAnotherLoad) {
    Figures f;
    runtime::ManualClock clock;
    runtime::MainLoop loop(clock);
    runtime::MainLoop::setCurrent(&loop);
    if (afterAnotherLoad) {
        // Files that keep no pixels: the loader runs, nothing is left to reuse.
        gpu2d::AssetManager before(0.8f, "mossy_hint");
        for (const char* x : {"HO2_data_A.xml", "HO2_data_B.xml", "HO2_data_C.xml", "HO3_data_A.xml"})
            before.enqueue(kGraphics + x);
        if (!load(before, loop)) return f;
    }
    {
        gpu2d::AssetManager assets(0.8f, "mossy_hint");
        assets.enqueue(kGraphics + "game.ean", kGraphics + "game.xml");
        assets.enqueue(kGraphics + "HO1_A.ean", kGraphics + "HO1_A.xml");
        assets.enqueue(kGraphics + "HO1_AS.ean", kGraphics + "HO1_A.xml");
        assets.enqueue(kGraphics + "HO1_data_A.xml");
        assets.enqueue(kGraphics + "HO1_BG.eag");
        f.base = ProcessMemory::statusBytes("VmRSS");
        ProcessMemory::resetPeak();
        f.ok = load(assets, loop);
        f.peak = ProcessMemory::statusBytes("VmHWM");
        for (const char* atlas : {"game", "HO1_A", "HO1_AS"})
            if (auto a = assets.getTextureAtlas(atlas)) f.kept += double(a->texture()->pixels().size()) * 4;
        if (auto bg = assets.getTexture("HO1_BG")) f.kept += double(bg->pixels().size()) * 4;
    }
    runtime::MainLoop::setCurrent(nullptr);
    return f;
}

constexpr const char* kChildMode = "QX_LEVEL_MEMORY_CHILD";

// measureLevel in a fresh run of this program, which writes the figures
// to the pipe it is given as its standard output.
Figures inChild(bool afterAnotherLoad) {
    int fds[2];
    Figures f;
    if (pipe(fds) != 0) return f;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        setenv(kChildMode, afterAnotherLoad ? "after" : "first", 1);
        execl("/proc/self/exe", "LevelMemoryBench", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &f, sizeof f) != ssize_t(sizeof f)) f = Figures{};
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) f.ok = false;
    }
    close(fds[0]);
    return f;
}

void BM_LevelLoadPeakVsKeptPixels(benchmark::State& state) {
    Figures warm, cold;
    for (auto _ : state) {
        cold = inChild(false);
        warm = inChild(true);
    }
    if (!warm.ok || !cold.ok) {
        state.SkipWithError("the level's files did not load");
        return;
    }
    state.counters["base_MB"] = warm.base / 1e6;
    state.counters["kept_MB"] = warm.kept / 1e6;
    state.counters["peak_above_base_MB"] = (warm.peak - warm.base) / 1e6;
    state.counters["ratio_to_kept"] = (warm.peak - warm.base) / warm.kept;
    state.counters["first_load_base_MB"] = cold.base / 1e6;
    state.counters["first_load_peak_above_base_MB"] = (cold.peak - cold.base) / 1e6;
    state.counters["first_load_ratio_to_kept"] = (cold.peak - cold.base) / cold.kept;
}
BENCHMARK(BM_LevelLoadPeakVsKeptPixels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (const char* mode = std::getenv(kChildMode)) {
        const Figures f = measureLevel(std::string(mode) == "after");
        return write(1, &f, sizeof f) == ssize_t(sizeof f) && f.ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
