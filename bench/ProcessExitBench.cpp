// How long a title's process takes to end after its last frame, against
// the same program ending with an empty stage, in the same run. Each run
// is qxrun, headless, with a script that steps frames and then writes a
// dump into a pipe: the dump's end is the last frame's, and the process's
// end is when waiting for it returns.
//   "exit_ms": the title's (the goal: under 10 ms);
//   "empty_stage_exit_ms": the same program with nothing loaded;
//   "ratio": the first over the second.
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
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seconds from the end of the dump to the end of the process; negative
// when the run failed.
double exitAfterLastFrame(const std::vector<std::string>& args, const fs::path& work) {
    const fs::path fifo = work / "last-frame";
    const fs::path script = work / "script.txt";
    fs::remove(fifo);
    if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
    std::ofstream(script) << "frames 30\ndump " << fifo.string() << "\n";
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

void BM_ProcessExitAfterLastFrame(benchmark::State& state) {
    const fs::path work = fs::temp_directory_path() / ("qx-exit-bench-" + std::to_string(getpid()));
    fs::create_directories(work / "empty");
    const std::string qxrun = std::string(QX_APP_DIR) + "/qxrun";
    std::vector<double> title, empty;
    for (auto _ : state) {
        const double t = exitAfterLastFrame({qxrun, "gameselvane"}, work);
        const double e = exitAfterLastFrame({qxrun, "--app-dir", (work / "empty").string()}, work);
        if (t < 0 || e < 0) {
            state.SkipWithError("a run did not reach its last frame or did not end with status 0");
            break;
        }
        title.push_back(t);
        empty.push_back(e);
    }
    fs::remove_all(work);
    if (title.empty()) return;
    // Medians: one slow start of the machine's scheduler is not the program's.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["exit_ms"] = median(title) * 1000;
    state.counters["empty_stage_exit_ms"] = median(empty) * 1000;
    state.counters["ratio"] = median(title) / median(empty);
}
BENCHMARK(BM_ProcessExitAfterLastFrame)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
