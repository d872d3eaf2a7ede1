// The windows over a level: the arcade summaries that advance the run, the
// lost level and the mini-game windows, the end windows' unlocks, and the
// pause window's draws.
#include "WindowFlowFixture.h"

#include "title/core/ConstClass.h"
#include "title/windows/UIText.h"

namespace {

using B = title::TNonStateButton;
using S = title::TWindowState;
using title::ConstClass;
using title::ScoreManager;
using title::TGlobalClass;
using title::TitleId;
using title::TSaveGame;

// Every test here begins inside a Selvane arcade run in classic mode, with the player in save slot
// 0. That is why the tests read index 0 of the TSaveGame arrays, while currentPlayer is the
// working copy of the same player.
class WindowLevelFlowTest : public WindowFlowFixture {
protected:
    // The mode flags are statics that earlier tests may have changed, so they are set afresh each
    // time. A test that needs another mode overrides them in its own body.
    void SetUp() override {
        WindowFlowFixture::SetUp();
        start(TitleId::Selvane, fenlow::Global::GAMESCREEN_ID);
        profile(0, "Ann");
        TGlobalClass::arcadeMode = true;
        TGlobalClass::gameMode = ConstClass::CLASSIC_MODE;
        TGlobalClass::EnableLeaderboardBtn = true;
    }
    title::GameScreen& level() { return *global().gameScreen; }
    // The level just won: number, running score and seconds left.
    void won(int32_t number, int32_t score, double secondsLeft) {
        level().currentLevelArcade = number;
        level().gameDuration = secondsLeft;
        // Both scores start equal, so any difference after a window opens comes from that window.
        ScoreManager::totalScore = ScoreManager::score = score;
    }
};

// The advance happens when the window opens, not when a button is pressed. With 10.5 seconds left
// the bonus is 210, or 20 points a second, so 1000 becomes 1210, and level 3 becomes 4.
TEST_F(WindowLevelFlowTest, SummaryAddsTheBonusAndStoresTheNextLevelBeforeAnyButton) {
    won(3, 1000, 10.5);
    level().bonusLevel = true;
    w().showWindow(int32_t(S::ARCADE_LEVEL_COMPLETE));
    EXPECT_EQ(level().currentLevelArcade, 4);
    EXPECT_EQ(ScoreManager::totalScore, 1210);
    const auto& p = TSaveGame::currentPlayer;
    // The new total is also the start score of level 4, the value a retry of that level goes back
    // to.
    EXPECT_EQ(p.initScore, 1210);
    EXPECT_EQ(p.currentLevelArcade, 4);
    EXPECT_EQ(p.scoreArcade, 1210);
    EXPECT_TRUE(p.forceNewGame);
    EXPECT_FALSE(p.bonusLevelArcade);
    // In the store already: leaving by any way keeps the advance.
    EXPECT_EQ(TSaveGame::currentLevelArcade[0], 4);
    EXPECT_TRUE(TSaveGame::forceNewGame[0]);
    // The flag belonged to the level just won; left set, it would carry over into the next one.
    EXPECT_FALSE(level().bonusLevel);
    // The line is made for level 4, since the number has already moved on by the time the text is
    // written.
    EXPECT_EQ(textOf(w().arcadePercentageText), w().progressLine(4));
    EXPECT_TRUE(w().arcadeBonusScoreText->visible());
    EXPECT_NE(textOf(w().arcadeBonusScoreText).find("210"), std::string::npos);
    EXPECT_NE(textOf(w().widgetNotifInfo).find(title::UIText().get("W_funfacts_text_only")), std::string::npos);
    EXPECT_TRUE(w().leaderBoardBtn->visible());
    press(w().buttonRight, B::NEXT_LEVEL);
    // The button passes on one request to advance. The level number itself was raised when the
    // window opened.
    EXPECT_EQ(w().advances, 1);
}

TEST_F(WindowLevelFlowTest, RelaxOrExpressGivesNoBonusLine) {
    // Either condition alone must suppress the bonus: relax in classic mode, and express mode
    // without relax.
    struct Case {
        bool relax;
        int32_t mode;
    };
    for (const Case& c : {Case{true, ConstClass::CLASSIC_MODE}, Case{false, ConstClass::EXPRESS_MODE}}) {
        TGlobalClass::relaxModeOn = c.relax;
        TGlobalClass::gameMode = c.mode;
        // Cleared in each pass, so that no bonus from earlier can account for what the window
        // shows.
        level().bonusScore = 0;
        won(5, 500, 30);
        w().showWindow(int32_t(S::ARCADE_LEVEL_COMPLETE));
        // Thirty seconds at 20 points each would have added 600; the total staying at 500 shows
        // that no time bonus was counted. The level still moves from 5 to 6.
        EXPECT_EQ(ScoreManager::totalScore, 500) << c.mode;
        EXPECT_FALSE(w().arcadeBonusScoreText->visible()) << c.mode;
        EXPECT_EQ(level().currentLevelArcade, 6);
        w().hideLargeFrame();
    }
    // A static, put back so that relax mode does not reach the tests that run after this one.
    TGlobalClass::relaxModeOn = false;
}

TEST_F(WindowLevelFlowTest, AfterTheMiniGameTheSummaryShowsItsBonusAndSavesTheAdvance) {
    global().currentSceneID = fenlow::Global::MATCH3SCREEN_ID;
    TGlobalClass::gameMode = ConstClass::MATCH3_MODE;
    // The summary only reports this amount. The total is 2700 before and after, so the 700 is not
    // added again, nor are the 50 seconds left.
    global()._match3Screen->convertedBonus = 700;
    won(4, 2700, 50);
    w().showWindow(int32_t(S::ARCADE_LEVEL_COMPLETE));
    EXPECT_EQ(ScoreManager::totalScore, 2700) << "no time bonus after the mini-game";
    EXPECT_NE(textOf(w().arcadeBonusScoreText).find("700"), std::string::npos);
    EXPECT_EQ(TSaveGame::currentLevelArcade[0], 5) << "saved before Main Menu can leave";
    press(w().buttonLeft, B::MAINMENU_BUTTON);
    // Asserted, not expected, because the next line indexes the list and would read past its end
    // if no fade had been recorded.
    ASSERT_EQ(w().fades.size(), 1u);
    EXPECT_EQ(w().fades[0], global()._mainMenuScreen.get());
    EXPECT_EQ(TSaveGame::currentLevelArcade[0], 5);
}

// The bonus follows the same rate as in the ordinary summary: 900 plus 2 seconds at 20 points is
// 940. The window differs in its parts, using the small bonus text and hiding the progress line,
// the fun fact and the leaderboard button.
TEST_F(WindowLevelFlowTest, TenthLevelSummaryHasTheAdvertAndNoFunFact) {
    won(10, 900, 2);
    level().bonusLevel = true;
    // Set to false first, so that finding it true afterwards proves the window set it.
    title::AdsClass::reshowAds = false;
    w().showWindow(int32_t(S::ARCADE_LEVEL_COMPLETE_ADS));
    EXPECT_EQ(level().currentLevelArcade, 11);
    EXPECT_EQ(TSaveGame::currentPlayer.initScore, 940);
    EXPECT_TRUE(level().bonusLevel) << "window 37 leaves the bonus flag";
    EXPECT_TRUE(title::AdsClass::reshowAds);
    EXPECT_FALSE(w().widgetNotifInfo->visible());
    EXPECT_FALSE(w().arcadePercentageText->visible());
    EXPECT_FALSE(w().leaderBoardBtn->visible());
    EXPECT_TRUE(w().arcadeBonusScoreTextSmall->visible());
    press(w().buttonRight, B::NEXT_LEVEL);
    EXPECT_EQ(w().advances, 1);
}

// A retry discards the points of the lost attempt: both scores drop from 5000 to the stored start
// score of 4200, and the level stays at 61.
TEST_F(WindowLevelFlowTest, TryAgainStartsTheLevelAgainFromItsStartScore) {
    won(61, 5000, 0);
    TSaveGame::currentPlayer.initScore = 4200;
    w().showWindow(int32_t(S::ARCADE_LEVEL_FAILED));
    EXPECT_EQ(textOf(w().arcadePercentageText), w().progressLine(61));
    // Level 61 reads as 50 percent because the 60 levels before it are counted, not the current
    // one.
    EXPECT_NE(textOf(w().arcadePercentageText).find("\n50"), std::string::npos);
    press(w().buttonRight, B::CONTINUE_ARCADE_FAILED);
    EXPECT_EQ(ScoreManager::totalScore, 4200);
    EXPECT_EQ(ScoreManager::score, 4200);
    ASSERT_EQ(w().fades.size(), 1u);
    EXPECT_EQ(w().fades[0], global().gameScreen.get());
    EXPECT_EQ(level().currentLevelArcade, 61);
}

// The confirm window can be opened from two different windows, so Cancel has to remember which one
// it covers. The loop tries both and leaves the lost-level window open, from which the real skip
// then starts.
TEST_F(WindowLevelFlowTest, SkipCancelReturnsToTheWindowBelowAndSkipMovesBothCounters) {
    global().currentSceneID = fenlow::Global::MATCH3SCREEN_ID;
    TGlobalClass::gameMode = ConstClass::MATCH3_MODE;
    auto& game = *global()._match3Screen;
    game.match3Level = 2;
    won(9, 3000, 0);
    // won() sets only the level screen's number. The player's own copy is set here so that the
    // store has a known old value, 9, to be compared with at the end.
    TSaveGame::currentPlayer.currentLevelArcade = 9;
    TSaveGame::currentPlayer.initScore = 2500;
    TSaveGame::currentPlayer.startedMatch3 = true;
    for (uint32_t below : {uint32_t(S::MATCH3_START), S::ARCADE_LEVEL_FAILED}) {
        w().showWindow(int32_t(below));
        press(w().buttonLeft, B::SKIP_BUTTON);
        EXPECT_EQ(w().activeState, uint32_t(S::CONFIRM_SKIP));
        press(w().smallButtonRight, B::CANCEL_BUTTON);
        EXPECT_EQ(w().activeState, below);
        // Going back must restore the buttons and the dim layer as well as the state number, or
        // the player would face a window that cannot be used.
        EXPECT_TRUE(w().buttonLeft->visible());
        EXPECT_TRUE(dimShown());
    }
    press(w().buttonLeft, B::SKIP_BUTTON);
    press(w().smallButtonLeft, B::YES_BUTTON);
    // Skipping raises the mini-game level from 2 to 3 and stores it at once, and raises the arcade
    // level from 9 to 10 on the screen only. The score returns to the start score, 2500, so a
    // skipped game earns nothing.
    EXPECT_EQ(game.match3Level, 3);
    EXPECT_EQ(TSaveGame::match3Level[0], 3);
    EXPECT_FALSE(TSaveGame::startedMatch3[0]);
    EXPECT_EQ(ScoreManager::totalScore, 2500);
    EXPECT_EQ(level().currentLevelArcade, 10);
    EXPECT_EQ(TSaveGame::currentLevelArcade[0], 9) << "the level screen stores the new number when it next saves";
    EXPECT_EQ(w().advances, 1);
}

TEST_F(WindowLevelFlowTest, TheEndWindowsUnlockTheNextMode) {
    // The last two fields are the notices expected after the window opens. Challenge difficulty in
    // classic unlocks memory, and in memory mode it unlocks survival; normal difficulty unlocks
    // nothing there, while finishing the arcade announces survival.
    struct Case {
        uint32_t window;
        int32_t mode, difficulty;
        bool memoryJust, survivalJust;
    };
    const Case cases[] = {
        {S::CONGRATULATIONS, ConstClass::CLASSIC_MODE, ConstClass::CHALLENGE_DIFFICULTY, true, false},
        {S::CONGRATULATIONS, ConstClass::MEMORY_MODE, ConstClass::CHALLENGE_DIFFICULTY, false, true},
        {S::CONGRATULATIONS, ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, false, false},
        {S::ARCADE_COMPLETE_ALL, ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, false, true},
    };
    for (const Case& c : cases) {
        profile(0, "Ann");
        auto& p = TSaveGame::currentPlayer;
        // Both unlocks and both notices are cleared in every pass; otherwise an unlock from one
        // row would silence or fake the result of the next.
        p.memoryUnlock = p.survivalUnlock = false;
        TGlobalClass::memoryJustUnlocked = TGlobalClass::survivalJustUnlocked = false;
        TGlobalClass::arcadeMode = c.window == S::ARCADE_COMPLETE_ALL;
        TGlobalClass::gameMode = c.mode;
        TGlobalClass::gameDifficulty = c.difficulty;
        w().showWindow(int32_t(c.window));
        EXPECT_EQ(TGlobalClass::memoryJustUnlocked, c.memoryJust) << c.window << " " << c.mode;
        EXPECT_EQ(TGlobalClass::survivalJustUnlocked, c.survivalJust) << c.window << " " << c.mode;
        if (c.window == S::CONGRATULATIONS) {
            // This window grants memory mode itself, so the player's unlock and the notice flag
            // must agree. In the arcade's end window only the notice flag is raised.
            EXPECT_EQ(p.memoryUnlock, c.memoryJust);
        }
        EXPECT_FALSE(c.window == S::ARCADE_COMPLETE_ALL && p.survivalUnlock) << "41 leaves the unlock to the notice";
        w().closeShownFrame();
    }
    // With survival unlocked already, window 41 has nothing to announce.
    TSaveGame::currentPlayer.survivalUnlock = true;
    // The last row of the table left this flag true, so it has to be cleared before the check
    // means anything.
    TGlobalClass::survivalJustUnlocked = false;
    w().showWindow(int32_t(S::ARCADE_COMPLETE_ALL));
    EXPECT_FALSE(TGlobalClass::survivalJustUnlocked);
}

TEST_F(WindowLevelFlowTest, PauseFunFactsNeverRepeatAndMemoryShowsItsTip) {
    title::UIText texts;
    // With a single fact the rule against repeats could not be kept, so the test needs at least
    // two.
    ASSERT_GE(texts.count("Fun_facts_text"), 2u);
    const std::string factPrefix = texts.get("W_funfacts_text_only") + " ";
    int facts = 0;
    int32_t previous = w().lastFunFact;
    for (int k = 0; k < 60; ++k) {
        w().showWindow(int32_t(S::PAUSE_GAME));
        EXPECT_TRUE(level().paused);
        // Holds on every pause, including those that show another kind of text: a new fact is
        // drawn each time, whether or not it ends up on screen.
        ASSERT_NE(w().lastFunFact, previous) << "the fact drawn differs from the last one";
        previous = w().lastFunFact;
        // rfind with position 0 matches only at the very start, so this counts lines that begin
        // with the fact prefix.
        if (textOf(w().widgetNotifInfo).rfind(factPrefix, 0) == 0) ++facts;
        press(w().buttonRight, B::RESUME_BUTTON);
        EXPECT_FALSE(level().paused);
        EXPECT_FALSE(w().soundText->visible());
    }
    EXPECT_GT(facts, 0);
    // Together the two bounds show that the pause window mixes facts with some other text over the
    // 60 draws.
    EXPECT_LT(facts, 60);
    TGlobalClass::gameMode = ConstClass::MEMORY_MODE;
    const int32_t kept = w().lastFunFact;
    w().showWindow(int32_t(S::PAUSE_GAME));
    EXPECT_EQ(textOf(w().widgetNotifInfo), title::ExtendTextField::convertLineBreaks(texts.get("W_tips_memory")));
    // Memory mode shows its fixed tip and draws no fact, so the last index stays as it was.
    EXPECT_EQ(w().lastFunFact, kept);
}

TEST_F(WindowLevelFlowTest, PauseSwitchesFlipSoundAndRelaxTwiceBackToStart) {
    // A known start, since each press flips whatever state it finds: the first pass must end
    // muted, the second with sound again.
    global().Mute(false);
    w().showWindow(int32_t(S::PAUSE_GAME));
    EXPECT_TRUE(w().relaxButton->visible()) << "the arcade run has the relax switch";
    for (int k = 1; k <= 2; ++k) {
        press(w().soundButton, B::SOUND_BUTTON);
        EXPECT_EQ(global().Mute(), k == 1);
        // The label names the state of the sound, not what the press will do, so it reads off
        // while muted.
        EXPECT_EQ(w().soundButton->_text->text(), w().text(k == 1 ? "W_off_button" : "W_on_button"));
        press(w().relaxButton, B::RELAX_BUTTON);
        EXPECT_EQ(TGlobalClass::relaxModeOn, k == 1);
        // Relax mode is kept in three places, the running game, the save slot and the current
        // player, and one press has to change them together.
        EXPECT_EQ(TSaveGame::relaxMode[0], k == 1);
        EXPECT_EQ(TSaveGame::currentPlayer.relaxMode, k == 1);
    }
    press(w().buttonRight, B::RESUME_BUTTON);
    TGlobalClass::arcadeMode = false;
    w().showWindow(int32_t(S::PAUSE_GAME));
    EXPECT_FALSE(w().relaxButton->visible()) << "the extra modes have none";
}

TEST_F(WindowLevelFlowTest, MemoryHelpOkStartsTheMemorizePhase) {
    TGlobalClass::maxItems = 6;
    w().showWindow(S::MEMORY_HELP);
    press(w().smallUniButton, B::OK_BUTTON);
    EXPECT_EQ(level().lastHelpShown, S::MEMORY_HELP);
    EXPECT_TRUE(level().onMemorize);
    // The time depends on the number of items: 6 items give 18 seconds.
    EXPECT_DOUBLE_EQ(level().memorizeDuration, 18.0);
    EXPECT_EQ(w().activeState, uint32_t(S::SETUP_MEMORY_ITEM));
    press(w().uniButton, B::START_BUTTON);
    EXPECT_FALSE(level().onMemorize);
    // Start ends the phase early by putting the remaining time below zero, at -0.5, and the dim
    // layer goes away with the window.
    EXPECT_DOUBLE_EQ(level().memorizeDuration, -0.5);
    EXPECT_FALSE(dimShown());
}

// Kept apart from the class above because that one starts Selvane in its SetUp; here each test
// starts Orrick itself.
class OrrickLevelFlowTest : public WindowFlowFixture {};

TEST_F(OrrickLevelFlowTest, ProgressCountsOneHundredThirtyAndTheScoreLineHasCommas) {
    start(TitleId::Orrick, fenlow::Global::GAMESCREEN_ID);
    profile(0, "Ann");
    // Zero on purpose: the percentages below must come out right without this value.
    TGlobalClass::MAX_LEVEL_ARCADE = 0;
    // The levels before the current one count out of 130: 65 of 130 is 50 for level 66, none is 0
    // for level 1, and 129 of 130 is cut down to 99 for level 130.
    for (auto [levelNo, percent] : {std::pair{66, 50}, {1, 0}, {130, 99}})
        EXPECT_NE(w().progressLine(levelNo).find("\n" + std::to_string(percent)), std::string::npos) << levelNo;
    TGlobalClass::arcadeMode = false;
    ScoreManager::totalScore = 1234567;
    w().showWindow(int32_t(S::LEVEL_COMPLETE));
    EXPECT_EQ(textOf(w().smallWidgetNotifInfo), "Score : 1,234,567");
    // Zero is the edge case of the formatting: it must print as a plain 0, not as an empty text.
    ScoreManager::totalScore = 0;
    w().showWindow(int32_t(S::BONUS_LEVEL_COMPLETE));
    EXPECT_EQ(textOf(w().smallWidgetNotifInfo), "Score : 0");
}

TEST_F(OrrickLevelFlowTest, TriviaAndFactsNeverRepeatAcrossBothWindows) {
    start(TitleId::Orrick, fenlow::Global::GAMESCREEN_ID);
    profile(0, "Ann");
    TGlobalClass::arcadeMode = true;
    TGlobalClass::gameMode = ConstClass::CLASSIC_MODE;
    title::UIText texts;
    const std::string triviaPrefix = texts.get("W_trivia_text_only") + " ";
    const std::string factPrefix = texts.get("W_funfacts_text_only") + " ";
    int trivia = 0, facts = 0;
    for (int k = 0; k < 40; ++k) {
        // Both indexes are noted before the window opens, as either kind may be drawn. Only the
        // kind that is then shown is compared with its old value.
        const int32_t triviaBefore = w().lastTrivia, factBefore = w().lastFunFact;
        // Even passes open the level summary and odd ones the pause window, so a repeat carried
        // from one window into the other would be noticed.
        w().showWindow(int32_t(k % 2 ? S::PAUSE_GAME : S::ARCADE_LEVEL_COMPLETE));
        const std::string line = textOf(w().widgetNotifInfo);
        if (line.rfind(triviaPrefix, 0) == 0) {
            ++trivia;
            EXPECT_NE(w().lastTrivia, triviaBefore);
            // Ties the index to the screen: the entry at lastTrivia must be the text shown, so a
            // changed index with an old text would fail.
            EXPECT_EQ(line, title::ExtendTextField::convertLineBreaks(triviaPrefix +
                                                                      texts.entry("orrick_trivia", w().lastTrivia)));
        } else if (line.rfind(factPrefix, 0) == 0) {
            ++facts;
            EXPECT_NE(w().lastFunFact, factBefore);
        }
        EXPECT_EQ(w().widgetNotifInfo->color(), 0x000000u);
        w().hideLargeFrame();
    }
    // Without these two counts the loop could pass having seen only one kind of line, or neither.
    EXPECT_GT(trivia, 0);
    EXPECT_GT(facts, 0);
}

}  // namespace
