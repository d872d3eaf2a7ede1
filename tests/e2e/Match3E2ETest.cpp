// A title module, run headless from a saved arcade game whose next level is
// a match-3 level: the player continues it, swipes, pauses and leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestDriver.h"
#include "TitleSession.h"

namespace {

using platform::runtime::Value;

struct TitleCase {
    const char* module;
    const char* store;
    float columnX0, columnDX, rowY0, rowDY;
    float pauseX, pauseY;  // centre of the pause button
};

// The titles whose window buttons are found by their texts.
const TitleCase kTitles[] = {
    {"gameselvane", "Selvane_Tovrel", 56, 70, 200, 68.5f, 45, 887},
    {"gameorrick", "Orrick_Tovrels_v1", 56, 70, 212, 66.5f, 35, 895},
};

// Five slots of one value, the first holding `first`.
std::string slots(const std::string& first, const std::string& rest) {
    return "[" + first + "," + rest + "," + rest + "," + rest + "," + rest + "]";
}

// A board with no line whose only planned move is the kind-1 tile at (3, 0)
// moving left, which makes a line of three in row 0.
std::string savedBoard() {
    std::string out = "[";
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            int kind = 1 + (3 * c + 5 * r) % 8;
            if (r == 0 && (c == 0 || c == 1 || c == 3)) kind = 1;
            if (c || r) out += ',';
            out += std::to_string(kind);
        }
    return out + "]";
}

class Match3E2E : public testing::TestWithParam<TitleCase> {
protected:
    // The profile "Ann" in slot 0 with arcade level 4 reached; with `level`
    // also a match-3 level in progress.
    void writeStore(bool level) {
        std::string s = "{";
        s += "\"usedSlot\":" + slots("true", "false");
        s += ",\"playerName\":" + slots("\"Ann\"", "\"\"");
        s += ",\"startedArcade\":" + slots("true", "false");
        s += ",\"currentLevelArcade\":" + slots("4", "0");
        s += ",\"scoreArcade\":" + slots("1000", "0");
        s += ",\"initScore\":" + slots("1000", "0");
        s += ",\"match3Level\":" + slots("0", "0");
        if (level) {
            s += ",\"startedMatch3\":" + slots("true", "false");
            s += ",\"tileTypeMatch3\":" + slots(savedBoard(), "[]");
            s += ",\"targetTypeMatch3\":" + slots("[1,5,6]", "[]");
            s += ",\"targetTotalMatch3\":" + slots("[20,20,20]", "[]");
            s += ",\"targetCurrentMatch3\":" + slots("[0,0,0]", "[]");
            s += ",\"targetFulfilled\":" + slots("[false,false,false]", "[]");
            s += ",\"availableTypeMatch3\":" + slots("[1,3,5,6,7,8]", "[]");
            s += ",\"targetTotalItemMatch3\":" + slots("60", "0");
            s += ",\"targetMaxChanceMatch3\":" + slots("0", "0");
            s += ",\"targetMinTargetMatch3\":" + slots("1", "0");
            s += ",\"totalMoveLeftMatch3\":" + slots("20", "0");
        }
        s += ",\"lastPlayer\":1}";
        const std::string dir = driver_->storageDir() + "/stores";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/" + GetParam().store + ".json") << s;
    }

    void start() {
        session_ = std::make_unique<TitleSession>(*driver_, std::string(QX_APP_DIR) + "/" + GetParam().module + ".so");
        ASSERT_TRUE(session_->ok()) << GetParam().module;
    }

    // Title screen, Play, then Continue of the saved arcade game.
    void continueToMatch3() {
        for (int i = 0; i < 200 && !driver_->findNode("titleBackground"); ++i) ASSERT_TRUE(driver_->frames(1));
        ASSERT_TRUE(driver_->findNode("titleBackground")) << "no title screen";
        ASSERT_TRUE(driver_->frames(30));
        ASSERT_TRUE(driver_->tapNode("10")) << driver_->lastError();
        ASSERT_TRUE(driver_->waitText("Continue", 120)) << driver_->lastError();
        ASSERT_TRUE(driver_->tapText("Continue")) << driver_->lastError();
        for (int i = 0; i < 300 && !driver_->findNode("match3Background"); ++i) ASSERT_TRUE(driver_->frames(1));
        ASSERT_TRUE(driver_->findNode("match3Background")) << "the match-3 screen never showed";
        // The start window: its Start button closes it.
        ASSERT_TRUE(driver_->waitText("Start", 200)) << driver_->lastError();
        ASSERT_TRUE(driver_->frames(60));  // the fade-in ends and the board settles
        ASSERT_TRUE(driver_->tapText("Start")) << driver_->lastError();
        ASSERT_TRUE(driver_->frames(10));
        ASSERT_FALSE(driver_->findText("MINI GAME")) << "the start window did not close";
    }

    void SetUp() override {
        driver_ = std::make_unique<TestDriver>(TestDriver::packaged());
    }
    void TearDown() override {
        session_.reset();
        driver_.reset();
    }

    float cellX(int c) const { return GetParam().columnX0 + GetParam().columnDX * float(c); }
    float cellY(int r) const { return GetParam().rowY0 + GetParam().rowDY * float(r); }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<TitleSession> session_;
};

TEST_P(Match3E2E, ASwipeThatMakesALineRemovesItAndSpendsAMove) {
    writeStore(true);
    start();
    continueToMatch3();
    ASSERT_TRUE(driver_->findText("20")) << "moves left of the saved level";
    ASSERT_TRUE(driver_->findText("0/20"));
    ASSERT_TRUE(driver_->drag(cellX(3), cellY(0), cellX(3) - 45, cellY(0), 6)) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(20));
    EXPECT_TRUE(driver_->findText("19")) << "one move spent";
    EXPECT_TRUE(driver_->findText("3/20")) << "the line of three collected into the first target";
}

TEST_P(Match3E2E, EnteredBoardSettlesPausesAndLeavesCleanlyThroughTheMainMenu) {
    writeStore(false);
    start();
    continueToMatch3();
    ASSERT_TRUE(driver_->findText("35")) << "the moves of a new level at match-3 level 0";
    // Pause from its button: the pause window shows; Main Menu saves and leaves.
    ASSERT_TRUE(driver_->tap(GetParam().pauseX, GetParam().pauseY)) << driver_->lastError();
    ASSERT_TRUE(driver_->waitText("Resume", 60)) << driver_->lastError();
    ASSERT_TRUE(driver_->tapText("Main Menu")) << driver_->lastError();
    for (int i = 0; i < 200 && driver_->findNode("match3Background"); ++i) ASSERT_TRUE(driver_->frames(1));
    EXPECT_FALSE(driver_->findNode("match3Background")) << "the match-3 screen was not torn down";
    for (int i = 0; i < 200 && !driver_->findNode("titleBackground"); ++i) ASSERT_TRUE(driver_->frames(1));
    EXPECT_TRUE(driver_->findNode("titleBackground"));
    // The level left behind is in the record, ready to resume.
    const Value store = driver_->store(GetParam().store);
    ASSERT_TRUE(store.isObject());
    EXPECT_TRUE(store.get("startedMatch3").at(0).toBool());
    EXPECT_EQ(store.get("tileTypeMatch3").at(0).asArray() ? store.get("tileTypeMatch3").at(0).asArray()->size() : 0u,
              64u);
    EXPECT_EQ(store.get("totalMoveLeftMatch3").at(0).toNumber(), 35);
}

INSTANTIATE_TEST_SUITE_P(Titles, Match3E2E, ::testing::ValuesIn(kTitles),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace
