// Every play mode an arcade level list holds, in each title, is played
// headless to its end through the real module: won by tapping the items the
// find list names, lost by letting a saved level's last seconds run out. The
// result window's texts and the saved game are checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TitleE2E.h"

namespace {

using platform::runtime::Value;

// How a row's level ends.
enum class End {
    won,       // every listed item found
    lost,      // the clock ran out: the level failed
    timedOut,  // the clock ran out and the level counts as completed
};

struct Title {
    const char* name;
    const char* module;  // module file
    const char* store;   // the title's save store
    const char* data;    // the title's data folder
    const char* play;    // the title screen's play item
    const char* next;    // the next-level button
};

const Title kTitles[] = {
    {"Selvane", "gameselvane.so", "Selvane_Tovrel", "data_selvane", "PLAY!", "Next Level"},
    {"Orrick", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", "PLAY!", "Next Level"},
    {"Caldrin", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", "PLAY", "Next Level!"},
};

struct Row {
    std::string name;  // test name
    Title title;
    int level;  // arcade level of the mode
    End end;
    bool bonus;  // a bonus level (a resumed one is told so by the save)
};

// Arcade levels of the generated level lists: 1 classic picture, 7 classic
// word (Caldrin: silhouette), 16 word (Caldrin), 17 classic anagram, 5 bonus,
// 10 item hunt, 12 memory, 15 express, 20 memory flash. In the arcade a
// bonus or memory-flash level whose clock runs out counts as completed, and
// an express level cannot be lost (each item's clock drops only that item).
struct Case {
    const char* mode;
    int level;
    End end;
    const char* only;  // a title the case is for, or null for all three
};

// Selvane and Orrick list words at level 7, Caldrin silhouettes (and words at
// level 16).
const Case kCases[] = {
    {"Picture", 1, End::won, nullptr},         {"Picture", 1, End::lost, nullptr},
    {"Word", 7, End::won, "Selvane"},          {"Word", 7, End::lost, "Selvane"},
    {"Word", 7, End::won, "Orrick"},           {"Word", 7, End::lost, "Orrick"},
    {"Silhouette", 7, End::won, "Caldrin"},    {"Silhouette", 7, End::lost, "Caldrin"},
    {"Word", 16, End::won, "Caldrin"},         {"Word", 16, End::lost, "Caldrin"},
    {"Anagram", 17, End::won, nullptr},        {"Anagram", 17, End::lost, nullptr},
    {"Bonus", 5, End::won, nullptr},           {"Bonus", 5, End::timedOut, nullptr},
    {"ItemHunt", 10, End::won, nullptr},       {"ItemHunt", 10, End::lost, nullptr},
    {"Memory", 12, End::won, nullptr},         {"Memory", 12, End::lost, nullptr},
    {"MemoryFlash", 20, End::won, nullptr},    {"MemoryFlash", 20, End::timedOut, nullptr},
    {"Express", 15, End::won, nullptr},        {"Express", 15, End::timedOut, nullptr},
};

std::vector<Row> rows() {
    std::vector<Row> out;
    for (const Title& t : kTitles)
        for (const Case& c : kCases) {
            if (c.only && std::string(c.only) != t.name) continue;
            const char* end = c.end == End::won ? "Won" : c.end == End::lost ? "Lost" : "TimedOut";
            out.push_back({std::string(t.name) + c.mode + end, t, c.level, c.end, std::string(c.mode) == "Bonus"});
        }
    return out;
}

class ModesMatrixE2E : public TitleE2E<testing::TestWithParam<Row>> {
protected:
    void SetUp() override {
        const Row& row = GetParam();
        // Slot 1 holds a saved arcade game at the row's level. A won row
        // starts the level afresh; the others resume it with three seconds
        // left (memory flash resumes with a full clock).
        const bool fresh = row.end == End::won;
        startTitle(std::string(QX_APP_DIR) + "/" + row.title.module,
                   SavedPlayer(row.title.store, "Tess")
                       .set("startedArcade", Value(true))
                       .set("currentLevelArcade", Value(int64_t(row.level)), Value(int64_t(1)))
                       .set("forceNewGame", Value(fresh), Value(true))
                       .set("bonusLevelArcade", Value(row.bonus))
                       .set("gameDurationArcade", Value(fresh ? 120.0 : 3.0), Value(120.0))
                       .set("scoreArcade", Value(int64_t(0))));
    }

    void startLevel(const Row& row) {
        // The menu's rows slide in after the title screen shows.
        ASSERT_TRUE(player_->tapWhenShown(row.title.play, 900, 180)) << player_->error();
        ASSERT_TRUE(player_->tapWhenShown("Continue", 60, 30)) << "the saved arcade window: " << player_->error();
        ASSERT_TRUE(player_->passIntro()) << player_->error();
    }
};

TEST_P(ModesMatrixE2E, IsPlayedToItsEnd) {
    const Row& row = GetParam();
    // The level's scene file, for the word and anagram entries.
    ASSERT_TRUE(player_->readArcadeScene(row.title.data, row.level)) << player_->error();
    ASSERT_NO_FATAL_FAILURE(startLevel(row));
    const char* result = row.end == End::lost ? "Try Again" : row.title.next;

    if (row.end == End::won) {
        ASSERT_FALSE(driver_->findText(result)) << "the result window is open before any find";
        const int taps = player_->playUntil(result);
        ASSERT_GE(taps, 0) << player_->error();
        // At least one tap per listed item (every list holds more than the
        // three places on show).
        EXPECT_GE(taps, 6);
    } else {
        // Three seconds left (a clock per item in express), or the whole
        // clock where a resumed level starts with a full one.
        ASSERT_TRUE(driver_->waitText(result, 12000)) << driver_->lastError();
    }
    EXPECT_TRUE(driver_->waitText(result, 300)) << driver_->lastError();
    const Value saved = driver_->store(row.title.store);
    switch (row.end) {
    case End::won:
        EXPECT_EQ(saved.get("currentLevelArcade").at(0).toInt(), row.level + 1);
        EXPECT_GT(saved.get("scoreArcade").at(0).toInt(), 0);
        break;
    case End::lost:
        EXPECT_TRUE(driver_->findText("LEVEL FAILED"));
        EXPECT_EQ(saved.get("currentLevelArcade").at(0).toInt(), row.level);
        break;
    case End::timedOut:
        EXPECT_FALSE(driver_->findText("LEVEL FAILED"));
        EXPECT_EQ(saved.get("currentLevelArcade").at(0).toInt(), row.level + 1);
        // Nothing was found, so nothing was scored.
        EXPECT_EQ(saved.get("scoreArcade").at(0).toInt(), 0);
        break;
    }
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
    // The next level opens, counted once.
    if (row.end != End::lost) {
        ASSERT_TRUE(player_->tapWhenShown(result, 60, 60)) << player_->error();
        ASSERT_TRUE(driver_->frames(400));
        EXPECT_FALSE(driver_->findText(result));
        EXPECT_GT(player_->shownScene(), 0) << "no level screen after the next-level button";
        EXPECT_EQ(driver_->store(row.title.store).get("currentLevelArcade").at(0).toInt(), row.level + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ModesMatrixE2E, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
