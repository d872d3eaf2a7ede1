/*
 * Finishes a level by calling onLevelComplete directly and compares the ordered log of what
 * follows with an expected list. The window layer and the fake launcher append to the same vector,
 * so a case fails on a wrong order as well as on a wrong or extra call. The table rows set title,
 * arcade or extras, level, mode, difficulty and bonus; the parameterised test copies them into the
 * global settings and the screen before the call. A small suite at the end restores a level whose
 * listed items were already found.
 */
#include "SceneTestFixture.h"

#include "platform/runtime/DynamicSprite.h"
#include "platform/runtime/Sprite.h"
#include "tamrow/QXGameLib.h"

using title::ConstClass;
using title::TGlobalClass;
using title::TitleId;
using title::TWindowState;

namespace {

// The launcher a title reaches through its host adapter.
class FakeLauncher : public platform::runtime::DynamicSprite {
public:
    // Borrowed from the test, which owns the vector. While it is null the calls are answered but
    // leave no entry.
    std::vector<std::string>* log = nullptr;
    FakeLauncher() {
        // The lambda copies the pointer to a string literal, so the name stays valid after the
        // loop and both handlers log under their own name.
        for (const char* name : {"ReportGameState", "Show3rdPartyAd"}) {
            method(name, [this, name](const std::vector<platform::runtime::Value>& args) {
                std::string call = name;
                // An argument adds one bracketed text, so "ReportGameState" with level_end becomes
                // "ReportGameState [level_end]". A call without arguments would log the bare name,
                // with no brackets.
                for (const auto& a : args) call += " [" + a.toText() + "]";
                if (log) log->push_back(call);
                return platform::runtime::Value();
            });
        }
        // Answered but not recorded, so that these calls do not disturb the expected lists.
        method("log", [](const std::vector<platform::runtime::Value>&) { return platform::runtime::Value(); });
    }
    static std::shared_ptr<FakeLauncher> make() {
        // The shared pointer is made from a DisplayObject pointer, so deletion goes through that
        // base and needs its virtual destructor. The cast back shares the same ownership.
        std::shared_ptr<platform::runtime::DisplayObject> base(
            static_cast<platform::runtime::DisplayObject*>(new FakeLauncher));
        return std::static_pointer_cast<FakeLauncher>(base);
    }
};

// One finished level and the log it must leave. The log is compared whole, so a call missing from
// the row fails the case too.
struct RouteCase {
    TitleId title;
    bool arcade;
    int32_t level;  // arcade level, or the scene in the extras
    int32_t mode;
    int32_t difficulty;
    bool bonus;
    std::vector<std::string> calls;
};

// Fixes mode, difficulty and bonus, so arcade rows differ by title and level alone.
RouteCase arcade(TitleId title, int32_t level, std::vector<std::string> calls) {
    return {title, true, level, ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, false, std::move(calls)};
}
// Extras rows spell out mode, difficulty and bonus because the route depends on them: scene 11 of
// Selvane at classic challenge ends in LEVEL_COMPLETE without bonus and in CONGRATULATIONS with
// it.
RouteCase extras(TitleId title, int32_t scene, int32_t mode, int32_t difficulty, bool bonus,
                 std::vector<std::string> calls) {
    return {title, false, scene, mode, difficulty, bonus, std::move(calls)};
}

class SceneCompletionTest : public SceneFixture, public testing::WithParamInterface<RouteCase> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The library keeps its state in statics, so it is reset both here and in TearDown;
        // otherwise one case could see the host adapter of another.
        tamrow::QXGameLib::reset();
        tamrow::QXGameLib::Publisher = tamrow::QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS;
        launcher_ = FakeLauncher::make();
        holder_ = std::make_shared<platform::runtime::Sprite>();
        document_ = std::make_shared<platform::runtime::Sprite>();
        // The chain is launcher, holder, document: the document handed to GetMain sits two levels
        // below the launcher.
        launcher_->addChild(holder_);
        holder_->addChild(document_);
        tamrow::QXGameLib::GetMain(document_);
        // Attached last, so that calls made to the launcher during the setup stay out of the
        // compared log.
        launcher_->log = &log_;
    }
    void TearDown() override {
        tamrow::QXGameLib::reset();
        tamrow::QXGameLib::Publisher = tamrow::QXGameLib::PUBLISHER_NONE;
        SceneFixture::TearDown();
    }

    // Shared by the window layer and the launcher; this is what makes the order between the two
    // visible.
    std::vector<std::string> log_;
    std::shared_ptr<FakeLauncher> launcher_;
    std::shared_ptr<platform::runtime::Sprite> holder_, document_;
};

TEST_P(SceneCompletionTest, OpensTheResultWindowReportsAndAsksForAnInterstitialInTheTitlesOrder) {
    const RouteCase& c = GetParam();
    // Must come first: selectTitle sets arcadeMode, gameMode and gameDifficulty back to defaults
    // and would undo the assignments below.
    selectTitle(c.title);
    windowLayer()->log = &log_;
    TGlobalClass::arcadeMode = c.arcade;
    TGlobalClass::gameMode = c.mode;
    TGlobalClass::gameDifficulty = c.difficulty;
    if (c.arcade)
        screen_->currentLevelArcade = c.level;
    else
        screen_->selectedDuzo = c.level;
    screen_->bonusLevel = c.bonus;
    // A bare mode with no scene, atlas or list is enough here, because the win is called directly
    // instead of being reached by finding items. Keeping it in mode_ lets TearDown kill it.
    mode_ = std::make_shared<title::HOClass>();
    screen_->_HOClass = mode_;
    mode_->onLevelComplete();
    EXPECT_EQ(log_, c.calls);
}

const std::string kLevelEnd = "ReportGameState [level_end]";
const std::string kGameEnd = "ReportGameState [game_end]";
const std::string kAd = "Show3rdPartyAd []";
const std::string kCaldrinAd = "Show3rdPartyAd [Game Screen]";
// Must produce the same text as RecordingWindows::showWindow, or no row can match.
std::string window(int32_t id) { return "window " + std::to_string(id); }

// The last arcade level differs by title: 120 for Selvane, 130 for Orrick, 100 for Caldrin, which
// is why level 120 of Orrick still reports level_end. In arcade rows Selvane and Orrick ask for
// the advert before the report and Caldrin after it; in the extras it follows the report for all
// three.
INSTANTIATE_TEST_SUITE_P(
    Routes, SceneCompletionTest,
    testing::Values(
        // Arcade: every second level asks for an interstitial, the last none.
        arcade(TitleId::Selvane, 1, {window(TWindowState::ARCADE_LEVEL_COMPLETE), kLevelEnd}),
        arcade(TitleId::Selvane, 2, {window(TWindowState::ARCADE_LEVEL_COMPLETE), kAd, kLevelEnd}),
        arcade(TitleId::Selvane, 10, {window(TWindowState::ARCADE_LEVEL_COMPLETE_ADS), kAd, kLevelEnd}),
        arcade(TitleId::Orrick, 11, {window(TWindowState::ARCADE_LEVEL_COMPLETE), kLevelEnd}),
        arcade(TitleId::Orrick, 12, {window(TWindowState::ARCADE_LEVEL_COMPLETE), kAd, kLevelEnd}),
        arcade(TitleId::Selvane, 120, {window(TWindowState::ARCADE_COMPLETE_ALL), kGameEnd}),
        arcade(TitleId::Orrick, 120, {window(TWindowState::ARCADE_LEVEL_COMPLETE_ADS), kAd, kLevelEnd}),
        arcade(TitleId::Orrick, 130, {window(TWindowState::ARCADE_COMPLETE_ALL), kGameEnd}),
        arcade(TitleId::Caldrin, 2, {window(TWindowState::ARCADE_LEVEL_COMPLETE), kLevelEnd, kCaldrinAd}),
        arcade(TitleId::Caldrin, 50, {window(TWindowState::ARCADE_LEVEL_COMPLETE_ADS), kLevelEnd, kCaldrinAd}),
        arcade(TitleId::Caldrin, 100, {window(TWindowState::ARCADE_COMPLETE_ALL), kGameEnd}),
        // Extras: the limit is the scene count for classic at normal and
        // challenge, one less otherwise; odd scenes ask for an interstitial.
        extras(TitleId::Selvane, 0, ConstClass::MEMORY_MODE, ConstClass::NORMAL_DIFFICULTY, false,
                {window(TWindowState::LEVEL_COMPLETE), kLevelEnd}),
        extras(TitleId::Selvane, 10, ConstClass::MEMORY_MODE, ConstClass::NORMAL_DIFFICULTY, false,
                {window(TWindowState::LEVEL_COMPLETE), kLevelEnd}),
        extras(TitleId::Selvane, 11, ConstClass::MEMORY_MODE, ConstClass::NORMAL_DIFFICULTY, false,
                {window(TWindowState::CONGRATULATIONS), kGameEnd, kAd}),
        extras(TitleId::Selvane, 11, ConstClass::CLASSIC_MODE, ConstClass::CASUAL_DIFFICULTY, false,
                {window(TWindowState::CONGRATULATIONS), kGameEnd, kAd}),
        extras(TitleId::Selvane, 11, ConstClass::CLASSIC_MODE, ConstClass::CHALLENGE_DIFFICULTY, false,
                {window(TWindowState::LEVEL_COMPLETE), kLevelEnd, kAd}),
        extras(TitleId::Selvane, 11, ConstClass::CLASSIC_MODE, ConstClass::CHALLENGE_DIFFICULTY, true,
                {window(TWindowState::CONGRATULATIONS), kGameEnd, kAd}),
        extras(TitleId::Selvane, 4, ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, true,
                {window(TWindowState::BONUS_LEVEL_COMPLETE), kLevelEnd}),
        extras(TitleId::Orrick, 12, ConstClass::SURVIVAL_MODE, ConstClass::NORMAL_DIFFICULTY, false,
                {window(TWindowState::LEVEL_COMPLETE), kLevelEnd}),
        extras(TitleId::Orrick, 12, ConstClass::MEMORYFLASH_MODE, ConstClass::NORMAL_DIFFICULTY, false,
                {window(TWindowState::CONGRATULATIONS), kGameEnd}),
        extras(TitleId::Caldrin, 9, ConstClass::MEMORY_MODE, ConstClass::NORMAL_DIFFICULTY, false,
                {window(TWindowState::CONGRATULATIONS), kGameEnd, kCaldrinAd}),
        extras(TitleId::Caldrin, 3, ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, false,
                {window(TWindowState::LEVEL_COMPLETE), kLevelEnd, kCaldrinAd})),
    [](const ::testing::TestParamInfo<RouteCase>& info) {
        const auto& c = info.param;
        // Test names must be unique within the suite. Extras names therefore carry the bonus flag
        // as well: two Selvane rows for scene 11 at classic challenge differ in nothing else.
        return c.arcade ? caseName(titleName(c.title), "arcade", c.level) : caseName(titleName(c.title), "scene", c.level, "mode", c.mode, "difficulty", c.difficulty, c.bonus ? "bonus" : "plain");
    });

class SceneRestoredWinTest : public SceneFixture {};

TEST_F(SceneRestoredWinTest, ALevelWhoseItemsWereAllFoundIsLeftWithNothingToFind) {
    // Both listed items are also found, and the requested count of 2 equals the list, so nothing
    // is drawn to fill it: 2 listed less 2 found leaves 0. The key is in the scene but off the
    // list.
    saveLists({0, 1}, {0, 1});
    startLevel({{"cup,nm", 0, 0}, {"lamp,nm", 100, 0}, {"key,nm", 200, 0}}, 2);
    EXPECT_EQ(mode_->totalItems, 0);
    for (const auto& e : mode_->itemUIAr) EXPECT_FALSE(e->displayed) << "no place shows a found entry";
}

}  // namespace
