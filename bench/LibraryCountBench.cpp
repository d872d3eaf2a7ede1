// The shared libraries a run has mapped at the first frame of a title, as
// qxrun starts one: the runtime, the module file, its first frame. Counted
// from /proc/self/maps ("libraries", the figure: only what that frame
// needs); the bench's own library (Google Benchmark) is left out, and the
// list goes to standard error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "platform/runtime/Application.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/ModuleLoader.h"
#include "platform/runtime/Stage.h"

namespace {

using namespace platform::runtime;

// Paths of the shared objects mapped now, but the bench's own.
std::set<std::string> mappedLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> out;
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        const std::string name = path.substr(path.find_last_of('/') + 1);
        if (name.find(".so") == std::string::npos || name.rfind("libbenchmark", 0) == 0) continue;
        out.insert(path);
    }
    return out;
}

void BM_LibrariesAtTheFirstFrame(benchmark::State& state) {
    std::set<std::string> atFirstFrame;
    for (auto _ : state) {
        AppOptions o;
        o.headless = true;
        o.appDir = QX_APP_DIR;
        o.documentsDir = o.storageDir = std::string(QX_APP_DIR) + "/../bench-storage-libraries";
        Application app(o);
        ModuleLoader title;
        title.load(std::string(QX_APP_DIR) + "/gameselvane.so");
        for (int i = 0; i < 10 && !title.loaded(); ++i) app.runFrame();
        if (!title.loaded()) {
            state.SkipWithError("the title did not load");
            return;
        }
        app.stage().addChild(title.content());
        app.runFrame();
        atFirstFrame = mappedLibraries();
        title.unloadAndStop();
        app.runFrame();
        LocalStore::closeAll();
    }
    for (const auto& path : atFirstFrame) std::fprintf(stderr, "  %s\n", path.c_str());
    state.counters["libraries"] = double(atFirstFrame.size());
}
BENCHMARK(BM_LibrariesAtTheFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
