// The window flows: the title screen's routes into a game, the arcade
// windows, the unlock notices, the how-to-play pages, and the level-end
// windows where the arcade run advances.
#include "WindowFlowFixture.h"

#include <set>

#include "platform/gpu2d/Texture.h"
#include "title/core/ConstClass.h"
#include "title/windows/DistinctDraw.h"
#include "title/windows/UIText.h"

namespace {

using B = title::TNonStateButton;
using S = title::TWindowState;
using title::ConstClass;
using title::TGlobalClass;
using title::TitleId;
using title::TSaveGame;
using Button = std::shared_ptr<title::TNonStateButton> title::TWindowDisplay::*;

// Tests start on the title screen with a fresh display; one that needs the level scene calls
// start() again.
class WindowFlowTest : public WindowFlowFixture {
protected:
    void SetUp() override {
        WindowFlowFixture::SetUp();
        start(TitleId::Selvane, fenlow::Global::MAINMENU_ID);
    }
};

// One step of a route: press a button (by widget and id) or tap a slot.
struct Step {
    // A pointer to member, because the route table is built before any display exists. It is
    // resolved against w() at each step, and null means the step taps a slot instead.
    Button button = nullptr;
    uint32_t id = 0;
    int32_t slot = -1;
    // With 0 the step checks no window; the recorded switch is checked once after the last step.
    uint32_t then = 0;  // the window open afterwards (0: the screen switch)
};

// The fields up to steps set up and drive a route, and the rest are the settings expected at its
// end. Routes are filled by position, so the field order matters.
struct Route {
    const char* name;
    uint32_t first;
    int32_t gameMode;
    // Copied to the started flags of classic, memory, survival and memory flash alike, so a route
    // need not say which one its mode reads.
    bool started;
    std::vector<Step> steps;
    int32_t listMode, difficulty;
    bool newGame, loadGame;
};

class TitleRoutes : public WindowFlowTest, public testing::WithParamInterface<Route> {};

// Walks one route from its first window, checking each window on the way, then the single screen
// switch and the settings left behind.
TEST_P(TitleRoutes, LeadToTheLevelScreenWithTheChosenSettings) {
    const Route& r = GetParam();
    profile(0, "Ann");
    TSaveGame::currentPlayer.startedClassic = TSaveGame::currentPlayer.startedMemory = r.started;
    TSaveGame::currentPlayer.startedSurvival = TSaveGame::currentPlayer.startedMemoryFlash = r.started;
    TGlobalClass::gameMode = r.gameMode;
    // Known starting values: a route without a list or difficulty choice must leave these as they
    // are, and a true newGame or loadGame can only come from the presses.
    TGlobalClass::HOMode = ConstClass::PICTURE_MODE;
    TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
    TGlobalClass::newGame = TGlobalClass::loadGame = false;
    w().showWindow(int32_t(r.first));
    for (const Step& step : r.steps) {
        // The member access binds tighter than the pointer-to-member operator, so this reads
        // step.button first and then applies it to w().
        if (step.button) press(w().*step.button, step.id);
        else tapSlot(step.slot);
        if (step.then) {
            EXPECT_EQ(w().activeState, step.then) << r.name;
            EXPECT_TRUE(dimShown()) << r.name;
        }
    }
    // Exactly one switch is allowed, so a step that switches too early and again at the end fails.
    // The assert also guards the index below.
    ASSERT_EQ(w().fades.size(), 1u) << r.name;
    EXPECT_EQ(w().fades[0], global().gameScreen.get()) << r.name;
    EXPECT_EQ(TGlobalClass::HOMode, r.listMode) << r.name;
    EXPECT_EQ(TGlobalClass::gameDifficulty, r.difficulty) << r.name;
    EXPECT_EQ(TGlobalClass::newGame, r.newGame) << r.name;
    EXPECT_EQ(TGlobalClass::loadGame, r.loadGame) << r.name;
    EXPECT_FALSE(TGlobalClass::arcadeMode) << r.name;
}

// A started mode puts a new-game question between the play button and the choices. For example,
// "classic new" goes from play to the list choice, takes silhouette, then challenge, and switches
// with newGame set; "memory started, continue" skips both choices and sets loadGame, keeping
// picture mode and normal difficulty.
INSTANTIATE_TEST_SUITE_P(
    Extras, TitleRoutes,
    testing::Values(
        Route{"classic new",
              S::CLASSIC_PLAY,
              ConstClass::CLASSIC_MODE,
              false,
              {{&title::TWindowDisplay::smallUniButton, B::PLAY_BUTTON, -1, S::DEFAULT_GAME_MODE},
               {nullptr, 0, ConstClass::SILHOUETTE_MODE, S::CHOOSE_DIFFICULTY},
               {nullptr, 0, ConstClass::CHALLENGE_DIFFICULTY, 0}},
              ConstClass::SILHOUETTE_MODE, ConstClass::CHALLENGE_DIFFICULTY, true, false},
        Route{"classic started, new game",
              S::CLASSIC_PLAY,
              ConstClass::CLASSIC_MODE,
              true,
              {{&title::TWindowDisplay::smallUniButton, B::PLAY_BUTTON, -1, S::CLASSIC_NEWGAME},
               {&title::TWindowDisplay::smallButtonLeft, B::NEWGAME_BUTTON, -1, S::DEFAULT_GAME_MODE},
               {nullptr, 0, ConstClass::WORD_MODE, S::CHOOSE_DIFFICULTY},
               {nullptr, 0, ConstClass::CASUAL_DIFFICULTY, 0}},
              ConstClass::WORD_MODE, ConstClass::CASUAL_DIFFICULTY, true, false},
        Route{"memory started, continue",
              S::MEMORY_PLAY,
              ConstClass::MEMORY_MODE,
              true,
              {{&title::TWindowDisplay::smallUniButton, B::PLAY_BUTTON, -1, S::MEMORY_NEWGAME},
               {&title::TWindowDisplay::smallButtonRight, B::CONTINUE_BUTTON, -1, 0}},
              ConstClass::PICTURE_MODE, ConstClass::NORMAL_DIFFICULTY, false, true},
        Route{"memory new, word list",
              S::MEMORY_PLAY,
              ConstClass::MEMORY_MODE,
              false,
              {{&title::TWindowDisplay::smallUniButton, B::PLAY_BUTTON, -1, S::MEMORY_GAME_MODE},
               {nullptr, 0, ConstClass::WORD_MODE, S::CHOOSE_DIFFICULTY},
               {nullptr, 0, ConstClass::NORMAL_DIFFICULTY, 0}},
              ConstClass::WORD_MODE, ConstClass::NORMAL_DIFFICULTY, true, false},
        Route{"survival new starts at once",
              S::SURVIVAL_PLAY,
              ConstClass::SURVIVAL_MODE,
              false,
              {{&title::TWindowDisplay::smallUniButton, B::PLAY_BUTTON, -1, 0}},
              ConstClass::PICTURE_MODE, ConstClass::NORMAL_DIFFICULTY, true, false},
        Route{"survival started, new game",
              S::SURVIVAL_PLAY,
              ConstClass::SURVIVAL_MODE,
              true,
              {{&title::TWindowDisplay::smallUniButton, B::PLAY_BUTTON, -1, S::SURVIVAL_NEWGAME},
               {&title::TWindowDisplay::smallButtonLeft, B::NEWGAME_BUTTON, -1, 0}},
              ConstClass::PICTURE_MODE, ConstClass::NORMAL_DIFFICULTY, true, false},
        Route{"memory flash goes straight to its difficulties",
              S::FLASH_PLAY,
              ConstClass::MEMORYFLASH_MODE,
              false,
              {{&title::TWindowDisplay::smallUniButton, B::PLAY_BUTTON, -1, S::FLASH_DIFFICULTY},
               {nullptr, 0, ConstClass::CASUAL_DIFFICULTY, 0}},
              ConstClass::PICTURE_MODE, ConstClass::CASUAL_DIFFICULTY, true, false}),
    [](const testing::TestParamInfo<Route>& info) {
        // Test names may not hold spaces or commas, so "classic new" becomes classic_new. Two
        // route names must not become equal this way, because the framework rejects duplicates.
        std::string name;
        // The cast matters because isalnum is undefined for negative char values.
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The blank texture is a marker: if either call assigned a texture of its own, the pointer
// comparison at the end would fail.
TEST_F(WindowFlowTest, WithoutAReTexturingPassSetTextureChangesNothing) {
    start(TitleId::Selvane, fenlow::Global::GAMESCREEN_ID);
    // Two by two pixels need the four entries given here.
    auto blank = platform::gpu2d::Texture::fromPixels(2, 2, std::vector<uint32_t>(4, 0u));
    w().widgetBG->setTexture(blank);
    w().setTexture(fenlow::Global::GAMESCREEN_ID);
    w().reload();
    EXPECT_EQ(w().widgetBG->texture(), blank);
}

TEST_F(WindowFlowTest, ASlotCountsOnlyInTheWindowThatLaidItOut) {
    profile(0, "Ann");
    w().showWindow(int32_t(S::MEMORY_GAME_MODE));
    // The memory choice has no silhouette slot; a difficulty value does nothing there.
    for (auto& slot : w().chooseSlotAr) EXPECT_FALSE(slot->visible() && slot->idx == ConstClass::SILHOUETTE_MODE);
    tapSlot(ConstClass::PICTURE_MODE);
    EXPECT_EQ(w().activeState, S::CHOOSE_DIFFICULTY);
    // Slot 0 now carries a value that is valid in the list windows. The tap must be judged by the
    // open window, so neither the active window nor the fades may change.
    w().chooseSlotAr[0]->idx = ConstClass::WORD_MODE;  // a list value in the difficulty window
    touchDown(w().chooseSlotAr[0]);
    EXPECT_EQ(w().activeState, S::CHOOSE_DIFFICULTY);
    EXPECT_TRUE(w().fades.empty());
}

// Each id opens a window whose cancel sits on a particular widget, and one cancel must clear both
// frames, the slots and the dim.
TEST_F(WindowFlowTest, CancelClosesWhicheverFrameIsShown) {
    for (uint32_t id : {S::SHOWARCADE_SAVED, S::CLASSIC_PLAY, S::DEFAULT_GAME_MODE, S::HOWTOPLAY}) {
        w().showWindow(int32_t(id));
        ASSERT_TRUE(dimShown()) << id;
        // The list choice cancels through uniButton, the small play window and the help pages
        // through smallCloseButton, and the saved arcade window through closeButton.
        auto button = id == S::CLASSIC_PLAY        ? w().smallCloseButton
                      : id == S::DEFAULT_GAME_MODE ? w().uniButton
                      : id == S::HOWTOPLAY         ? w().smallCloseButton
                                                   : w().closeButton;
        press(button, B::CANCEL_BUTTON);
        EXPECT_FALSE(dimShown()) << id;
        EXPECT_FALSE(w().widgetBG->visible()) << id;
        EXPECT_FALSE(w().smallWidgetBG->visible()) << id;
        EXPECT_FALSE(w().chooseSlotAr[0]->visible()) << id;
        EXPECT_FALSE(w().smallCloseButton->visible()) << id;
        // Because the id survives closing, activeState alone cannot tell whether a window is open;
        // dimShown() does.
        EXPECT_EQ(w().activeState, id) << "the active id stays";
    }
    EXPECT_TRUE(w().fades.empty());
}

// Levels 4 and 9 leave 4 when divided by 5 and go to the match-3 screen; 8 leaves 3 and 1 leaves
// 1, so they go to the level screen.
TEST_F(WindowFlowTest, SavedArcadeContinuesToTheMiniGameOnItsLevels) {
    for (int32_t level : {4, 9, 8, 1}) {
        profile(0, "Ann");
        // Set after profile(), which loads the player and could overwrite it.
        TSaveGame::currentPlayer.currentLevelArcade = level;
        // The display is shared by the four passes, so old entries must go before the count of one
        // means anything.
        w().fades.clear();
        TGlobalClass::arcadeMode = false;
        w().showWindow(int32_t(S::SHOWARCADE_SAVED));
        press(w().buttonRight, B::CONTINUE_BUTTON);
        ASSERT_EQ(w().fades.size(), 1u);
        // The cast gives both branches a common type, as the two screen classes differ.
        fenlow::screen::Screen* expected = level % 5 == 4 ? static_cast<fenlow::screen::Screen*>(global()._match3Screen.get())
                                                          : global().gameScreen.get();
        EXPECT_EQ(w().fades[0], expected) << level;
        EXPECT_TRUE(TGlobalClass::arcadeMode);
        EXPECT_TRUE(TGlobalClass::loadGame);
    }
}

// Here cancel steps back to the saved window instead of closing everything, and the question can
// then be opened again and confirmed.
TEST_F(WindowFlowTest, NewArcadeGameAsksFirstAndCancelReturnsToTheSavedWindow) {
    profile(0, "Ann");
    TSaveGame::currentPlayer.currentLevelArcade = 61;
    TSaveGame::currentPlayer.scoreArcade = 1234567;
    w().showWindow(int32_t(S::SHOWARCADE_SAVED));
    // Level 61 means 60 finished levels of 120, which is 50 percent.
    EXPECT_EQ(textOf(w().arcadePercentageText), w().text("W_current_progress") + "\n50" + w().text("percent"));
    EXPECT_NE(textOf(w().arcadeScoreText).find("1,234,567"), std::string::npos);
    press(w().buttonLeft, B::NEWGAME_BUTTON);
    EXPECT_EQ(w().activeState, S::CONFIRMARCADE_NEWGAME);
    EXPECT_TRUE(w().widgetBG->visible()) << "window 4 stays drawn beneath";
    press(w().smallButtonRight, B::CANCEL_BUTTON);
    EXPECT_EQ(w().activeState, S::SHOWARCADE_SAVED);
    EXPECT_FALSE(w().smallWidgetBG->visible());
    EXPECT_TRUE(w().fades.empty());

    // Repeating the press shows that the saved window's buttons still work after the cancel, not
    // just that it is drawn.
    press(w().buttonLeft, B::NEWGAME_BUTTON);
    press(w().smallButtonLeft, B::CONFIRM_ARCADE_NEWGAME_BUTTON);
    ASSERT_EQ(w().fades.size(), 1u);
    EXPECT_EQ(w().fades[0], global().gameScreen.get());
    EXPECT_TRUE(TGlobalClass::arcadeMode);
    EXPECT_TRUE(TGlobalClass::newGame);
    EXPECT_EQ(TGlobalClass::gameDifficulty, ConstClass::NORMAL_DIFFICULTY);
    EXPECT_TRUE(TSaveGame::currentPlayer.startedArcade);
}

// The expected values follow (level - 1) * 100 / count in whole numbers, with a count of 0 giving
// the same results as 120.
TEST_F(WindowFlowTest, ProgressCutsTheFraction) {
    struct Case {
        int32_t level, count, percent;
    };
    // Level 120 gives 11900 / 120, cut from 99.17 to 99, so the last level does not yet read 100.
    // Level 51 of 100 gives 5000 / 100, or 50.
    for (const Case& c : {Case{1, 0, 0}, Case{61, 0, 50}, Case{120, 0, 99}, Case{51, 100, 50}}) {
        TGlobalClass::MAX_LEVEL_ARCADE = c.count;
        EXPECT_EQ(w().progressLine(c.level), w().text("W_current_progress") + "\n" + std::to_string(c.percent) +
                                                 w().text("percent"))
            << c.level;
    }
    // The count is static and would leak into later tests: with 100 left here, level 61 would read
    // 60 percent instead of 50.
    TGlobalClass::MAX_LEVEL_ARCADE = 0;
}

// Each OK retires one notice, saves, and opens the next pending one; the dim goes away when none
// is left.
TEST_F(WindowFlowTest, PendingNoticesRetireOneByOneInTheirOrder) {
    profile(0, "Ann");
    // The global flag and the player's copy are set together, as the checks below look at both the
    // global flags and the saved slot.
    TGlobalClass::classicJustUnlocked = TSaveGame::currentPlayer.classicJustUnlocked = true;
    TGlobalClass::survivalJustUnlocked = TSaveGame::currentPlayer.survivalJustUnlocked = true;
    // Cleared so that the chain ends after survival, whatever an earlier test left in these
    // statics.
    TGlobalClass::memoryJustUnlocked = TGlobalClass::memoryFlashJustUnlocked = false;
    w().showWindow(int32_t(S::JUSTUNLOCK_CLASSIC));
    press(w().smallUniButton, B::OK_BUTTON);
    EXPECT_FALSE(TGlobalClass::classicJustUnlocked);
    EXPECT_FALSE(TSaveGame::classicJustUnlocked[0]) << "the first OK saved";
    // The survival unlock is not stored yet, although the first OK saved; it reaches slot 0 with
    // its own OK.
    EXPECT_FALSE(TSaveGame::survivalUnlocked[0]);
    EXPECT_EQ(w().activeState, S::JUSTUNLOCK_SURVIVAL);
    EXPECT_TRUE(dimShown());
    press(w().smallUniButton, B::OK_BUTTON);
    EXPECT_FALSE(TGlobalClass::survivalJustUnlocked);
    EXPECT_TRUE(TSaveGame::survivalUnlocked[0]);
    EXPECT_FALSE(TSaveGame::survivalJustUnlocked[0]);
    EXPECT_FALSE(dimShown());
    EXPECT_FALSE(w().smallWidgetBG->visible());
}

// There are nine pages, 0 to 8, so going back from 0 lands on 8 and going forward from 8 lands on
// 0.
TEST_F(WindowFlowTest, HowToPlayPagesWrapAndTheLastPageIsKept) {
    w().showWindow(int32_t(S::HOWTOPLAY));
    EXPECT_EQ(w().helpPage, 0);
    EXPECT_NE(textOf(w().widgetNotifInfo).find("Play 120 Exciting Levels"), std::string::npos);
    press(w().buttonLeft, B::PREV_PAGE);
    EXPECT_EQ(w().helpPage, 8);
    EXPECT_EQ(textOf(w().widgetNotifMenu), w().helpTitle[8]);
    press(w().buttonRight, B::NEXT_PAGE);
    EXPECT_EQ(w().helpPage, 0);
    // Moves to page 1 before closing, so that a reopened window showing page 0 would be told apart
    // from one that kept its page.
    press(w().buttonRight, B::NEXT_PAGE);
    press(w().smallCloseButton, B::CANCEL_BUTTON);
    w().showWindow(int32_t(S::HOWTOPLAY));
    // The stored help text goes through the same line break conversion as the shown text,
    // otherwise the two strings would differ.
    EXPECT_EQ(textOf(w().widgetNotifInfo), title::ExtendTextField::convertLineBreaks(w().helpInfo[1]));
}

// The more-games button must leave the question open, so the same window still offers its no
// button afterwards.
TEST_F(WindowFlowTest, ExitQuestionStaysForMoreGamesAndNoClosesIt) {
    w().showWindow(int32_t(S::EXIT_WINDOW));
    press(w().smallUniButton, B::MOREGAMES_BUTTON);
    EXPECT_TRUE(dimShown());
    EXPECT_EQ(w().activeState, S::EXIT_WINDOW);
    press(w().smallButtonLeft, B::CANCELEXIT_BUTTON);
    EXPECT_FALSE(dimShown());
    EXPECT_FALSE(w().smallWidgetBG->visible());
}

// Runs without the fixture, since the draws need no engine or window.
TEST(WindowDistinctDraw, NeverRepeatsTheLastAndEndsOnShortLists) {
    std::set<int32_t> seen;
    int32_t last = 0;
    // Each draw feeds the next as the value to avoid, starting from 0, so the first result must be
    // 1 or 2. Over 200 draws each of the three values should turn up at least once.
    for (int k = 0; k < 200; ++k) {
        const int32_t drawn = title::DistinctDraw::other(3, last);
        ASSERT_NE(drawn, last);
        ASSERT_GE(drawn, 0);
        ASSERT_LT(drawn, 3);
        seen.insert(drawn);
        last = drawn;
    }
    EXPECT_EQ(seen.size(), 3u);
    // A single entry is returned even though it equals the last one, so the draw must not loop
    // until it finds a different value. An empty list gives -1, which is not a usable index.
    EXPECT_EQ(title::DistinctDraw::other(1, 0), 0) << "one entry: no different one exists";
    EXPECT_EQ(title::DistinctDraw::other(0, 0), -1);
    EXPECT_EQ(title::DistinctDraw::any(0), -1);
}

}  // namespace
