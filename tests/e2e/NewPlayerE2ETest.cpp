// A new player, with nothing saved, runs a title headless from its title
// screen: PLAY, a profile named on the keyboard, the arcade, levels 1 to 3
// played to their ends and the result windows. The input script is the
// title's file under scripts/; where it says so, the test taps the scene
// items the find list shows and writes those taps into its own copy of the
// script. Afterwards the save store on disk holds the profile and its
// progress. The same whole script then runs through qxrun.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/FileText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/DumpTree.h"
#include "FindRowPlayer.h"
#include "TestDriver.h"
#include "TitleSession.h"
#include "platform/runtime/Value.h"

namespace {

namespace fs = std::filesystem;
using platform::runtime::Value;

constexpr const char* kPlayMarker = "# find every listed item";
constexpr int kLevels = 3;
constexpr const char* kName = "Tess";

struct Title {
    const char* module;
    const char* script;     // under tests/e2e/scripts
    const char* storeFile;  // under <storage>/stores
    const char* nextLevel;  // the level summary's button
};

// The script's text split at its play markers: one section more than levels.
std::vector<std::string> sectionsOf(const std::string& script) {
    std::vector<std::string> sections(1);
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line == kPlayMarker) sections.emplace_back();
        else sections.back() += line + "\n";
    }
    return sections;
}

struct RunResult {
    int status = -1;
    std::string err;
};

// qxrun with `args`, no shell involved; stderr goes to `errFile`.
RunResult runQxrun(std::vector<std::string> args, const fs::path& errFile) {
    const testsupport::ChildResult c =
        testsupport::runChild(std::string(QX_APP_DIR) + "/qxrun", std::move(args), errFile.parent_path());
    RunResult r;
    r.status = c.status;
    r.err = c.err;
    return r;
}

class NewPlayerE2E : public testing::TestWithParam<Title> {
protected:
    void SetUp() override {
        driver_ = std::make_unique<TestDriver>(TestDriver::packaged());
        session_ = std::make_unique<TitleSession>(*driver_, std::string(QX_APP_DIR) + "/" + GetParam().module + ".so");
        ASSERT_TRUE(session_->ok()) << GetParam().module;
    }
    void TearDown() override {
        session_.reset();
        driver_.reset();
        std::error_code ec;
        if (!qxrunDir_.empty()) fs::remove_all(qxrunDir_, ec);
    }

    // Runs script lines and keeps them for the whole script.
    bool run(const std::string& lines) {
        full_ += lines;
        return driver_->runScript(lines);
    }

    // The generated lines of the script: the level's find list played to its end.
    void playLevel(int level) {
        FindRowPlayer player(*driver_, [this](const std::string& lines) { return run(lines); });
        const int taps = player.playList();
        ASSERT_GE(taps, 0) << "level " << level << ": " << player.error();
        taps_ += taps;
    }

    // The save store as written to disk under `storage`.
    Value storeOnDisk(const fs::path& storage) {
        const fs::path file = storage / "stores" / GetParam().storeFile;
        EXPECT_TRUE(fs::exists(file)) << file;
        return Value::parseJson(testsupport::readFileText(file));
    }

    // What the new player's run leaves in the store: one profile, slot 1,
    // the last player, levels 1 to 3 behind it and the score it made.
    static void checkStore(const Value& store, int64_t score) {
        ASSERT_TRUE(store.isObject());
        EXPECT_EQ(store.get("lastPlayer").toInt(), 1);
        ASSERT_EQ(store.get("playerName").size(), 5u);
        EXPECT_EQ(store.get("playerName").at(0).toText(), kName);
        for (size_t slot = 0; slot < 5; ++slot) {
            EXPECT_EQ(store.get("usedSlot").at(slot).toBool(), slot == 0) << "slot " << slot;
            if (slot > 0) {
                EXPECT_EQ(store.get("playerName").at(slot).toText(), "") << "slot " << slot;
            }
        }
        EXPECT_TRUE(store.get("startedArcade").at(0).toBool());
        EXPECT_EQ(store.get("currentLevelArcade").at(0).toInt(), kLevels + 1);
        EXPECT_GT(store.get("scoreArcade").at(0).toInt(), 0);
        EXPECT_EQ(store.get("scoreArcade").at(0).toInt(), score);
    }

    // The score the level summary showed last ("...\n1,234").
    static int64_t scoreOf(const std::string& line) {
        std::string digits;
        for (char c : line.substr(line.find('\n') == std::string::npos ? 0 : line.find('\n')))
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        return digits.empty() ? -1 : std::stoll(digits);
    }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<TitleSession> session_;
    std::string full_;
    int taps_ = 0;
    fs::path qxrunDir_;
};

TEST_P(NewPlayerE2E, CreatesAProfileAndPlaysTheFirstThreeArcadeLevels) {
    const fs::path scriptFile = fs::path(QX_SOURCE_DIR) / "tests" / "e2e" / "scripts" / GetParam().script;
    const std::vector<std::string> sections = sectionsOf(testsupport::readFileText(scriptFile));
    ASSERT_EQ(sections.size(), size_t(kLevels + 1)) << scriptFile << ": one play marker a level";
    EXPECT_FALSE(fs::exists(fs::path(driver_->storageDir()) / "stores" / GetParam().storeFile)) << "nothing saved yet";

    int64_t summaryScore = -1;
    for (int level = 1; level <= kLevels; ++level) {
        ASSERT_TRUE(run(sections[size_t(level - 1)])) << driver_->lastError();
        playLevel(level);
        if (HasFatalFailure()) return;
        // The level's summary shows the score the store must hold.
        ASSERT_TRUE(run("wait-text \"" + std::string(GetParam().nextLevel) + "\" 600\n"))
            << "level " << level << ": " << driver_->lastError();
        if (auto line = driver_->findNode("arcadeScoreText")) summaryScore = scoreOf(line->get("text").toText());
    }
    ASSERT_TRUE(run(sections.back())) << driver_->lastError();
    // Back on the title screen, with no level left running.
    const auto background = driver_->findNode("titleBackground");
    ASSERT_TRUE(background.has_value()) << "the title screen did not come back";
    EXPECT_TRUE(background->get("visible").toBool());
    const auto zoom = driver_->findNode("zoomContainer");
    EXPECT_FALSE(zoom && zoom->get("visible").toBool()) << "the level's scene is still on show";
    EXPECT_GE(taps_, 3 * 12) << "at least one tap an item";
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
    ASSERT_GT(summaryScore, 0) << "the level summary showed no score";

    const Value store = storeOnDisk(driver_->storageDir());
    checkStore(store, summaryScore);

    // The same whole script from the command line, on fresh storage.
    qxrunDir_ = fs::temp_directory_path() / ("newplayer-" + std::to_string(::getpid()) + "-" + GetParam().module);
    fs::remove_all(qxrunDir_);
    fs::create_directories(qxrunDir_);
    const fs::path whole = qxrunDir_ / GetParam().script;
    std::ofstream(whole) << full_;
    const RunResult r = runQxrun({GetParam().module, "--headless", "--app-dir", QX_APP_DIR, "--seed", "0",
                                  "--storage", (qxrunDir_ / "storage").string(), "--documents",
                                  (qxrunDir_ / "docs").string(), "--script", whole.string()},
                                 qxrunDir_ / "stderr.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    const Value again = storeOnDisk(qxrunDir_ / "storage");
    checkStore(again, summaryScore);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, NewPlayerE2E,
    testing::Values(Title{"gameselvane", "new_player_selvane.txt", "Selvane_Tovrel.json", "Next Level"},
                    Title{"gameorrick", "new_player_orrick.txt", "Orrick_Tovrels_v1.json", "Next Level"},
                    Title{"gamecaldrin", "new_player_caldrin.txt", "Caldrin_Tovrel.json", "Next Level!"}),
    [](const testing::TestParamInfo<Title>& info) { return std::string(info.param.module); });

}  // namespace
