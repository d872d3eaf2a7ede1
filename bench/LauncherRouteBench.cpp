// A title started through the host and the launcher against the same title
// started alone under qxrun, in the same run: each process runs headless
// from its start to the title screen's first button, then quits. Reported:
// processor time (user and system, every thread) of each route and their
// ratio ("ratio", the goal's figure: at most 1.2), wall time and frames,
// with the host's splash switched off ("spl" "false" in a copy of the
// application folder's app.xml) so that its 3 s do not count. The host's
// tap on Selvane's picture comes at the first frame the launcher's
// selector is on the stage (found by a run that dumps every frame, before
// the timed runs). The timed runs quit as the button shows; a route's
// frames come from one more, untimed run that dumps the tree there (a dump
// with its ink costs as much as a third of the route). Each figure is the
// median of the timed runs: the machine is shared.
#include <benchmark/benchmark.h>

#include <unistd.h>


#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileText.h"
#include "Median.h"
#include "platform/runtime/Value.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Route {
    double seconds = 0;
    double cpuSeconds = 0;
    long frames = 0;
    long peakKb = 0;
    bool ok = false;
};

// Runs `exe` with `args` in `dir` and times it; with a `dump` path, reads
// the frame count from the dump the script writes there.
Route runProcess(const std::string& exe, const std::vector<std::string>& args, const fs::path& dump,
                 const fs::path& dir) {
    if (!dump.empty()) fs::remove(dump);
    const auto t0 = Clock::now();
    const testsupport::ChildResult child = testsupport::runChild(exe, args, dir);
    Route r;
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.peakKb = child.peakKb;
    r.cpuSeconds = child.cpuSeconds;
    r.ok = child.status == 0 && (dump.empty() || fs::exists(dump));
    if (r.ok && !dump.empty()) r.frames = platform::runtime::Value::parseJson(testsupport::readFileText(dump)).get("frame").toInt();
    return r;
}

// A copy of the application folder whose app.xml skips the splash. Its files
// are hard links (the host reads nothing through a link that leaves its folder).
fs::path appWithoutSplash(const fs::path& work) {
    const fs::path app = work / "app";
    fs::remove_all(app);
    fs::copy(QX_APP_DIR, app, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::remove(app / "app.xml");
    std::string xml = testsupport::readFileText(fs::path(QX_APP_DIR) / "app.xml");
    const std::string close = "</description>";
    const size_t at = xml.find(close);
    if (at != std::string::npos) xml.insert(at, "  <text lang=\"spl\">false</text>\n  ");
    std::ofstream(app / "app.xml") << xml;
    return app;
}

// The first frame at which the host's stage holds the launcher's selector:
// one run that dumps each frame up to `limit`; 0 when it never shows.
long selectorFrame(const fs::path& work, const fs::path& app, const std::vector<std::string>& common, long limit) {
    const fs::path dumps = work / "frames";
    fs::create_directories(dumps);
    {
        std::ofstream script(work / "probe.txt");
        for (long f = 1; f <= limit; ++f) script << "frames 1\ndump " << (dumps / (std::to_string(f) + ".json")).string() << "\n";
        script << "quit\n";
    }
    auto args = common;
    args.insert(args.end(), {"--app-dir", app.string(), "--script", (work / "probe.txt").string()});
    fs::remove_all(work / "storage");
    testsupport::runChild(std::string(QX_APP_DIR) + "/qxgamewrapper", args, work);
    long found = 0;
    for (long f = 1; f <= limit && !found; ++f) {
        const fs::path d = dumps / (std::to_string(f) + ".json");
        if (fs::exists(d) && testsupport::readFileText(d).find("\"name\": \"selector\"") != std::string::npos) found = f;
    }
    fs::remove_all(dumps);
    return found;
}

void BM_TitleThroughHostAndLauncherVsQxrun(benchmark::State& state) {
    // Beside the build's application folder, on its file system.
    const fs::path work = fs::path(QX_APP_DIR).parent_path() / ("launcher-route-" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path app = appWithoutSplash(work);
    const fs::path dump = work / "shown.json";
    const std::vector<std::string> common{"--headless", "--storage", (work / "storage").string(), "--documents",
                                          (work / "docs").string()};
    // The selector shows once the host's delayed start-up (1 s) has loaded the launcher; Selvane is its third picture.
    const long tapFrame = selectorFrame(work, app, common, 240);
    if (!tapFrame) {
        state.SkipWithError("the launcher's selector never showed");
        fs::remove_all(work);
        return;
    }
    const std::string hostRoute = "frames " + std::to_string(tapFrame) + "\ntap 301 791\nwait-text PLAY! 1800\n";
    const std::string directRoute = "wait-text PLAY! 1800\n";
    std::ofstream(work / "host.txt") << hostRoute << "quit\n";
    std::ofstream(work / "direct.txt") << directRoute << "quit\n";
    std::ofstream(work / "host-dump.txt") << hostRoute << "dump " << dump.string() << "\nquit\n";
    std::ofstream(work / "direct-dump.txt") << directRoute << "dump " << dump.string() << "\nquit\n";
    auto args = [&](const fs::path& appDir, const char* script, bool direct) {
        auto a = common;
        if (direct) a.push_back("gameselvane");
        a.insert(a.end(), {"--app-dir", appDir.string(), "--script", (work / script).string()});
        return a;
    };
    const std::string hostExe = std::string(QX_APP_DIR) + "/qxgamewrapper";
    const std::string directExe = std::string(QX_APP_DIR) + "/qxrun";
    // Every run starts from empty storage, as a first start does; a script
    // that does not reach the button ends the process with an error.
    auto run = [&](const std::string& exe, const std::vector<std::string>& a, bool dumps) {
        fs::remove_all(work / "storage");
        return runProcess(exe, a, dumps ? dump : fs::path(), work);
    };
    const Route hostShown = run(hostExe, args(app, "host-dump.txt", false), true);
    const Route directShown = run(directExe, args(QX_APP_DIR, "direct-dump.txt", true), true);
    if (!hostShown.ok || !directShown.ok) {
        state.SkipWithError(hostShown.ok ? "qxrun did not reach PLAY!" : "the host route did not reach PLAY!");
        fs::remove_all(work);
        return;
    }
    std::vector<double> hostSec, directSec, hostCpu, directCpu;
    for (auto _ : state) {
        const Route host = run(hostExe, args(app, "host.txt", false), false);
        const Route direct = run(directExe, args(QX_APP_DIR, "direct.txt", true), false);
        if (!host.ok || !direct.ok) {
            state.SkipWithError(host.ok ? "qxrun did not reach PLAY!" : "the host route did not reach PLAY!");
            break;
        }
        hostSec.push_back(host.seconds);
        directSec.push_back(direct.seconds);
        hostCpu.push_back(host.cpuSeconds);
        directCpu.push_back(direct.cpuSeconds);
    }
    fs::remove_all(work);
    const double hostMs = testsupport::median(hostSec) * 1000, directMs = testsupport::median(directSec) * 1000;
    const double hostCpuMs = testsupport::median(hostCpu) * 1000, directCpuMs = testsupport::median(directCpu) * 1000;
    state.counters["host_ms"] = hostMs;
    state.counters["qxrun_ms"] = directMs;
    state.counters["host_cpu_ms"] = hostCpuMs;
    state.counters["qxrun_cpu_ms"] = directCpuMs;
    state.counters["host_frames"] = double(hostShown.frames);
    state.counters["qxrun_frames"] = double(directShown.frames);
    state.counters["tap_frame"] = double(tapFrame);
    state.counters["wall_ratio"] = directMs > 0 ? hostMs / directMs : 0;
    state.counters["ratio"] = directCpuMs > 0 ? hostCpuMs / directCpuMs : 0;
}

BENCHMARK(BM_TitleThroughHostAndLauncherVsQxrun)->Unit(benchmark::kMillisecond)->Iterations(11);

#ifdef QX_HOST_TEST_APP_DIR
// The host's own start-up: one small module as the module named game (no
// launcher between), from process start to the module shown, against the
// same module alone under qxrun. The host's part is its settings, services,
// the 1 s delayed start-up (manual clock: frames, not wall time) and the
// bridge.
void BM_ModuleThroughHostVsQxrun(benchmark::State& state) {
    const fs::path work = fs::path(QX_APP_DIR).parent_path() / ("host-start-" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path app = appWithoutSplash(work);
    fs::remove(app / "game.so");
    fs::copy_file(fs::path(QX_HOST_TEST_APP_DIR) / "game.so", app / "game.so");
    // Quits as the module shows (a script that never sees it ends with an error).
    std::ofstream(work / "shown.txt") << "wait-text Quit 1800\nquit\n";
    const std::vector<std::string> common{"--headless", "--storage", (work / "storage").string(), "--documents",
                                          (work / "docs").string(), "--script", (work / "shown.txt").string(),
                                          "--app-dir", app.string()};
    double hostSec = 0, directSec = 0, hostCpu = 0, directCpu = 0;
    for (auto _ : state) {
        fs::remove_all(work / "storage");
        const Route host = runProcess(std::string(QX_APP_DIR) + "/qxgamewrapper", common, fs::path(), work);
        fs::remove_all(work / "storage");
        auto args = common;
        args.push_back("game");
        const Route direct = runProcess(std::string(QX_APP_DIR) + "/qxrun", args, fs::path(), work);
        if (!host.ok || !direct.ok) {
            state.SkipWithError(host.ok ? "qxrun did not show the module" : "the host did not show the module");
            break;
        }
        hostSec += host.seconds;
        directSec += direct.seconds;
        hostCpu += host.cpuSeconds;
        directCpu += direct.cpuSeconds;
    }
    fs::remove_all(work);
    const double n = double(state.iterations());
    state.counters["host_ms"] = hostSec * 1000 / n;
    state.counters["qxrun_ms"] = directSec * 1000 / n;
    state.counters["host_cpu_ms"] = hostCpu * 1000 / n;
    state.counters["qxrun_cpu_ms"] = directCpu * 1000 / n;
    state.counters["wall_ratio"] = directSec > 0 ? hostSec / directSec : 0;
    state.counters["ratio"] = directCpu > 0 ? hostCpu / directCpu : 0;
}
BENCHMARK(BM_ModuleThroughHostVsQxrun)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif

}  // namespace

BENCHMARK_MAIN();
