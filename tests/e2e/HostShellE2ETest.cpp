// Runs the real qxgamewrapper executable headless with a test-only module
// named game: start-up, splash, handshake, pause and resume, the back key
// and the module's quit.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/exitprobe/StuckResolverEnv.h"

namespace fs = std::filesystem;

namespace {

// The lines of `text` that contain `part`, in order.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // Reading by lines drops the line ends, so callers can compare what follows a prefix exactly.
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

// Where `part` first occurs in `text`; npos when it does not.
size_t at(const std::string& text, const std::string& part) { return text.find(part); }

// Gives each test a folder of its own holding the app folder, the script, the storage and the
// documents. A test writes its settings with appXml, and a script if it needs one, and only then
// calls run, because the host reads them from disk.
class HostShell : public ::testing::Test {
protected:
    fs::path dir, appDir;

    void SetUp() override {
        // The process id and the test name keep tests that run side by side apart. A parameterised
        // test's name holds a slash, which makes this a nested path, so the folders are made with
        // create_directories.
        dir = fs::temp_directory_path() / ("qxhost-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        appDir = dir / "app";
        fs::create_directories(appDir);
        // The test module takes the name game.so in the app folder, while the files linked below
        // come from the real app. No app.xml is put here: each test supplies it, or leaves it out
        // on purpose.
        fs::create_symlink(fs::path(QX_HOST_TEST_APP_DIR) / "game.so", appDir / "game.so");
        for (const char* f : {"qxSplashAnim.dat", "fonts", "directLinks.xml"})
            fs::create_symlink(fs::path(QX_APP_DIR) / f, appDir / f);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the given text elements into the description of an otherwise fixed settings file. The
    // stream is a temporary, so the file is closed and complete when the call returns.
    void appXml(const std::string& texts) {
        std::ofstream(appDir / "app.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                             "<application xmlns=\"http://ns.tallowick.com/application/1.0\">\n"
                                             "  <id>tests.hostshell</id>\n  <versionNumber>1.0.0</versionNumber>\n"
                                             "  <description>\n"
                                          << texts << "  </description>\n</application>\n";
    }
    void script(const std::string& text) { std::ofstream(dir / "script.txt") << text; }

    testsupport::ChildResult run(std::vector<std::string> args) {
        // The folder options go in front of the test's own arguments, so storage and documents
        // stay under the folder that TearDown removes.
        args.insert(args.begin(), {"--app-dir", appDir.string(), "--storage", (dir / "storage").string(),
                                   "--documents", (dir / "docs").string()});
        return testsupport::runChild(std::string(QX_APP_DIR) + "/qxgamewrapper", args, dir);
    }
};

TEST_F(HostShell, StartsThroughSplashAndHandshakePausesResumesAndQuitsWithStatusZero) {
    appXml("    <text lang=\"ctx\">desktop</text>\n    <text lang=\"dso\">skip</text>\n"
           "    <text lang=\"dbg\">logcat</text>\n");
    // Each wait holds the script until the module shows its answer to the step before, so pause,
    // resume and back are handled one at a time and the order of the events checked below is
    // fixed.
    script("wait-text Loading... 5\n"
           "wait-text ready 400\n"
           "deactivate\nframes 2\nactivate\n"
           "wait-text resumed 30\n"
           "key Back\nwait-text back 5\n"
           "tap-text Quit\nframes 5\n");
    const testsupport::ChildResult r = run({"--headless", "--script", (dir / "script.txt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& log = r.err;
    // The four lines the device log always gets, in order, and no device id
    // since the device store is skipped.
    const size_t immediate = at(log, "QXGameWrapper: immediateStartup()");
    const size_t delayed = at(log, "QXGameWrapper: delayedStartup");
    const size_t full = at(log, "QXGameWrapper: Fully Initialized.");
    // The presence checks have to come before the order checks: npos is the largest size_t, so a
    // missing later line would pass as coming last.
    ASSERT_NE(immediate, std::string::npos) << log;
    ASSERT_NE(delayed, std::string::npos) << log;
    ASSERT_NE(full, std::string::npos) << log;
    EXPECT_LT(immediate, delayed);
    EXPECT_LT(delayed, full);
    EXPECT_TRUE(linesWith(log, "oudi:").empty()) << log;
    EXPECT_NE(at(log, "QXGameWrapper: Single."), std::string::npos) << log;
    // What the module heard, in order; the quit message before the process ended.
    const std::vector<std::string> heard = linesWith(log, "module: ");
    std::vector<std::string> events;
    // Skips the 8 characters of the marker and whatever stands before it, so a line ending in
    // "module: ready" gives "ready".
    for (const auto& line : heard) events.push_back(line.substr(line.find("module: ") + 8));
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "paused", "resumed", "back", "quit requested", "quitting"}))
        << log;
}

#ifdef QX_STUCK_RESOLVER
// The host's end does not wait for its start-up requests: their name
// look-ups hang for good in a stand-in resolver preloaded into it.
TEST_F(HostShell, EndsWhileItsStartUpRequestsHangInTheNameLookUp) {
    appXml("    <text lang=\"ctx\">desktop</text>\n    <text lang=\"dso\">skip</text>\n");
    const std::vector<std::string> env = testsupport::stuckResolverEnv(QX_STUCK_RESOLVER);
    // The child is started directly and not through run, since this test needs the resolver's
    // environment and a limit on how long it waits for the end.
    const std::string exe = std::string(QX_APP_DIR) + "/qxgamewrapper";
    std::string error;
    // Past the delayed start-up (1000 ms), which sends the first stats.
    const pid_t pid = testsupport::startChild(
        exe, {"--app-dir", appDir.string(), "--storage", (dir / "storage").string(), "--headless", "--frames", "150"},
        dir, &error, env);
    // Stops here if the start failed, as there would be no child to wait for.
    ASSERT_GT(pid, 0) << error;
    bool hung = false;
    const testsupport::ChildResult r = testsupport::finishChildWithin(pid, exe, dir, 60, &hung);
    EXPECT_FALSE(hung) << "the host's exit waited on the network";
    EXPECT_EQ(r.status, 0) << r.err;
    // Confirms the test's premise: without a look-up caught in the resolver, a prompt exit would
    // prove nothing.
    EXPECT_NE(r.err.find("stuck resolver: "), std::string::npos) << "no request was in flight: " << r.err;
}
#endif

// The width and height of a PNG file, from its header.
std::pair<int, int> pngSize(const fs::path& p) {
    const std::string bytes = testsupport::readFileText(p);
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // so width and height sit at bytes 16 and 20. A shorter file gives 0 by 0, which matches none
    // of the window cases.
    if (bytes.size() < 24) return {0, 0};
    auto be = [&](size_t at) {
        // Joins four bytes, highest first: 00 00 01 2c is 256 + 44 = 300. The unsigned casts keep
        // a byte of 0x80 or more from turning negative and spilling ones into the higher bits.
        return int((unsigned char)bytes[at]) << 24 | int((unsigned char)bytes[at + 1]) << 16 |
               int((unsigned char)bytes[at + 2]) << 8 | int((unsigned char)bytes[at + 3]);
    };
    return {be(16), be(20)};
}

struct WindowCase {
    const char* name;
    const char* texts;
    const char* window;  // --window, or "" for none
    int width, height;
};

class HostWindow : public HostShell, public ::testing::WithParamInterface<WindowCase> {};

// The window size is judged from the screenshot, so it is the size really drawn and not merely the
// one read from the settings.
TEST_P(HostWindow, TakesWidAndHeiOnlyInTheDesktopContext) {
    appXml(GetParam().texts);
    std::vector<std::string> args{"--headless", "--frames", "2", "--screenshot", (dir / "shot.png").string()};
    // An empty string means the option is left out altogether, not passed with an empty value.
    if (GetParam().window[0]) args.insert(args.end(), {"--window", GetParam().window});
    const testsupport::ChildResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pngSize(dir / "shot.png"), (std::pair<int, int>{GetParam().width, GetParam().height}));
}

// The size falls back to 600 by 1024 as a pair: with "wide" as the width, the valid height of 512
// is dropped as well. In the last case the command line's 400x500 beats the settings' 300 by 512.
INSTANTIATE_TEST_SUITE_P(
    Settings, HostWindow,
    ::testing::Values(
        WindowCase{"Desktop", "<text lang=\"ctx\">desktop</text><text lang=\"wid\">300</text><text lang=\"hei\">512</text>",
                   "", 300, 512},
        WindowCase{"OtherContext", "<text lang=\"ctx\">amazon</text><text lang=\"wid\">300</text><text lang=\"hei\">512</text>",
                   "", 600, 1024},
        WindowCase{"NotANumber", "<text lang=\"ctx\">desktop</text><text lang=\"wid\">wide</text><text lang=\"hei\">512</text>",
                   "", 600, 1024},
        WindowCase{"WindowOptionWins", "<text lang=\"ctx\">desktop</text><text lang=\"wid\">300</text><text lang=\"hei\">512</text>",
                   "400x500", 400, 500}),
    [](const auto& i) { return std::string(i.param.name); });

// Calls no appXml, so the app folder has everything but its settings. Status 1 stands for a failed
// start, apart from the 2 given for bad arguments.
TEST_F(HostShell, WithoutItsSettingsTheHostNamesTheMissingFileAndFails) {
    const testsupport::ChildResult r = run({"--headless", "--frames", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("app.xml"), std::string::npos) << r.err;
}

TEST_F(HostShell, AFolderInPlaceOfItsSettingsIsReportedAsAFolder) {
    std::filesystem::create_directory(appDir / "app.xml");
    const testsupport::ChildResult r = run({"--headless", "--frames", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("app.xml: it is a folder, not a file"), std::string::npos) << r.err;
    // A folder must not be mistaken for a settings file with bad contents.
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
}

TEST_F(HostShell, TakesTheRunOptionsOfQxrun) {
    // Settings without any texts are enough here, and with them in place a failure comes from the
    // arguments and not from a missing file.
    appXml("");
    EXPECT_EQ(run({"--bogus"}).status, 2);
    EXPECT_EQ(run({"somemodule"}).status, 2);
    const testsupport::ChildResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    const testsupport::ChildResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the program's name.
    EXPECT_EQ(version.out.rfind("qxgamewrapper ", 0), 0u) << version.out;
}

}  // namespace
