// Runs the real qxrun executable headless, as a player's machine would.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/FileText.h"

#include "platform/runtime/Value.h"

using platform::runtime::Value;
namespace fs = std::filesystem;

namespace {

// The -1 default matches none of the exit statuses the tests expect (0, 2 and 3), so a result that
// was never filled in cannot pass.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// Gives each test a folder of its own, which serves as the child's working directory, its default
// application folder and the place its output files are looked for.
struct Qxrun : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test name
        // keeps the tests of one program apart.
        dir = fs::temp_directory_path() / ("qxrun-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a killed run is cleared first; an old
        // out.png could otherwise pass for a new one.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs qxrun with `args` in `dir`; no shell is involved.
    RunResult run(std::vector<std::string> args) {
        const std::string exe = std::string(QX_APP_DIR) + "/qxrun";
        // An empty application folder: no default title, so the stage is empty.
        bool hasAppDir = false;
        for (auto& a : args) hasAppDir = hasAppDir || a == "--app-dir";
        // The pair goes in front because a test may end its list with an option that lacks its
        // value: appended after "--frames", "--app-dir" would stand where that value belongs.
        // `args` is a copy, so the caller's list stays as it was.
        if (!hasAppDir) args.insert(args.begin(), {"--app-dir", dir.string()});
        const testsupport::ChildResult c = testsupport::runChild(exe, args, dir);
        return RunResult{c.status, c.out, c.err};
    }
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // a later run() starts the child.
    void script(const std::string& text) { std::ofstream(dir / "script.txt") << text; }
    // Both data folders lie under `dir`, so a run leaves the user's own saves alone and TearDown
    // removes what it wrote.
    std::vector<std::string> common() {
        return {"--headless", "--storage", (dir / "storage").string(), "--documents", (dir / "docs").string()};
    }
};

TEST_F(Qxrun, ThreeHeadlessFramesWriteA600By1024Screenshot) {
    auto args = common();
    args.insert(args.end(), {"--frames", "3", "--screenshot", "out.png"});
    RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    SDL_Surface* img = IMG_Load((dir / "out.png").c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, 600);
    EXPECT_EQ(img->h, 1024);
    SDL_FreeSurface(img);
}

TEST_F(Qxrun, AScriptWritesAScreenshotAndADumpThenStops) {
    script(
        "# a short session\n"
        "frames 5\n"
        "tap 300 512\n"
        "drag 100 100 200 300 4\n"
        "key Space\n"
        "text \"Welcome, Ada!\"\n"
        "deactivate\n"
        "activate\n"
        "screenshot shot.png\n"
        "dump \"state dump.json\"\n");
    auto args = common();
    // Half of 600 by 1024 each way, so the image size below shows that the option took effect.
    args.insert(args.end(), {"--window", "300x512", "--script", "script.txt"});
    RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    SDL_Surface* img = IMG_Load((dir / "shot.png").c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, 300);
    EXPECT_EQ(img->h, 512);
    SDL_FreeSurface(img);
    const Value d = Value::parseJson(testsupport::readFileText(dir / "state dump.json"));
    // 13 frames in all: five from "frames 5", two for the tap and six for the drag; the key, text,
    // activation and screenshot lines add none.
    EXPECT_EQ(d.get("frame").toInt(), 5 + 2 + 6);
    EXPECT_EQ(d.get("window").at(0).toInt(), 300);
    EXPECT_EQ(d.get("window").at(1).toInt(), 512);
    EXPECT_TRUE(d.has("engine"));
    EXPECT_TRUE(d.get("engine").isNull()) << "no module, no engine";
    const Value& stage = d.get("stage");
    EXPECT_EQ(stage.get("type").toText(), "Stage");
    // Bounds are listed as x, y, width, height, so 2 and 3 are the size.
    EXPECT_EQ(stage.get("bounds").at(2).toNumber(), 300);
    EXPECT_EQ(stage.get("bounds").at(3).toNumber(), 512);
    EXPECT_EQ(stage.get("children").size(), 0u) << "an empty stage";
}

TEST_F(Qxrun, AFailedScriptLineStopsWithStatus3AndNamesTheLine) {
    script("frames 2\n\nwait-text \"Start Game\" 10\nscreenshot never.png\n");
    auto args = common();
    args.insert(args.end(), {"--script", "script.txt", "--screenshot", "last.png"});
    RunResult r = run(args);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("script.txt:3: wait-text: \"Start Game\" not shown after 10 frames"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "never.png")) << "nothing after the failed line runs";
    EXPECT_TRUE(fs::exists(dir / "last.png")) << "the last frame is still written when stopping";
}

TEST_F(Qxrun, BadCommandLinesExitWithStatus2AndAClearMessage) {
    // `message` is a fragment to be found in the error output, not the whole of it.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--nope"}, "unknown option --nope"},
        {{"--window", "wide"}, "bad value for --window: \"wide\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--headless", "--script", "."}, "--script \".\" is a folder, not a script file"},
        {{"--headless", "--storage", "plain.txt"}, "--storage \"plain.txt\" is a file, not a folder"},
    };
    // Must exist before the loop: the last case needs a real file where a folder is expected. The
    // "." case needs no setup, since it names the working directory itself.
    std::ofstream(dir / "plain.txt") << "not a folder";
    for (const Case& c : cases) {
        RunResult r = run(c.args);
        // EXPECT rather than ASSERT, so one bad case does not hide the ones after it.
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(Qxrun, HelpAndVersionExitCleanly) {
    RunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--screenshot FILE"), std::string::npos) << r.out;
    r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
    // version itself open.
    EXPECT_EQ(r.out.rfind("qxrun ", 0), 0u) << r.out;
}

TEST_F(Qxrun, AQuitInTheScriptEndsTheRunEarly) {
    script("frames 1\nquit\nframes 50\ndump late.json\n");
    auto args = common();
    args.insert(args.end(), {"--script", "script.txt"});
    RunResult r = run(args);
    // Status 0 sets a scripted quit apart from a failed line, which gives 3; the absent dump shows
    // that the lines after it did not run.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "late.json"));
}

TEST_F(Qxrun, AMissingScriptFileIsNamedAsABadOptionValue) {
    auto args = common();
    args.insert(args.end(), {"--script", "absent.txt"});
    RunResult r = run(args);
    EXPECT_EQ(r.status, 2) << "as a folder given as the script";
    EXPECT_NE(r.err.find("absent.txt"), std::string::npos) << r.err;
}

}  // namespace
