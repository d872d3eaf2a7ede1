// The whole application as a player meets it: the host shows its splash and
// the launcher's selector; a tap on a title's picture starts that title; a
// new profile plays arcade level 1 to its end, with a deactivation and an
// activation of the application while the level runs; the title's exit
// window ends the application with status 0. The run happens first in this
// process, where the test finds the scene items to tap and writes the taps
// into its copy of the script, then as the qxgamewrapper process with that
// script on fresh storage; a second process run finds the profile again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "ChildProcess.h"
#include "FileText.h"
#include "FindRowPlayer.h"
#include "HostSession.h"
#include "TestDriver.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Value.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/TestHarness.h"
#include "support/services/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using platform::runtime::Value;
using qxgamewrapper::QXGameWrapper;
using testsupport::readFileText;

constexpr const char* kPlayMarker = "# find every listed item";

struct Title {
    const char* module;
    int pictureY;           // the centre of its picture on the selector, in window pixels
    const char* newPlayer;  // the title's new-player script under tests/e2e/scripts
    const char* storeFile;
    const char* paused;     // the pause window's heading
    const char* nextLevel;  // the level summary's button
    const char* gotIt;      // the level help's button
    const char* play;       // the title screen's first button
    const char* openExit;   // the script line that opens the exit window
};

void PrintTo(const Title& t, std::ostream* os) { *os << t.module; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// qxgamewrapper with `args`, run in its own folder `dir` (made here).
testsupport::ChildResult runHost(const std::vector<std::string>& args, const fs::path& dir) {
    fs::create_directories(dir);
    return testsupport::runChild(std::string(QX_APP_DIR) + "/qxgamewrapper", args, dir);
}

class HostPlayE2E : public testing::TestWithParam<Title> {
protected:
    void SetUp() override {
        dir_ = AppFolder::freshCase("hostplay", GetParam().module);
        // The host's stats need no reply: they go to a refused local port.
        qxgamewrapper::PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
        session_ = std::make_unique<HostSession>(TestDriver::packaged());
        driver_ = &session_->driver();
        ASSERT_TRUE(session_->host().settingsError().empty()) << session_->host().settingsError();
    }
    void TearDown() override {
        driver_ = nullptr;
        session_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs script lines and keeps them for the whole script.
    bool run(const std::string& lines) {
        full_ += lines;
        return driver_->runScript(lines);
    }

    FindRowPlayer player() {
        return FindRowPlayer(*driver_, [this](const std::string& lines) { return run(lines); });
    }

    Value storeOnDisk(const fs::path& storage) {
        const fs::path file = storage / "stores" / GetParam().storeFile;
        EXPECT_TRUE(fs::exists(file)) << file;
        return Value::parseJson(readFileText(file));
    }

    // One profile, the last player, level 1 behind it.
    static void checkStore(const Value& store) {
        ASSERT_TRUE(store.isObject());
        EXPECT_EQ(store.get("lastPlayer").toInt(), 1);
        EXPECT_EQ(store.get("playerName").at(0).toText(), "Tess");
        EXPECT_TRUE(store.get("usedSlot").at(0).toBool());
        EXPECT_TRUE(store.get("startedArcade").at(0).toBool());
        EXPECT_GE(store.get("currentLevelArcade").at(0).toInt(), 2);
        EXPECT_GT(store.get("scoreArcade").at(0).toInt(), 0);
    }

    std::string selectTitle() const {
        // The splash stands 3 s from its load, then the launcher's pictures fade in.
        return "frames 300\ntap 301 " + std::to_string(GetParam().pictureY) + "\n";
    }
    std::string titleScreen() const { return std::string("wait-text ") + GetParam().play + " 900\nframes 60\n"; }
    std::string quitFromTitleScreen() const {
        return titleScreen() + GetParam().openExit + "\nframes 30\ntap-text Yes\nframes 30\n";
    }
    // The desktop's test message, where the title asked for an advert, closed.
    bool closeTestMessage() { return run(session_->closeTestMessageLines()); }

    fs::path dir_;
    std::unique_ptr<HostSession> session_;
    TestDriver* driver_ = nullptr;
    std::string full_;
};

TEST_P(HostPlayE2E, ANewPlayerWinsTheFirstLevelAndFindsItAgainNextRun) {
    const Title& t = GetParam();
    const std::string newPlayer = readFileText(fs::path(QX_SOURCE_DIR) / "tests" / "e2e" / "scripts" / t.newPlayer);
    // Up to the first line that is the play marker (the header names it too).
    const size_t marker = newPlayer.find("\n" + std::string(kPlayMarker) + "\n");
    ASSERT_NE(marker, std::string::npos) << t.newPlayer;

    // The selector, then the title's first level as a new player.
    ASSERT_TRUE(run(selectTitle())) << driver_->lastError();
    ASSERT_TRUE(run(newPlayer.substr(0, marker + 1))) << driver_->lastError();
    FindRowPlayer level(player());
    ASSERT_TRUE(level.waitForList()) << level.error();
    // The desktop takes the window away and gives it back: the level pauses and resumes.
    // The level is saved and stopped; back, it waits in its pause window.
    ASSERT_TRUE(run("frames 30\ndeactivate\nframes 10\nactivate\nframes 30\nwait-text " + quoted(t.paused) +
                    " 60\ntap-text Resume\nframes 30\n"))
        << driver_->lastError();
    ASSERT_GT(level.playList(), 0) << level.error();
    ASSERT_TRUE(run("wait-text " + quoted(t.nextLevel) + " 600\nframes 30\n")) << driver_->lastError();
    ASSERT_TRUE(closeTestMessage()) << driver_->lastError();
    ASSERT_TRUE(run("tap-text " + quoted(t.nextLevel) + "\n")) << driver_->lastError();
    // Level 2 opens; from its pause window back to the title screen, and out.
    ASSERT_TRUE(run("wait-text " + quoted(t.gotIt) + " 900\nframes 30\n")) << driver_->lastError();
    ASSERT_TRUE(closeTestMessage()) << driver_->lastError();
    ASSERT_TRUE(run("tap-text " + quoted(t.gotIt) +
                    "\nframes 30\ndeactivate\nframes 10\nactivate\nframes 30\ntap-text \"Main Menu\"\n"))
        << driver_->lastError();
    ASSERT_TRUE(run(titleScreen())) << driver_->lastError();
    ASSERT_TRUE(closeTestMessage()) << driver_->lastError();
    const std::string quit = std::string(t.openExit) + "\nframes 30\ntap-text Yes\nframes 30\n";
    full_ += quit;
    // The developer log of the desktop's test console, read before the quit drops it.
    const qxgamewrapper::TestHarness* console =
        QXGameWrapper::appController ? QXGameWrapper::appController->harness() : nullptr;
    ASSERT_NE(console, nullptr) << "the desktop context has its test console";
    const std::string beforeQuit = console->text();
    driver_->runScript(quit);
    EXPECT_TRUE(driver_->app().quitting()) << "the exit window's Yes ends the application";
    EXPECT_EQ(driver_->app().exitStatus(), 0);
    checkStore(storeOnDisk(driver_->storageDir()));
    // The title's host calls reached the host's dispatch, in the order they were made.
    const std::string log = QXGameWrapper::appController ? QXGameWrapper::appController->harness()->text() : beforeQuit;
    size_t at = 0;
    for (const char* line : {"Game state is:main_menu", "Game state is:level_end", "Game state is:main_menu",
                             "Game Quit."}) {
        const size_t next = log.find(line, at);
        ASSERT_NE(next, std::string::npos) << "\"" << line << "\" after offset " << at << " of the host's log:\n" << log;
        at = next + 1;
    }

    // The same whole script through the host process, on fresh storage.
    const fs::path script = dir_ / "play.txt";
    std::ofstream(script) << full_;
    const std::vector<std::string> common{"--headless", "--app-dir", QX_APP_DIR, "--seed", "0", "--storage",
                                          (dir_ / "storage").string(), "--documents", (dir_ / "docs").string()};
    auto args = common;
    args.insert(args.end(), {"--script", script.string()});
    const testsupport::ChildResult first = runHost(args, dir_ / "first");
    ASSERT_EQ(first.status, 0) << first.err;
    checkStore(storeOnDisk(dir_ / "storage"));
    std::printf("[ peak ] %s through the host: %ld MB after level 1\n", t.module, first.peakKb / 1024);

    // A second run finds the profile: its welcome line shows at once.
    const fs::path again = dir_ / "again.txt";
    std::ofstream(again) << selectTitle() << "wait-text \"Welcome, Tess!\" 900\n" << quitFromTitleScreen();
    args = common;
    args.insert(args.end(), {"--script", again.string()});
    const testsupport::ChildResult second = runHost(args, dir_ / "second");
    ASSERT_EQ(second.status, 0) << second.err;
    checkStore(storeOnDisk(dir_ / "storage"));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, HostPlayE2E,
    testing::Values(Title{"gameorrick", 166, "new_player_orrick.txt", "Orrick_Tovrels_v1.json", "PAUSED", "Next Level",
                          "Got it!", "PLAY!", "tap 60 970"},
                    Title{"gamecaldrin", 478, "new_player_caldrin.txt", "Caldrin_Tovrel.json", "GAME PAUSED",
                          "Next Level!", "GOT IT!", "PLAY", "tap-text QUIT"},
                    Title{"gameselvane", 791, "new_player_selvane.txt", "Selvane_Tovrel.json", "PAUSED", "Next Level",
                          "Got it!", "PLAY!", "tap 60 970"}),
    [](const testing::TestParamInfo<Title>& info) { return std::string(info.param.module); });

}  // namespace
