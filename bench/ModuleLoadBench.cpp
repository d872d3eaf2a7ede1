// Loading a title module through the host's bridge (the module file opened
// into a code domain of its own, the handshake) against loading the same
// file straight with the platform's module loader and putting its document
// on the stage, in the same run: by path ("ratio_to_path", the goal's
// figure: at most 1.5, what the bridge costs over the dynamic loader's own
// work) and from the file's bytes read in one go ("ratio"). Each round the
// title is quit and unloaded again, outside the timed part. Times are the
// main thread's processor time, medians over the rounds (the wall-clock
// medians are reported beside them).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Median.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/ModuleLoader.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/LocalLoader.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/QXGameWrapper.h"

namespace {

using namespace platform::runtime;

constexpr const char* kModule = "gameselvane.so";
constexpr int kSettleFrames = 120;  // the title's first screen loads before it is quit

// Processor time of this thread and wall time, in seconds.
struct Stamp {
    double cpu, wall;
    static Stamp now() {
        timespec c{}, w{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c);
        clock_gettime(CLOCK_MONOTONIC, &w);
        return {double(c.tv_sec) + double(c.tv_nsec) * 1e-9, double(w.tv_sec) + double(w.tv_nsec) * 1e-9};
    }
};

struct Samples {
    std::vector<double> cpu, wall;
    void add(const Stamp& a, const Stamp& b) {
        cpu.push_back(b.cpu - a.cpu);
        wall.push_back(b.wall - a.wall);
    }
};

std::vector<uint8_t> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size_t(std::filesystem::file_size(path)));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

void quitTitle(const std::shared_ptr<Dynamic>& hooks) {
    if (hooks) hooks->call("onGameQuitting", {});
}

void BM_TitleThroughGameWrapperVsModuleLoader(benchmark::State& state) {
    AppOptions o;
    o.headless = true;
    o.appDir = QX_APP_DIR;
    o.storageDir = std::string(QX_APP_DIR) + "/../bench-storage";
    o.documentsDir = o.storageDir + "/documents";
    Application app(o);
    qxgamewrapper::QXGameWrapper host;
    auto context = std::make_shared<qxgamewrapper::AppContext>();
    context->platform = qxgamewrapper::PlatformType::DESKTOP;
    context->skipSplash = true;
    qxgamewrapper::QXGameWrapper::ctx = context;
    qxgamewrapper::QXGameWrapper::originalScreenRect = SDL_Rect{0, 0, 600, 1024};
    bool handshakeDone = false;
    qxgamewrapper::HostDebug::setWriter([&](const std::string& line) {
        if (line == "API created successfully.") handshakeDone = true;
    });
    qxgamewrapper::GameWrapper wrapper(&app.stage(), qxgamewrapper::QXGameWrapper::originalScreenRect, context,
                                       nullptr);
    wrapper.log = [](const std::string&, int) {};

    Samples bridge, bytes, direct;
    for (auto _ : state) {
        handshakeDone = false;
        Stamp t0 = Stamp::now();
        wrapper.loadGame(kModule);
        for (int i = 0; i < 60 && !handshakeDone; ++i) app.runFrame();
        Stamp t1 = Stamp::now();
        if (!handshakeDone) {
            state.SkipWithError("the handshake did not complete");
            break;
        }
        bridge.add(t0, t1);
        for (int i = 0; i < kSettleFrames; ++i) app.runFrame();
        quitTitle(wrapper.gameLoader()->contentLoaderInfo().getDefinition("tamrow.Main"));
        wrapper.shutdownGame();
        app.runFrame();

        for (bool fromBytes : {true, false}) {
            ModuleLoader loader;
            t0 = Stamp::now();
            if (fromBytes) loader.loadBytes(readWhole(std::string(QX_APP_DIR) + "/" + kModule), ModuleLoader::Domain::Own, kModule);
            else loader.load(std::string(QX_APP_DIR) + "/" + kModule);
            for (int i = 0; i < 60 && !loader.loaded(); ++i) app.runFrame();
            if (loader.content()) app.stage().addChild(loader.content());
            t1 = Stamp::now();
            if (!loader.loaded()) {
                state.SkipWithError("the module loader did not load the title");
                return;
            }
            (fromBytes ? bytes : direct).add(t0, t1);
            for (int i = 0; i < kSettleFrames; ++i) app.runFrame();
            quitTitle(loader.getDefinition("tamrow.Main"));
            loader.unloadAndStop();
            app.runFrame();
        }
    }
    qxgamewrapper::HostDebug::setWriter(nullptr);
    qxgamewrapper::QXGameWrapper::ctx.reset();
    LocalStore::closeAll();
    const double b = testsupport::median(bridge.cpu), f = testsupport::median(bytes.cpu), p = testsupport::median(direct.cpu);
    state.counters["bridge_ms"] = b * 1000;
    state.counters["from_bytes_ms"] = f * 1000;
    state.counters["by_path_ms"] = p * 1000;
    state.counters["bridge_wall_ms"] = testsupport::median(bridge.wall) * 1000;
    state.counters["by_path_wall_ms"] = testsupport::median(direct.wall) * 1000;
    state.counters["ratio"] = f > 0 ? b / f : 0;
    state.counters["ratio_to_path"] = p > 0 ? b / p : 0;
}
BENCHMARK(BM_TitleThroughGameWrapperVsModuleLoader)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
