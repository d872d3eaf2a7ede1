// How long a title's process takes to end after its last frame, against
// the same program ending with an empty stage, in the same run. Each run
// is qxrun, headless, with a script that steps frames and then writes a
// dump into a pipe: the dump's end is the last frame's, and the process's
// end is when waiting for it returns.
//   "exit_ms": the title's (the goal: under 10 ms);
//   "empty_stage_exit_ms": the same program with nothing loaded;
//   "ratio": the first over the second.
// The host's exit with its start-up requests in flight: qxgamewrapper,
// headless, ended 120 frames in (its delayed start-up has sent the
// game-data stats and the ad order by then), with this machine's resolver
// and with every name look-up hung (a stand-in resolver preloaded, giving
// up after 5 s as the system's does), against qxrun's empty stage.
//   "host_exit_median_ms", "host_exit_max_ms": over the runs (the goal:
//   under 20 ms every time);
//   "ratio": the host's median over the empty stage's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Median.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seconds from the end of the dump to the end of the process; negative
// when the run failed.
double exitAfterLastFrame(const std::vector<std::string>& args, const fs::path& work, int frames = 30,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const fs::path fifo = work / "last-frame";
    const fs::path script = work / "script.txt";
    fs::remove(fifo);
    if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
    std::ofstream(script) << "frames " << frames << "\ndump " << fifo.string() << "\n";
    std::vector<std::string> argv = args;
    argv.insert(argv.begin() + 1, {"--headless", "--script", script.string(), "--storage", (work / "storage").string()});
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> v;
        for (auto& a : argv) v.push_back(a.data());
        v.push_back(nullptr);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        execv(v[0], v.data());
        _exit(127);
    }
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    bool gotData = false, ended = false;
    Clock::time_point lastFrame;
    int status = 0;
    char buf[65536];
    while (fd >= 0 && !ended) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) gotData = true;
        if (n == 0 && gotData) {
            lastFrame = Clock::now();
            break;
        }
        // A child that ends before it starts its dump has failed.
        if (!gotData) ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (fd >= 0) close(fd);
    if (ended || fd < 0) {
        if (!ended) waitpid(pid, &status, 0);
        return -1;
    }
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - lastFrame).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

using testsupport::median;

// Each iteration ends the measured program once and qxrun's empty stage
// once, in `work`; false, with the benchmark skipped, when a run failed.
bool againstEmptyStage(benchmark::State& state, const fs::path& work, const std::function<double()>& measured,
                       std::vector<double>& runs, std::vector<double>& empty) {
    fs::create_directories(work / "empty");
    const std::string qxrun = std::string(QX_APP_DIR) + "/qxrun";
    for (auto _ : state) {
        const double m = measured();
        const double e = exitAfterLastFrame({qxrun, "--app-dir", (work / "empty").string()}, work);
        if (m < 0 || e < 0) {
            state.SkipWithError("a run did not reach its last frame or did not end with status 0");
            break;
        }
        runs.push_back(m);
        empty.push_back(e);
    }
    fs::remove_all(work);
    return !runs.empty() && runs.size() == empty.size();
}

void BM_ProcessExitAfterLastFrame(benchmark::State& state) {
    const fs::path work = fs::temp_directory_path() / ("qx-exit-bench-" + std::to_string(getpid()));
    const std::string qxrun = std::string(QX_APP_DIR) + "/qxrun";
    std::vector<double> title, empty;
    if (!againstEmptyStage(state, work, [&] { return exitAfterLastFrame({qxrun, "gameselvane"}, work); }, title,
                           empty))
        return;
    state.counters["exit_ms"] = median(title) * 1000;
    state.counters["empty_stage_exit_ms"] = median(empty) * 1000;
    state.counters["ratio"] = median(title) / median(empty);
}
BENCHMARK(BM_ProcessExitAfterLastFrame)->Unit(benchmark::kMillisecond)->Iterations(7);

#ifdef QX_STUCK_RESOLVER
// Argument 0: this machine's resolver; 1: every look-up hung for 5 s.
void BM_HostExitWithRequestsInFlight(benchmark::State& state) {
    const fs::path work = fs::temp_directory_path() / ("qx-host-exit-bench-" + std::to_string(getpid()));
    std::vector<std::pair<std::string, std::string>> env;
    if (state.range(0) == 1) env = {{"LD_PRELOAD", QX_STUCK_RESOLVER}, {"QX_STUCK_RESOLVER_MS", "5000"}};
    const std::string host = std::string(QX_APP_DIR) + "/qxgamewrapper";
    std::vector<double> runs, empty;
    auto measured = [&] {
        fs::remove_all(work / "storage");  // a first start every time
        return exitAfterLastFrame({host}, work, 120, env);
    };
    if (!againstEmptyStage(state, work, measured, runs, empty)) return;
    state.counters["host_exit_median_ms"] = median(runs) * 1000;
    state.counters["host_exit_max_ms"] = *std::max_element(runs.begin(), runs.end()) * 1000;
    state.counters["empty_stage_exit_ms"] = median(empty) * 1000;
    state.counters["ratio"] = median(runs) / median(empty);
}
BENCHMARK(BM_HostExitWithRequestsInFlight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(11);
#endif

}  // namespace

BENCHMARK_MAIN();
