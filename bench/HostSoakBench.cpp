// A soak run of the host in multi mode: one qxgamewrapper process runs 50
// cycles of picker -> title (the three in turn, each into a level of its
// arcade game resumed from a saved profile) -> back key -> picker, then the
// picker's quit. At the picker before the first cycle and after each one,
// with its pictures shown, the script writes a dump into a FIFO; the child
// blocks opening it until this program reads, so every figure is taken at
// the same point of the same screen, with the child's main thread still.
// There the high-water mark of the resident set is read and reset
// (/proc/PID/clear_refs), which gives each cycle's own peak as well.
//   "rss_mb_1", "rss_mb_50", "rss_growth_pct": the resident set (VmRSS) at
//     the picker after cycles 1 and 50: memory kept from cycle to cycle
//     shows here, as the process's peak only ever grows;
//   "peak_mb_1", "peak_mb_50", "peak_growth_pct": the process's peak
//     resident set (VmHWM, start-up included) after cycles 1 and 50 (the
//     goal: under 5 %); after cycle 50 it holds the peak of the heaviest
//     title's load, where after cycle 1 only Selvane's has been;
//   "title_peak_growth_pct": like for like, the peak of each title's last
//     cycle against its first cycle's, the largest of the three;
//   "anon_mb_1", "anon_mb_50", "anon_growth_pct": the anonymous part of the
//     resident set (RssAnon: heaps, stacks, pixels), without the mapped
//     files of the modules;
//   "rss_growth_pct_from_3": the resident set after cycle 50 against after
//     cycle 3, when each title has run once.
// Every cycle's figures are written to standard error.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "ChildProcess.h"
#include "FileText.h"
#include "PickerButtons.h"
#include "SavedPlayer.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Value.h"

namespace {

namespace fs = std::filesystem;
using platform::runtime::Value;

constexpr int kCycles = 50;

struct Title {
    const char* name;
    const char* button;     // on the picker
    const char* store;      // the title's save store
    const char* titlePlay;  // the title screen's button
    const char* mode;       // a text of the arcade's page
    const char* modePlay;   // the page's button to the game, or null when the page is the game's window
    const char* gotIt;      // the level's help window's button
};

constexpr Title kTitles[] = {
    {"Selvane", testsupport::kPickerSelvane, "Selvane_Tovrel", "PLAY!", "ARCADE", "PLAY!", "Got it!"},
    {"Orrick", testsupport::kPickerOrrick, "Orrick_Tovrels_v1", "PLAY!", "ARCADE", "PLAY!", "Got it!"},
    {"Caldrin", testsupport::kPickerCaldrin, "Caldrin_Tovrel", "PLAY", "ARCADE MODE", nullptr, "GOT IT!"},
};

// A player with an arcade game under way at level 1: each cycle takes the
// same steps into the same level.
bool seedPlayers(const fs::path& storage) {
    platform::runtime::LocalStore::setStorageRoot(storage.string());
    bool ok = true;
    for (const Title& t : kTitles) {
        ok = SavedPlayer(t.store, "Tess")
                 .set("startedArcade", Value(true))
                 .set("currentLevelArcade", Value(int64_t(1)))
                 .flush() &&
             ok;
    }
    platform::runtime::LocalStore::closeAll();
    return ok;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string cycleScript(const Title& t, const fs::path& fifo) {
    std::string s = std::string("tap ") + t.button + "\n";
    s += "wait-text " + quoted(t.titlePlay) + " 900\nframes 60\ntap-text " + quoted(t.titlePlay) + "\n";
    s += "wait-text " + quoted(t.mode) + "\nframes 30\n";
    if (t.modePlay) s += "tap-text " + quoted(t.modePlay) + "\n";
    // The saved game is resumed; the level shows its help on top at each start.
    s += "wait-text Continue\nframes 30\ntap-text Continue\n";
    s += "wait-text " + quoted(t.gotIt) + " 900\nframes 30\ntap-text " + quoted(t.gotIt) + "\nframes 60\n";
    s += "key Back\nwait-text \"Welcome Player\" 300\nframes 30\n";
    return s + "dump " + fifo.string() + "\n";
}

struct Figures {
    double rss = 0, anon = 0;  // bytes, at the picker
    double peak = 0;           // bytes, since the figures before
};

// A field of /proc/PID/status in bytes ("VmRSS", "VmHWM", "RssAnon").
double statusBytes(const std::string& status, const std::string& field) {
    const size_t at = status.find("\n" + field + ":");
    return at == std::string::npos ? 0 : std::stod(status.substr(at + field.size() + 2)) * 1024.0;
}

// Waits until the child's main thread is blocked opening a FIFO for its
// dump; false when the child ended or took over two minutes.
bool waitForDumpOpen(pid_t pid) {
    const fs::path wchan = "/proc/" + std::to_string(pid) + "/wchan";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    const timespec pause{0, 1000000};
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        if (testsupport::readFileText(wchan) == "wait_for_partner") return true;
        nanosleep(&pause, nullptr);
    }
    return false;
}

// Reads the dump the child writes into `fifo` to its end.
void drain(const fs::path& fifo) {
    const int fd = open(fifo.c_str(), O_RDONLY);
    if (fd < 0) return;
    char buf[65536];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
}

double mb(double bytes) { return bytes / (1024.0 * 1024.0); }
double growthPct(double from, double to) { return from > 0 ? (to - from) / from * 100.0 : 0; }

void BM_HostSoak(benchmark::State& state) {
    const fs::path work = fs::temp_directory_path() / ("qx-soak-bench-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "run");
    std::string error;
    if (!AppFolder::linkMultiMode(work / "app", &error) || !seedPlayers(work / "storage")) {
        state.SkipWithError(error.empty() ? "cannot write the players' save stores" : error.c_str());
        return;
    }
    std::string script = "wait-text \"Welcome Player\" 300\nframes 30\n";
    std::vector<fs::path> fifos;  // the picker before cycle 1, then after each cycle
    for (int i = 0; i <= kCycles; ++i) {
        fifos.push_back(work / ("picker-" + std::to_string(i)));
        if (mkfifo(fifos.back().c_str(), 0600) != 0) {
            state.SkipWithError("cannot make the FIFOs for the dumps");
            return;
        }
        script += i == 0 ? "dump " + fifos.back().string() + "\n" : cycleScript(kTitles[(i - 1) % 3], fifos.back());
    }
    script += std::string("tap ") + testsupport::kPickerQuit + "\nwait-text \"no such text\" 30\n";
    std::ofstream(work / "soak.txt") << script;

    const std::string exe = std::string(QX_APP_DIR) + "/qxgamewrapper";
    std::vector<Figures> figures;  // [0] at start-up, [i] after cycle i
    for (auto _ : state) {
        const pid_t pid = testsupport::startChild(
            exe,
            {"--headless", "--app-dir", (work / "app").string(), "--seed", "0", "--storage",
             (work / "storage").string(), "--documents", (work / "docs").string(), "--script",
             (work / "soak.txt").string()},
            work / "run", &error);
        if (pid < 0) break;
        const std::string proc = "/proc/" + std::to_string(pid);
        double processPeak = 0;
        for (size_t i = 0; i < fifos.size() && waitForDumpOpen(pid); ++i) {
            const std::string text = testsupport::readFileText(proc + "/status");
            figures.push_back({statusBytes(text, "VmRSS"), statusBytes(text, "RssAnon"), statusBytes(text, "VmHWM")});
            std::ofstream(proc + "/clear_refs") << "5";  // the next cycle's peak starts here
            processPeak = std::max(processPeak, figures.back().peak);
            if (i > 0) {
                std::fprintf(stderr, "cycle %2zu %-8s rss %6.1f MB  anon %6.1f MB  cycle peak %6.1f MB  peak %6.1f MB\n",
                             i, kTitles[(i - 1) % 3].name, mb(figures.back().rss), mb(figures.back().anon),
                             mb(figures.back().peak), mb(processPeak));
            }
            drain(fifos[i]);
        }
        const testsupport::ChildResult r = testsupport::finishChild(pid, exe, work / "run");
        if (r.status != 0 || figures.size() != fifos.size()) {
            error = "the soak run stopped after " + std::to_string(figures.size() ? figures.size() - 1 : 0) +
                    " cycles with status " + std::to_string(r.status) + ": " +
                    r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
        }
    }
    if (!error.empty() || figures.size() != fifos.size()) {
        state.SkipWithError(error.empty() ? "the soak run did not start" : error.c_str());
        std::fprintf(stderr, "the run's files are kept in %s\n", work.c_str());
        return;
    }
    fs::remove_all(work);
    // The process's peak after cycle n: start-up's and every cycle's to n.
    auto peakAfter = [&](size_t n) {
        double p = 0;
        for (size_t i = 0; i <= n; ++i) p = std::max(p, figures[i].peak);
        return p;
    };
    double titlePeakGrowth = 0;
    for (size_t t = 0; t < 3; ++t) {
        const size_t firstCycle = t + 1, lastCycle = kCycles - (kCycles - 1 - t) % 3;
        titlePeakGrowth = std::max(titlePeakGrowth, growthPct(figures[firstCycle].peak, figures[lastCycle].peak));
    }
    const Figures& first = figures[1];
    const Figures& last = figures[kCycles];
    state.counters["rss_mb_1"] = mb(first.rss);
    state.counters["rss_mb_50"] = mb(last.rss);
    state.counters["rss_growth_pct"] = growthPct(first.rss, last.rss);
    state.counters["peak_mb_1"] = mb(peakAfter(1));
    state.counters["peak_mb_50"] = mb(peakAfter(kCycles));
    state.counters["peak_growth_pct"] = growthPct(peakAfter(1), peakAfter(kCycles));
    state.counters["title_peak_growth_pct"] = titlePeakGrowth;
    state.counters["anon_mb_1"] = mb(first.anon);
    state.counters["anon_mb_50"] = mb(last.anon);
    state.counters["anon_growth_pct"] = growthPct(first.anon, last.anon);
    state.counters["rss_growth_pct_from_3"] = growthPct(figures[3].rss, last.rss);
}
BENCHMARK(BM_HostSoak)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
