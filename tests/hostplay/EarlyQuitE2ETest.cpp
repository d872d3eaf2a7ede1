// The application closed at any frame between the tap on a title's picture
// and its title screen, through the qxgamewrapper process and the launcher:
// every run ends with status 0, whatever the title had under way (sounds
// and pictures loading, timers, fades) when its module was unloaded.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AppFolder.h"
#include "ChildProcess.h"
#include "HostSession.h"
#include "TestDriver.h"
#include "qxgamewrapper/PublisherSites.h"
#include "support/services/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

struct Title {
    const char* module;
    int pictureY;      // the centre of its picture on the launcher's selector
    const char* play;  // the title screen's first button
};

void PrintTo(const Title& t, std::ostream* os) { *os << t.module; }

// The splash stands 3 s from its load, then the launcher's pictures fade in.
std::string tapTitle(const Title& t) { return "frames 300\ntap 301 " + std::to_string(t.pictureY) + "\n"; }

class EarlyQuitE2E : public testing::TestWithParam<Title> {
protected:
    void SetUp() override { dir_ = AppFolder::freshCase("earlyquit", GetParam().module); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Frames from the tap until the title screen shows its first button, on
    // the same route in this process; -1 when it never does.
    int framesToTitleScreen() {
        qxgamewrapper::PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
        HostSession session(TestDriver::packaged());
        if (!session.run(tapTitle(GetParam()))) return -1;
        for (int frames = 0; frames < 900; ++frames) {
            if (session.driver().findText(GetParam().play)) return frames;
            if (!session.driver().frames(1)) return -1;
        }
        return -1;
    }

    // Starts the host on its own storage with the script of one early quit.
    pid_t startQuitAfter(int frames, bool quitCommand) {
        const fs::path run = dir_ / ("quit" + std::to_string(frames));
        fs::create_directories(run);
        std::ofstream(run / "script.txt") << tapTitle(GetParam()) << "frames " << frames << "\n"
                                          << (quitCommand ? "quit\n" : "");
        std::string error;
        const pid_t pid = testsupport::startChild(
            host(), {"--headless", "--script", (run / "script.txt").string(), "--storage", (run / "storage").string(),
                     "--documents", (run / "docs").string()},
            run, &error);
        EXPECT_GT(pid, 0) << error;
        return pid;
    }
    static std::string host() { return std::string(QX_APP_DIR) + "/qxgamewrapper"; }

    fs::path dir_;
};

TEST_P(EarlyQuitE2E, QuitAtEveryFrameFromTheTapToTheTitleScreenEndsWithStatusZero) {
    const int reach = framesToTitleScreen();
    ASSERT_GT(reach, 0) << "the title screen comes after the tap";
    constexpr int kAtOnce = 4;
    std::vector<std::string> failures;
    for (int first = 0; first <= reach + 2; first += kAtOnce) {
        std::vector<std::pair<int, pid_t>> runs;
        for (int frames = first; frames < first + kAtOnce && frames <= reach + 2; ++frames)
            // The end of the script and the quit command both close the application.
            runs.emplace_back(frames, startQuitAfter(frames, frames % 2 == 1));
        for (const auto& [frames, pid] : runs) {
            if (pid <= 0) continue;
            const fs::path run = dir_ / ("quit" + std::to_string(frames));
            const testsupport::ChildResult r = testsupport::finishChild(pid, host(), run);
            if (r.status != 0)
                failures.push_back(std::to_string(frames) + " frames after the tap: status " +
                                   std::to_string(r.status) + "\n" + r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0));
        }
    }
    std::string report;
    for (const auto& f : failures) report += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << reach + 3 << " early quits failed:\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Titles, EarlyQuitE2E,
                         testing::Values(Title{"gameselvane", 791, "PLAY!"}, Title{"gameorrick", 166, "PLAY!"},
                                         Title{"gamecaldrin", 478, "PLAY"}),
                         [](const testing::TestParamInfo<Title>& info) { return std::string(info.param.module); });

}  // namespace
