// A module file cut short (an interrupted copy or update) in the packaged
// application, run through the qxgamewrapper process: the host, the
// launcher and the picker each say the module cannot start, as for any
// other unusable module, and go on; the process ends with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "ChildProcess.h"
#include "PickerButtons.h"

namespace {

namespace fs = std::filesystem;

struct Cut {
    const char* name;
    const char* module;  // the file cut short
    size_t keep;         // its first bytes kept
    bool multi;          // the picker's mode
    const char* script;
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

class TruncatedModuleE2E : public testing::TestWithParam<Cut> {
protected:
    void SetUp() override { dir_ = AppFolder::freshCase("truncated", GetParam().name); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_P(TruncatedModuleE2E, SaysTheModuleCannotStartAndGoesOn) {
    const Cut& c = GetParam();
    const fs::path app = dir_ / "app";
    std::string error;
    if (c.multi)
        ASSERT_TRUE(AppFolder::linkMultiMode(app, &error)) << error;
    else
        AppFolder::linkPackaged(app, "");
    fs::remove(app / c.module);
    {
        std::ifstream in(fs::path(QX_APP_DIR) / c.module, std::ios::binary);
        std::vector<char> head(c.keep);
        ASSERT_TRUE(in.read(head.data(), std::streamsize(head.size()))) << c.module << " is shorter than the cut";
        std::ofstream(app / c.module, std::ios::binary).write(head.data(), std::streamsize(head.size()));
    }
    std::ofstream(dir_ / "script.txt") << c.script;
    const fs::path run = dir_ / "run";
    fs::create_directories(run);
    const testsupport::ChildResult r = testsupport::runChild(
        std::string(QX_APP_DIR) + "/qxgamewrapper",
        {"--headless", "--app-dir", app.string(), "--script", (dir_ / "script.txt").string(), "--storage",
         (dir_ / "storage").string(), "--documents", (dir_ / "docs").string()},
        run);
    EXPECT_EQ(r.status, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
}

// The launcher's selector, then its Selvane picture; the picker's first page.
#define LAUNCHER_TAPS_SELVANE "frames 300\ntap 301 791\n"
#define PICKER_TAPS_SELVANE "wait-text \"Welcome Player\" 300\nframes 30\ntap 300 294\n"

INSTANTIATE_TEST_SUITE_P(
    Modules, TruncatedModuleE2E,
    testing::Values(
        // The launcher shows its message and another title still starts.
        Cut{"TitleFromTheLauncher", "gameselvane.so", 100000, false,
            LAUNCHER_TAPS_SELVANE "wait-text \"The game gameselvane cannot be started.\" 120\n"
                                  "tap 301 166\nwait-text PLAY! 900\n"},
        // The host's message for the title; the back key brings the picker back.
        Cut{"TitleFromThePicker", "gameselvane.so", 100000, true,
            PICKER_TAPS_SELVANE "wait-text \"The game \\\"gameselvane.so\\\" cannot start: it is not a game module.\" 900\n"
                                "key Back\nwait-text \"Welcome Player\" 300\n"},
        // The launcher itself: the host's message, and the host runs on.
        Cut{"Launcher", "game.so", 50000, false,
            "wait-text \"The game \\\"game.so\\\" cannot start: it is not a game module.\" 600\nframes 30\n"}),
    [](const testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

}  // namespace
