// The extra modes of the title screen, in each title, played headless to
// their end through the real module: a survival run's level won and its
// clock run out, a memory-flash game won and lost on its clock, and a classic
// game whose bonus level runs out of time. The result windows and the saved
// games are checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TitleE2E.h"

namespace {

using platform::runtime::Value;

struct Title {
    const char* name;
    const char* module;
    const char* store;
    const char* data;
    const char* summary;     // a level's result window
    const char* bonusDone;   // a bonus level's result window
    const char* bonusStart;  // the button of a bonus level's notice
};

const Title kTitles[] = {
    {"Selvane", "gameselvane.so", "Selvane_Tovrel", "data_selvane", "LEVEL SUMMARY", "COMPLETED!", "Start"},
    {"Orrick", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", "LEVEL SUMMARY", "COMPLETED!", "Start"},
    {"Caldrin", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", "LEVEL COMPLETE", "BONUS LEVEL COMPLETE",
     "Start!"},
};

std::string titleName(const testing::TestParamInfo<Title>& info) { return info.param.name; }

std::string textsOnShow(TestDriver& driver) {
    std::string out;
    for (const auto& t : driver.runner().visibleTexts())
        if (t.y >= 0 && t.y < 1024) out += " [" + t.text + "]";
    return out;
}

// Whether a visible text holds `part`.
bool showsPart(TestDriver& driver, const std::string& part) {
    for (const auto& t : driver.runner().visibleTexts())
        if (t.text.find(part) != std::string::npos) return true;
    return false;
}

class ExtrasModesE2E : public TitleE2E<testing::TestWithParam<Title>> {
protected:
    void SetUp() override {
        const Title& title = GetParam();
        // A profile with every extra mode unlocked and none started.
        startTitle(std::string(QX_APP_DIR) + "/" + title.module, SavedPlayer(title.store, "Tess")
                                                                     .set("classicUnlocked", Value(true))
                                                                     .set("memoryUnlocked", Value(true))
                                                                     .set("survivalUnlocked", Value(true))
                                                                     .set("memoryFlashUnlocked", Value(true)));
    }

    void tap(const std::string& text, int frames = 300, int settle = 40) {
        ASSERT_TRUE(player_->tapWhenShown(text, frames, settle))
            << player_->error() << "; on show:" << textsOnShow(*driver_);
    }

    // From the title screen through EXTRAS to a mode's start window's play
    // button.
    void openMode(const std::string& mode) {
        ASSERT_NO_FATAL_FAILURE(tap("EXTRAS", 900, 60));
        ASSERT_NO_FATAL_FAILURE(tap(mode, 300, 90));
        ASSERT_NO_FATAL_FAILURE(tap("PLAY!"));
    }

    // The level on show played until `result` shows; its scene file read
    // from its background (`set` by the difficulty).
    void win(const std::string& result, const std::string& set = "A") {
        ASSERT_TRUE(player_->passIntro()) << player_->error();
        ASSERT_TRUE(player_->readShownScene(GetParam().data, set)) << player_->error();
        ASSERT_FALSE(driver_->findText(result)) << "the result window is open before any find";
        const int taps = player_->playUntil(result);
        ASSERT_GE(taps, 0) << player_->error() << "; on show:" << textsOnShow(*driver_);
    }
};

TEST_P(ExtrasModesE2E, SurvivalLevelWonLeadsToTheNextScene) {
    ASSERT_NO_FATAL_FAILURE(openMode("SURVIVAL"));
    ASSERT_TRUE(player_->passIntro()) << player_->error();
    const int first = player_->shownScene();
    ASSERT_GT(first, 0);
    ASSERT_NO_FATAL_FAILURE(win(GetParam().summary));
    // 12 finds of 200 points.
    EXPECT_TRUE(showsPart(*driver_, "2,400")) << textsOnShow(*driver_);
    // The next survival level plays another scene.
    ASSERT_NO_FATAL_FAILURE(tap("Next Level"));
    ASSERT_TRUE(driver_->frames(120));
    const int second = player_->shownScene();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_FALSE(driver_->findText("TIME'S UP!"));
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

TEST_P(ExtrasModesE2E, SurvivalRunEndsWhenItsClockRunsOut) {
    ASSERT_NO_FATAL_FAILURE(openMode("SURVIVAL"));
    ASSERT_TRUE(player_->passIntro()) << player_->error();
    // The run's clock is 300 s; the level screen's first frames passed above.
    ASSERT_TRUE(driver_->frames(280 * 60));
    EXPECT_FALSE(driver_->findText("TIME'S UP!")) << "the survival clock ran out before 300 s";
    ASSERT_TRUE(driver_->waitText("TIME'S UP!", 30 * 60)) << driver_->lastError();
    ASSERT_TRUE(driver_->findText("Main Menu"));
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

TEST_P(ExtrasModesE2E, ASurvivalGameLeftMidLevelIsContinuedAsItStood) {
    ASSERT_NO_FATAL_FAILURE(openMode("SURVIVAL"));
    ASSERT_TRUE(player_->passIntro()) << player_->error();
    const int scene = player_->shownScene();
    ASSERT_TRUE(player_->readShownScene(GetParam().data, "A")) << player_->error();
    // A few finds (600 points is three), then the pause window's Main Menu.
    ASSERT_GE(player_->playUntil("600", 20), 3) << player_->error();
    const Value tree = driver_->dumpValue();
    const Value* pause = nullptr;
    if (const Value* layer = dumptree::levelLayer(tree))
        for (size_t i = 0; i < layer->get("children").size() && !pause; ++i)
            if (const Value& c = layer->get("children").at(i);
                c.get("type").toText() == "Quad" && c.get("name").toText() == "2")
                pause = &c;
    ASSERT_TRUE(pause) << "no pause button";
    const dumptree::Box b = dumptree::boxOf(*pause);
    ASSERT_TRUE(driver_->tap(float(b.x + b.w / 2), float(b.y + b.h / 2)));
    ASSERT_NO_FATAL_FAILURE(tap("Main Menu", 60, 30));
    ASSERT_TRUE(driver_->waitText("EXTRAS", 300)) << driver_->lastError();

    // What the title screen's return saved.
    const Value saved = driver_->store(GetParam().store);
    EXPECT_TRUE(saved.get("startedSurvival").at(0).toBool());
    EXPECT_EQ(saved.get("currentLevelSurvival").at(0).toInt(), 1);
    const Value& found = saved.get("itemFoundArSurvival").at(0);
    ASSERT_GE(found.size(), 3u);
    const int64_t score = saved.get("scoreSurvival").at(0).toInt();
    EXPECT_EQ(score, 200 * int64_t(found.size()));
    const double clock = saved.get("gameDurationSurvival").at(0).toNumber();
    EXPECT_LT(clock, 300);
    EXPECT_GT(clock, 200);

    // Continued: the same scene, the found items out of it, the score and
    // the clock as saved.
    ASSERT_NO_FATAL_FAILURE(openMode("SURVIVAL"));
    ASSERT_NO_FATAL_FAILURE(tap("Continue"));
    ASSERT_TRUE(player_->passIntro()) << player_->error();
    EXPECT_EQ(player_->shownScene(), scene);
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_LT(player_->sceneItem(std::to_string(found.at(i).toInt())).x, 0) << "found item " << i;
    EXPECT_TRUE(driver_->findText(std::to_string(score))) << textsOnShow(*driver_);
    EXPECT_FALSE(driver_->findText("TIME'S UP!"));
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

TEST_P(ExtrasModesE2E, MemoryFlashWon) {
    ASSERT_NO_FATAL_FAILURE(openMode("MEMORY FLASH"));
    ASSERT_NO_FATAL_FAILURE(tap("NORMAL"));
    ASSERT_NO_FATAL_FAILURE(win(GetParam().summary));
    // Ten finds of 200 points.
    EXPECT_TRUE(showsPart(*driver_, "2,000")) << textsOnShow(*driver_);
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

TEST_P(ExtrasModesE2E, MemoryFlashLostWhenItsClockRunsOut) {
    ASSERT_NO_FATAL_FAILURE(openMode("MEMORY FLASH"));
    ASSERT_NO_FATAL_FAILURE(tap("NORMAL"));
    ASSERT_TRUE(player_->passIntro()) << player_->error();
    // 180 s once the prompt is tapped.
    ASSERT_TRUE(driver_->frames(170 * 60));
    EXPECT_FALSE(driver_->findText("TIME'S UP!"));
    ASSERT_TRUE(driver_->waitText("TIME'S UP!", 20 * 60))
        << driver_->lastError() << "; on show:" << textsOnShow(*driver_);
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

TEST_P(ExtrasModesE2E, ClassicBonusLevelCompletesWhenItsClockRunsOut) {
    ASSERT_NO_FATAL_FAILURE(openMode("CLASSIC"));
    ASSERT_NO_FATAL_FAILURE(tap("By Picture"));
    ASSERT_NO_FATAL_FAILURE(tap("NORMAL"));
    ASSERT_NO_FATAL_FAILURE(win(GetParam().summary));
    ASSERT_NO_FATAL_FAILURE(tap("Next Level"));
    // The bonus level keeps the time the ordinary level left; its notice
    // opens first and its Start sets the clock going.
    ASSERT_TRUE(driver_->waitText(GetParam().bonusStart, 600))
        << driver_->lastError() << "; on show:" << textsOnShow(*driver_);
    ASSERT_TRUE(driver_->frames(120));
    EXPECT_FALSE(driver_->findText(GetParam().bonusDone)) << "the clock ran under the bonus notice";
    ASSERT_TRUE(player_->passIntro()) << player_->error();
    ASSERT_TRUE(driver_->waitText(GetParam().bonusDone, 200 * 60)) << driver_->lastError() << "; on show:"
                                                                    << textsOnShow(*driver_);
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

INSTANTIATE_TEST_SUITE_P(Titles, ExtrasModesE2E, testing::ValuesIn(kTitles), titleName);

}  // namespace
