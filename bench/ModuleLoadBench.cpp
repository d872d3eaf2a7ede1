// Loading a title module through the host's bridge (the file fetched as
// bytes, loaded from memory into a code domain of its own, the handshake)
// against loading the same file straight with the platform's module loader
// and putting its document on the stage, in the same run: from the file's
// bytes read in one go ("ratio", the goal's figure: at most 1.2, what the
// bridge adds to the same work), and by path ("ratio_to_path": the loader
// then maps the file instead of reading it whole). Each round the title is
// quit and unloaded again, outside the timed part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

using Clock = std::chrono::steady_clock;
using namespace platform::runtime;

constexpr const char* kModule = "gameselvane.so";
constexpr int kSettleFrames = 120;  // the title's first screen loads before it is quit

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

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

    double bridgeSec = 0, bytesSec = 0, directSec = 0;
    for (auto _ : state) {
        handshakeDone = false;
        auto t0 = Clock::now();
        wrapper.loadGame(kModule);
        for (int i = 0; i < 60 && !handshakeDone; ++i) app.runFrame();
        auto t1 = Clock::now();
        if (!handshakeDone) {
            state.SkipWithError("the handshake did not complete");
            break;
        }
        bridgeSec += seconds(t0, t1);
        for (int i = 0; i < kSettleFrames; ++i) app.runFrame();
        quitTitle(wrapper.gameLoader()->contentLoaderInfo().getDefinition("tamrow.Main"));
        wrapper.shutdownGame();
        app.runFrame();

        for (bool fromBytes : {true, false}) {
            ModuleLoader direct;
            t0 = Clock::now();
            if (fromBytes) direct.loadBytes(readWhole(std::string(QX_APP_DIR) + "/" + kModule), ModuleLoader::Domain::Own, kModule);
            else direct.load(std::string(QX_APP_DIR) + "/" + kModule);
            for (int i = 0; i < 60 && !direct.loaded(); ++i) app.runFrame();
            if (direct.content()) app.stage().addChild(direct.content());
            t1 = Clock::now();
            if (!direct.loaded()) {
                state.SkipWithError("the module loader did not load the title");
                return;
            }
            (fromBytes ? bytesSec : directSec) += seconds(t0, t1);
            for (int i = 0; i < kSettleFrames; ++i) app.runFrame();
            quitTitle(direct.getDefinition("tamrow.Main"));
            direct.unloadAndStop();
            app.runFrame();
        }
    }
    qxgamewrapper::HostDebug::setWriter(nullptr);
    qxgamewrapper::QXGameWrapper::ctx.reset();
    LocalStore::closeAll();
    const double n = double(state.iterations());
    state.counters["bridge_ms"] = bridgeSec * 1000 / n;
    state.counters["from_bytes_ms"] = bytesSec * 1000 / n;
    state.counters["by_path_ms"] = directSec * 1000 / n;
    state.counters["ratio"] = bytesSec > 0 ? bridgeSec / bytesSec : 0;
    state.counters["ratio_to_path"] = directSec > 0 ? bridgeSec / directSec : 0;
}
BENCHMARK(BM_TitleThroughGameWrapperVsModuleLoader)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
