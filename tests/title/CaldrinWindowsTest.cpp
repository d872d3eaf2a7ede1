// Caldrin's window layer: its fixed texts and buttons by window, its widget
// set, the profile flows, the pause text and where "level_complete" plays.
#include "TestLauncher.h"
#include "WindowFlowFixture.h"

#include <algorithm>
#include <set>

#include "platform/gpu2d/ColorMatrixFilter.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/Trace.h"
#include "support/ArcadeTips.h"
#include "title/core/ConstClass.h"
#include "title/core/Settings.h"
#include "title/windows/CaldrinTexts.h"
#include "title/windows/NameInputField.h"

namespace {

using B = title::TNonStateButton;
using S = title::TWindowState;
using fenlow::Global;
using title::CaldrinTexts;
using title::TGlobalClass;
using title::TSaveGame;
using title::TWindowDisplay;
using Field = std::shared_ptr<title::ExtendTextField> TWindowDisplay::*;
using Button = std::shared_ptr<B> TWindowDisplay::*;

// Keeps effect names in the order they were played, so a test can compare the whole list after a
// window opens.
class Effects : public RecordingSound {
public:
    std::vector<std::string> effects;
    void playSFX(const std::string& name) override { effects.push_back(name); }
};

// Base of the window tests. A test calls begin first, because the helpers reach the display
// through w(), and then underLauncher if it wants to see what the host is told.
class CaldrinWindows : public WindowFlowFixture {
protected:
    void begin(int32_t sceneId) {
        start(title::TitleId::Caldrin, sceneId);
        // A fatal assertion inside start returns from start alone, so begin has to stop here
        // itself before it touches a title that did not come up.
        if (HasFatalFailure()) return;
        effects_ = std::make_shared<Effects>();
        global()._soundAsset = effects_;
        // The greeting lines the profile windows rewrite.
        auto& menu = *global()._mainMenuScreen;
        // Made only where the scene left none, so a field that is already there stays in use.
        if (!menu.currentPlayerText)
            menu.currentPlayerText = std::make_shared<title::ExtendTextField>(300, 40, "", "mulan 25", 25.f);
        if (!menu.changePlayerText)
            menu.changePlayerText = std::make_shared<title::ExtendTextField>(300, 40, "", "mulan 25", 25.f);
    }
    // The text goes in before the key-up, so the handler that runs on the event meets the finished
    // name. A failed assertion here leaves just this helper, and the calling test runs on.
    void typeName(const std::string& typed) {
        ASSERT_TRUE(w().inputName && w().inputName->visible());
        w().inputName->type(typed);
        platform::runtime::KeyboardEvent up(platform::runtime::KeyboardEvent::kKeyUp, 65);
        w().onKeyUp(up);
    }
    // Opens the profile list, creates a profile named as typed, back to the list.
    void create(const std::string& typed) {
        w().showWindow(int32_t(S::CHANGE_PLAYER));
        press(w().buttonRight, B::CREATE_PLAYER_BUTTON);
        typeName(typed);
        // The window's "Done" button carries the YES_BUTTON id; there is no separate id for it in
        // this window.
        press(w().smallButtonRight, B::YES_BUTTON);
    }
    // Counts the slots flagged as used, whatever their names, so two profiles with the same name
    // count as two.
    int usedSlots() { return int(std::count(TSaveGame::usedSlot.begin(), TSaveGame::usedSlot.end(), true)); }
    // The title under a launcher in a host mode: the launcher records what
    // reaches the host.
    void underLauncher() {
        launcher_ = TestLauncher::make();
        tamrow::QXGameLib::Publisher = tamrow::QXGameLib::PUBLISHER_QXFHOUSE;
        tamrow::QXGameLib::GetMain(launcher_->root);
    }
    // Counts exact matches of the recorded line. launcher_ is read unchecked, so underLauncher
    // must have run before.
    size_t hostHeard(const std::string& call) {
        return size_t(std::count(launcher_->calls.begin(), launcher_->calls.end(), call));
    }
    std::shared_ptr<Effects> effects_;
    std::shared_ptr<TestLauncher> launcher_;
};

// ---------------------------------------------------------------- windows

struct ButtonCase {
    // A pointer to a member, not a widget: the table is built before any display exists, and the
    // test applies the pointer to the display it has just started.
    Button button;
    const char* label;
    uint32_t id;
};
// One row of the window table: the window to open, the scene to open it in, up to two text fields
// with the text expected in them, and the buttons to look at.
struct WindowCase {
    uint32_t window;
    int32_t scene;
    // The field to read first. It differs by window, because the small panel, the big panel and
    // the header have text fields of their own.
    Field title;
    const char* titleText;
    Field body;  // null: not checked
    const char* bodyText;
    std::vector<ButtonCase> buttons;
};

// Lets the test framework print a failing row by its window number instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const WindowCase& c) { return out << "window " << c.window; }

// Short names for the members the rows use, so that a row fits on a line or two. The small panel,
// the big panel and the header texts are separate widgets, and naming the wrong one makes a row
// read a field its window does not fill.
const auto kSmallTitle = &TWindowDisplay::smallWidgetNotifMenu;
const auto kSmallBody = &TWindowDisplay::smallWidgetNotifInfo;
const auto kBigTitle = &TWindowDisplay::widgetNotifMenu;
const auto kBigBody = &TWindowDisplay::widgetNotifInfo;
const auto kHeader = &TWindowDisplay::notifMenu;
const auto kHint = &TWindowDisplay::notifInfo;
constexpr auto kSL = &TWindowDisplay::smallButtonLeft;
constexpr auto kSR = &TWindowDisplay::smallButtonRight;
constexpr auto kSU = &TWindowDisplay::smallUniButton;
constexpr auto kSC = &TWindowDisplay::smallCloseButton;
constexpr auto kL = &TWindowDisplay::buttonLeft;
constexpr auto kR = &TWindowDisplay::buttonRight;
constexpr auto kU = &TWindowDisplay::uniButton;
constexpr auto kC = &TWindowDisplay::closeButton;

// The second field of a row is not tied to a body text: HOWTOPLAY reads the header there, and
// TIMES_UP reads the big panel's title for the score. A row lists the buttons it wants checked;
// another button that happens to show does not fail it. Where the second field is nullptr, the
// empty string beside it is not compared.
const std::vector<WindowCase> kWindows = {
    {S::EXIT_WINDOW, 1, kSmallTitle, "EXIT?", nullptr, "",
     {{kSL, "No", B::CANCELEXIT_BUTTON}, {kSR, "Yes", B::CONFIRMEXIT_BUTTON}, {kSU, "More Games!", B::MOREGAMES_BUTTON}}},
    {S::SHOWARCADE_NO_SAVE, 1, kSmallTitle, "ARCADE MODE", kSmallBody,
     "Play 100 Exciting Levels set in the beautiful world of Caldrins.",
     {{kSU, "Play!", B::PLAY_BUTTON}, {kSC, "", B::CANCEL_BUTTON}}},
    {S::SHOWARCADE_SAVED, 1, kBigTitle, "ARCADE MODE", kBigBody,
     "Play 100 Exciting Levels set in the beautiful world of Caldrins.",
     {{kL, "New Game", B::NEWGAME_BUTTON}, {kR, "Continue", B::CONTINUE_BUTTON}, {kC, "", B::CANCEL_BUTTON}}},
    {S::CONFIRMARCADE_NEWGAME, 1, kSmallTitle, "Are You Sure?", kSmallBody,
     "Do you really want to start a New Game?\nThis can't be undone.",
     {{kSL, "New Game", B::CONFIRM_ARCADE_NEWGAME_BUTTON}, {kSR, "Cancel", B::CANCEL_BUTTON}}},
    {S::CLASSIC_PLAY, 1, kSmallTitle, "CLASSIC MODE", kSmallBody, "Play Classic Hidden Object Game!",
     {{kSU, "PLAY!", B::PLAY_BUTTON}, {kSC, "", B::CANCEL_BUTTON}}},
    {S::MEMORY_PLAY, 1, kSmallTitle, "MEMORY MODE", kSmallBody, "Play Challenging Memory Mode!",
     {{kSU, "PLAY!", B::PLAY_BUTTON}}},
    {S::SURVIVAL_PLAY, 1, kSmallTitle, "SURVIVAL MODE", kSmallBody, "How many levels you can beat\nbefore time run out?",
     {{kSU, "PLAY!", B::PLAY_BUTTON}}},
    {S::FLASH_PLAY, 1, kSmallTitle, "MEMORY FLASH MODE", kSmallBody,
     "Love Hidden Object + Memory?\nPlay this Mode for More Challenge!\u201d", {{kSU, "PLAY!", B::PLAY_BUTTON}}},
    {S::MEMORY_NEWGAME, 1, kSmallTitle, "Continue Game?", kSmallBody,
     "You have a previously Saved Game.\nDo you Want to Continue?",
     {{kSL, "New Game", B::NEWGAME_BUTTON}, {kSR, "Continue", B::CONTINUE_BUTTON}, {kSC, "", B::CANCEL_BUTTON}}},
    {S::JUSTUNLOCK_CLASSIC, 1, kSmallTitle, "CLASSIC MODE", kSmallBody, "Classic Mode Unlocked!",
     {{kSU, "OK", B::OK_BUTTON}}},
    {S::JUSTUNLOCKED_FLASH, 1, kSmallTitle, "MEMORY FLASH MODE", kSmallBody, "Memory Flash Mode Unlocked!",
     {{kSU, "OK", B::OK_BUTTON}}},
    {S::DEFAULT_GAME_MODE, 1, kHeader, "GAME MODE", kHint, "How do you want to play?", {{kU, "Cancel", B::CANCEL_BUTTON}}},
    {S::CHOOSE_DIFFICULTY, 1, kHeader, "GAME DIFFICULTY", kHint, "How difficult the game will be",
     {{kU, "Cancel", B::CANCEL_BUTTON}}},
    {S::DELETE_PLAYER, 1, kSmallTitle, "DELETE PLAYER?", kSmallBody,
     "Are you sure want to delete?\nThis can't be undone.", {{kSL, "No", B::NO_BUTTON}, {kSR, "Yes", B::YES_BUTTON}}},
    {S::CREATE_NEW_PLAYER, 1, kSmallTitle, "CREATE NEW PLAYER?", kSmallBody, "Input Your Name",
     {{kSL, "Cancel", B::NO_BUTTON}, {kSR, "Done", B::YES_BUTTON}}},
    {S::USED_NAME_WARNING, 1, kSmallTitle, "TRY AGAIN", kSmallBody,
     "The name you entered is already in use. Please try again.", {{kSU, "OK", B::OK_BUTTON}}},
    {S::HOWTOPLAY, 1, kBigTitle, "Caldrin Tovrels", kHeader, "HOW TO PLAY",
     {{kL, "PREV", B::PREV_PAGE}, {kR, "NEXT", B::NEXT_PAGE}, {kSC, "", B::CANCEL_BUTTON}}},
    {uint32_t(S::MATCH3_HELP), 2, kBigTitle, "Mini Game", nullptr, "", {{kSU, "GOT IT!", B::OK_BUTTON}}},
    {uint32_t(S::EXPRESS_HELP), 2, kBigTitle, "Express Mode", nullptr, "", {{kSU, "READY!", B::OK_BUTTON}}},
    {uint32_t(S::WORD_HELP), 2, kBigTitle, "WORD MODE", nullptr, "", {{kSU, "GOT IT!", B::OK_BUTTON}}},
    {S::PAUSE_GAME, 2, kBigTitle, "GAME PAUSED", nullptr, "",
     {{kL, "Main Menu", B::MAINMENU_BUTTON}, {kR, "Resume", B::RESUME_BUTTON},
      {&TWindowDisplay::soundButton, "ON", B::SOUND_BUTTON}}},
    {S::LEVEL_COMPLETE, 2, kSmallTitle, "LEVEL COMPLETE", nullptr, "", {{kSU, "Next Level", B::NEXT_LEVEL}}},
    {S::BONUS_LEVEL, 2, kSmallTitle, "BONUS LEVEL", kSmallBody, "Items worth more points, but timer ticks faster!",
     {{kSU, "Start!", B::START_BUTTON}}},
    {S::BONUS_LEVEL_COMPLETE, 2, kSmallTitle, "BONUS LEVEL COMPLETE", nullptr, "", {{kSU, "Next Level", B::NEXT_LEVEL}}},
    {S::TIMES_UP, 2, kHeader, "TIME'S UP!", kBigTitle, "Score : 1234567", {{kU, "Main Menu", B::MAINMENU_BUTTON}}},
    {S::CONGRATULATIONS, 2, kHeader, "CONGRATULATIONS!", kBigTitle, "Score : 1234567",
     {{kU, "Main Menu", B::MAINMENU_BUTTON}}},
    {S::SETUP_MEMORY_ITEM, 2, kBigTitle, "MEMORIZE THESE!", kBigBody, "Game will start in xx 's",
     {{kU, "Start!", B::START_BUTTON}}},
    {S::ARCADE_LEVEL_COMPLETE, 2, kBigTitle, "LEVEL COMPLETE", nullptr, "",
     {{kL, "Main Menu", B::MAINMENU_BUTTON}, {kR, "Next Level!", B::NEXT_LEVEL}}},
    {S::ARCADE_LEVEL_COMPLETE_ADS, 2, kBigTitle, "LEVEL COMPLETE", &TWindowDisplay::arcadeBonusScoreTextSmall,
     "Current Score : 1,234,567", {{kL, "Main Menu", B::MAINMENU_BUTTON}, {kR, "Next Level!", B::NEXT_LEVEL}}},
    {S::ARCADE_LEVEL_FAILED, 2, kBigTitle, "LEVEL FAILED", kBigBody,
     "Oops, you failed this level. Would you like to try again?",
     {{kL, "Main Menu", B::MAINMENU_BUTTON}, {kR, "Try Again", B::CONTINUE_ARCADE_FAILED}}},
    {S::ARCADE_COMPLETE_ALL, 2, kBigTitle, "CONGRATULATIONS!", &TWindowDisplay::arcadeScoreText,
     "Final Score :\n1234567", {{kU, "Main Menu", B::MAINMENU_BUTTON}}},
    {uint32_t(S::MATCH3_START), 2, kBigTitle, "MINI GAME", nullptr, "",
     {{kL, "SKIP", B::SKIP_BUTTON}, {kR, "START!", B::START_BUTTON}}},
    {uint32_t(S::CONFIRM_SKIP), 2, kSmallTitle, "Are You Sure?", kSmallBody,
     "Are you sure want to skip this game?\nSkipping minigame will make you miss huge bonus score.",
     {{kSL, "Skip", B::YES_BUTTON}, {kSR, "Cancel", B::CANCEL_BUTTON}}},
};

// Joins the fixture with the parameter interface, so each row runs as a test of its own with a
// freshly started title.
class CaldrinWindowTable : public CaldrinWindows, public testing::WithParamInterface<WindowCase> {};

TEST_P(CaldrinWindowTable, ShowsItsFixedTextsAndButtons) {
    const WindowCase& c = GetParam();
    begin(c.scene);
    // Set before the window opens, because the score lines are composed as it is shown. The rows
    // expect plain digits in three windows and "1,234,567" in ARCADE_LEVEL_COMPLETE_ADS.
    title::ScoreManager::totalScore = 1234567;
    w().showWindow(int32_t(c.window));
    EXPECT_TRUE(dimShown());
    // The row's member pointer picks the field out of this display. The assertion after it is
    // fatal because the next lines go through the pointer.
    const auto& title = w().*c.title;
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->visible());
    EXPECT_EQ(title->text(), c.titleText);
    if (c.body) {
        EXPECT_EQ(textOf(w().*c.body), c.bodyText);
    }
    for (const ButtonCase& b : c.buttons) {
        const auto& button = w().*b.button;
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->visible()) << button->name();
        EXPECT_EQ(button->_text->text(), b.label) << button->name();
        // The widgets are shared between windows, so the id tells what a press means at the
        // moment: smallButtonRight is CONFIRMEXIT_BUTTON in the exit window and YES_BUTTON in
        // DELETE_PLAYER.
        EXPECT_EQ(button->idx, b.id) << button->name();
    }
    // No Caldrin window offers leaderboards.
    EXPECT_FALSE(w().leaderBoardBtn);
    EXPECT_FALSE(w().submitScoreBtn);
}

INSTANTIATE_TEST_SUITE_P(Caldrin, CaldrinWindowTable, testing::ValuesIn(kWindows),
    [](const ::testing::TestParamInfo<WindowCase>& info) {
        const auto& c = info.param;
        // The window number goes into the name because titles repeat: "LEVEL COMPLETE" heads three
        // rows, and the framework does not accept two tests of one name in a suite.
        return caseName(c.titleText, "window", c.window);
    });

TEST_F(CaldrinWindows, ArcadeProgressIsTheLevelMinusOneAndTheScoreHasCommas) {
    begin(Global::MAINMENU_ID);
    profile(0, "Mira");
    // Being on level 37 means 36 of the 100 levels are done, hence 36%, and level 100 still reads
    // 99%. The scores cover nothing at all, 999 just below the first comma, and a number with two
    // commas.
    const struct {
        int32_t level, score;
        const char* progress;
        const char* scoreLine;
    } cases[] = {{1, 0, "Complete Percentage :\n0%", "Current Score :\n0"},
                 {37, 1234567, "Complete Percentage :\n36%", "Current Score :\n1,234,567"},
                 {100, 999, "Complete Percentage :\n99%", "Current Score :\n999"}};
    for (const auto& c : cases) {
        TSaveGame::currentPlayer.currentLevelArcade = c.level;
        TSaveGame::currentPlayer.scoreArcade = c.score;
        // Opened again for each case, after the profile has changed, so the texts must be rebuilt
        // on showing and not kept from the case before.
        w().showWindow(int32_t(S::SHOWARCADE_SAVED));
        EXPECT_EQ(textOf(w().arcadePercentageText), c.progress);
        EXPECT_EQ(textOf(w().arcadeScoreText), c.scoreLine);
        EXPECT_EQ(textOf(w().redText),
                  "We have detected that you have an ongoing game. Would you like to continue?");
    }
}

TEST_F(CaldrinWindows, HowToPlayWrapsOverItsNinePagesAndHelpWindowsShowTheirEntry) {
    begin(Global::MAINMENU_ID);
    w().showWindow(int32_t(S::HOWTOPLAY));
    EXPECT_EQ(textOf(w().widgetNotifInfo), CaldrinTexts::helpInfo()[0]);
    press(w().buttonLeft, B::PREV_PAGE);
    // Back from page 0 wraps to 8, the last of nine pages, though the text tables hold 13 entries;
    // a wrap by table size would land on 12.
    EXPECT_EQ(w().helpPage, 8);
    EXPECT_EQ(textOf(w().widgetNotifMenu), "Flash Mode");
    press(w().buttonRight, B::NEXT_PAGE);
    EXPECT_EQ(textOf(w().widgetNotifMenu), "Caldrin Tovrels");
    // The paging stands at page 0 again here. Each round notes the title before pressing NEXT, so
    // nine rounds see nine pages, and a set of nine means that no title came twice.
    std::set<std::string> seen;
    for (int k = 0; k < 9; ++k) {
        seen.insert(textOf(w().widgetNotifMenu));
        press(w().buttonRight, B::NEXT_PAGE);
    }
    EXPECT_EQ(seen.size(), 9u);
    // These titles must stay out of the paging. WORD_HELP, for one, shows "WORD MODE" in a window
    // of its own.
    for (const char* never : {"ZOOM", "HINT", "SILHOUETTE MODE", "WORD MODE"}) EXPECT_EQ(seen.count(never), 0u);
    for (uint32_t id = S::CLASSIC_HELP; id <= uint32_t(S::WORD_HELP); ++id) {
        w().showWindow(int32_t(id));
        // Window ids and table entries run in step, 41 apart, so an id of 43 would read entry 2.
        // The ids must stay consecutive and within 41 to 53 for the 13 entries; a smaller one
        // would wrap round, as the subtraction is unsigned.
        EXPECT_EQ(textOf(w().widgetNotifMenu), CaldrinTexts::helpTitle()[id - 41]) << id;
        EXPECT_EQ(textOf(w().widgetNotifInfo), CaldrinTexts::helpInfo()[id - 41]) << id;
    }
}

TEST_F(CaldrinWindows, TextTablesHaveTheirCountsAndForm) {
    EXPECT_EQ(CaldrinTexts::tipsListArcade().size(), 13u);
    EXPECT_EQ(CaldrinTexts::tipsListExtras().size(), 14u);
    EXPECT_EQ(CaldrinTexts::funFactsList().size(), 145u);
    EXPECT_EQ(CaldrinTexts::helpTitle().size(), 13u);
    EXPECT_EQ(CaldrinTexts::helpInfo().size(), 13u);
    // Fatal, because the next line reads entry 0. That entry is blank since the item types count
    // from 1, which leaves 1 to 12 for real items.
    ASSERT_EQ(CaldrinTexts::match3ItemType().size(), 13u);
    EXPECT_EQ(CaldrinTexts::match3ItemType()[0], "");
    const auto& facts = CaldrinTexts::funFactsList();
    // A set drops duplicates, so equal sizes mean that no two facts are the same.
    EXPECT_EQ(std::set<std::string>(facts.begin(), facts.end()).size(), facts.size()) << "a fun fact repeats";
    for (const auto* list : {&CaldrinTexts::tipsListArcade(), &CaldrinTexts::tipsListExtras(), &facts})
        for (const std::string& entry : *list) {
            EXPECT_EQ(entry.find('\n'), std::string::npos) << entry;
            // Looks for a backslash followed by the letter n, the form a line break takes when its
            // escape was never turned into one. The line before looks for a real break.
            EXPECT_EQ(entry.find("\\n"), std::string::npos) << entry;
        }
    const auto& arcade = CaldrinTexts::tipsListArcade();
    const auto& extras = CaldrinTexts::tipsListExtras();
    // Eight of the 14 extras tips are also in the arcade list and six are not. Rewording a shared
    // tip in one list alone changes this count.
    EXPECT_EQ(std::count_if(extras.begin(), extras.end(),
                            [&](const std::string& t) { return std::count(arcade.begin(), arcade.end(), t) > 0; }),
              8);
    // The memory tip is built from the first arcade tip, so putting another tip in front of that
    // list changes the memory pause text too.
    EXPECT_EQ(CaldrinTexts::get("W_tips_memory"), "TIPS: " + arcade[0]);
}

// The arcade tips show in the mini-game's pause window too.
TEST_F(CaldrinWindows, ArcadeTipsThatTellOfAHiddenObjectToolSayTheyAreAboutThoseLevels) {
    for (const std::string& tip : CaldrinTexts::tipsListArcade())
        EXPECT_FALSE(arcade_tips::misleadsInTheMiniGame(tip)) << tip;
}

TEST_F(CaldrinWindows, MiniGameGoalNamesTheTargetKindsAndTheMoves) {
    begin(Global::GAMESCREEN_ID);
    auto& game = *global()._match3Screen;
    // The two lists go together by position: type 1 with 10, type 7 with 20, type 12 with 30. A
    // type is an index into match3ItemType, so 12 is the highest that table can name.
    game.targetType = {1, 7, 12};
    game.targetTotal = {10, 20, 30};
    game.totalMoves = 25;
    // The goal text is composed on showing, so the targets and the moves must be set before this
    // call.
    w().showWindow(int32_t(S::MATCH3_START));
    EXPECT_EQ(textOf(w().widgetNotifInfo),
              "It's time for MATCH-3 Minigame!\n\nHow to play:\n- Swap to make matches of 3 or more similar items!\n"
              "- Match 4 items or more to receive huge bonus!\n- In this level, you need to match 10 Crabs, "
              "20 Treasure Chests and 30 Bottles within 25 moves!\nGood Luck!");
}

// ---------------------------------------------------------------- widgets

TEST_F(CaldrinWindows, WidgetSetHasFramesSilhouetteFilterAndCornerCloseButtons) {
    begin(Global::MAINMENU_ID);
    ASSERT_EQ(w().bubbleAr.size(), 3u);
    ASSERT_TRUE(w().silhouetteFilter);
    EXPECT_EQ(w().silhouette->filter(), w().silhouetteFilter);
    EXPECT_EQ(w().silhouette->texture(), w().picture->texture()) << "the silhouette is the pearl drawn black";
    // Opaque white becomes opaque black: the colour channels drop to zero while alpha stays full,
    // so the picture keeps its shape.
    EXPECT_EQ(w().silhouetteFilter->apply(0xFFFFFFFFu), 0xFF000000u);
    for (auto& frame : w().bubbleAr) {
        EXPECT_FALSE(frame->visible());
        // The frames only mark the rows, so they must not take touches themselves.
        EXPECT_FALSE(frame->touchable());
    }
    for (auto [button, panel] : {std::pair{w().closeButton, w().widgetBG}, {w().smallCloseButton, w().smallWidgetBG}}) {
        // The button's middle lies on the panel's top right corner. With a panel at x 100, 400
        // wide, and a button 50 wide, the button's x must be 475, since 475 + 25 = 500.
        EXPECT_FLOAT_EQ(button->x() + button->width() / 2, panel->x() + panel->width()) << button->name();
        EXPECT_FLOAT_EQ(button->y() + button->height() / 2, panel->y()) << button->name();
        EXPECT_EQ(button->_text->text(), "");
        // These buttons have no caption, and refreshing the texts must not give them one.
        w().reloadText(*button->_text);
        EXPECT_EQ(button->_text->text(), "");
    }
    // Built again after its Kill, the title screen still has one set.
    w().Kill(Global::MAINMENU_ID);
    // Kill has to empty the list and drop the filter. If the three old frames stayed, building the
    // set again would leave six.
    EXPECT_TRUE(w().bubbleAr.empty());
    EXPECT_FALSE(w().silhouetteFilter);
    w().initializeWindow(Global::MAINMENU_ID);
    EXPECT_EQ(w().bubbleAr.size(), 3u);
    EXPECT_TRUE(w().silhouetteFilter);
}

TEST_F(CaldrinWindows, ListModeChoiceShowsAFramePerRowAndTheChoiceHidesThem) {
    begin(Global::MAINMENU_ID);
    w().showWindow(int32_t(S::MEMORY_GAME_MODE));
    // Frames follow the rows of the list on show, so the third of the set stays hidden in a list
    // of two.
    EXPECT_TRUE(w().bubbleAr[0]->visible());
    EXPECT_TRUE(w().bubbleAr[1]->visible());
    EXPECT_FALSE(w().bubbleAr[2]->visible()) << "memory lists have two rows";
    EXPECT_TRUE(w().picture->visible());
    EXPECT_TRUE(w().word->visible());
    EXPECT_FALSE(w().silhouette->visible());
    // The tap stores the choice in HOMode and moves straight on to the difficulty window. The
    // frames belong to the list just left and have to go with it.
    tapSlot(title::ConstClass::WORD_MODE);
    EXPECT_EQ(TGlobalClass::HOMode, title::ConstClass::WORD_MODE);
    for (auto& frame : w().bubbleAr) EXPECT_FALSE(frame->visible());
    EXPECT_EQ(w().activeState, S::CHOOSE_DIFFICULTY);
}

TEST_F(CaldrinWindows, PauseTogglesSitAtTheirColumnAndNoLevelSelectIsReported) {
    begin(Global::GAMESCREEN_ID);
    // Comes after begin, so that the started title is the one put under the launcher before any
    // button is pressed.
    underLauncher();
    profile(0, "Mira");
    TGlobalClass::arcadeMode = true;
    EXPECT_FLOAT_EQ(w().soundButton->x(), 450.f);
    EXPECT_FLOAT_EQ(w().relaxButton->x(), 450.f);
    EXPECT_EQ(w().soundText->text(), "SOUND :");
    EXPECT_EQ(w().relaxText->text(), "RELAX MODE : ");
    // The pause window's buttons, then Try Again on both play screens.
    w().showWindow(int32_t(S::PAUSE_GAME));
    press(w().soundButton, B::SOUND_BUTTON);
    press(w().relaxButton, B::RELAX_BUTTON);
    press(w().buttonRight, B::RESUME_BUTTON);
    // The same failed window on both play screens. Only the scene id is switched, which is enough
    // for Try Again to take the path of that screen.
    for (int32_t scene : {Global::GAMESCREEN_ID, Global::MATCH3SCREEN_ID}) {
        global().currentSceneID = scene;
        w().showWindow(int32_t(S::ARCADE_LEVEL_FAILED));
        press(w().buttonRight, B::CONTINUE_ARCADE_FAILED);
    }
    // Two Try Again presses make two fades, so Resume and the two toggles started none.
    EXPECT_EQ(w().fades.size(), 2u) << "each Try Again starts its level again";
    EXPECT_EQ(hostHeard("ReportGameState [level_select]"), 0u) << testing::PrintToString(launcher_->calls);
    // The same route carries the title's own reports.
    TGlobalClass::ReportGameState(TGlobalClass::GAMESTATE_LEVEL_SELECT);
    // Without this the zero above would prove little: a launcher that recorded nothing would give
    // zero as well.
    EXPECT_EQ(hostHeard("ReportGameState [level_select]"), 1u);
}

TEST_F(CaldrinWindows, TheReTexturingPassGivesTheSharedWidgetsTheirFramesAgainAndBuildsNothing) {
    begin(Global::GAMESCREEN_ID);
    // Four fully transparent pixels, a texture that none of the widgets would have by itself, so
    // finding an atlas frame afterwards means the pass really put it there.
    auto blank = platform::gpu2d::Texture::fromPixels(2, 2, std::vector<uint32_t>(4, 0u));
    w().widgetBG->setTexture(blank);
    w().buttonRight->_image->setTexture(blank);
    w().smallCloseButton->_image->setTexture(blank);
    // Opening a window gives the shared buttons their captions and ids, so there is a caption that
    // the pass could wrongly wipe.
    w().showWindow(int32_t(S::PAUSE_GAME));
    const std::string label = w().buttonRight->_text->text();
    // Taken before the pass. A second widget set added to the scene would raise this number.
    const size_t children = global()._gameS->numChildren();
    w().setTexture(Global::GAMESCREEN_ID);
    EXPECT_EQ(w().widgetBG->texture(), w().windowsAtlas->getTexture("widget_BG"));
    EXPECT_EQ(w().buttonRight->_image->texture(), w().windowsAtlas->getTexture("button"));
    EXPECT_EQ(w().smallCloseButton->_image->texture(), w().windowsAtlas->getTexture("exit_button"));
    EXPECT_EQ(w().buttonRight->_text->text(), label);
    EXPECT_EQ(global()._gameS->numChildren(), children) << "no second widget set";
    EXPECT_FALSE(w().onLoadProgress);
    // reload must hold to the same rule as setTexture and add no children.
    w().reload();
    EXPECT_EQ(global()._gameS->numChildren(), children);
}

// ---------------------------------------------------------------- profiles

TEST_F(CaldrinWindows, CreatedNamesAreTrimmedAndComparedAsTyped) {
    begin(Global::MAINMENU_ID);
    // Two trailing blanks are cut when the name is stored. The comparison with names in use comes
    // before that, on the text as typed, and the cases below depend on this order.
    create("Mira  ");
    EXPECT_EQ(TSaveGame::playerName[0], "Mira");
    EXPECT_EQ(w().activeState, S::CHANGE_PLAYER);
    EXPECT_EQ(textOf(w().notifInfo), "Profile selected: Mira\n(Tap Select button to start playing!)");
    // The new profile is selected at once, and its row and the hint are both yellow.
    EXPECT_EQ(w().playerNameAr[0]->color(), 0xFFFF00u);
    EXPECT_EQ(w().notifInfo->color(), 0xFFFF00u);

    // The stored name exactly as typed: refused.
    create("Mira");
    EXPECT_EQ(w().activeState, S::USED_NAME_WARNING);
    EXPECT_EQ(usedSlots(), 1);
    press(w().smallUniButton, B::OK_BUTTON);
    // OK leads back to the input window rather than to the list. The refused name is cleared, and
    // Done stays disabled while the field is empty.
    EXPECT_EQ(w().activeState, S::CREATE_NEW_PLAYER);
    EXPECT_EQ(w().inputName->text(), "");
    EXPECT_FALSE(w().smallButtonRight->enabled());

    // Blanks after it make another text: a second "Mira", stored trimmed.
    press(w().smallButtonLeft, B::NO_BUTTON);
    create("Mira ");
    EXPECT_EQ(usedSlots(), 2);
    EXPECT_EQ(TSaveGame::playerName[1], "Mira");
    // Case counts too.
    create("mira");
    EXPECT_EQ(usedSlots(), 3);
    EXPECT_EQ(TSaveGame::playerName[2], "mira");
    // lastPlayer counts from 1 while slots count from 0, so the third profile, in slot 2, gives 3.
    EXPECT_EQ(TSaveGame::lastPlayer, 3);
}

TEST_F(CaldrinWindows, OnlyTheHiddenProfileNameOpensTheExtraModes) {
    begin(Global::MAINMENU_ID);
    // Fatal, because the names typed below are literals and mean something only while the setting
    // has this value.
    ASSERT_EQ(title::Settings::hiddenProfileName, "PwEnUtRoKaBe") << "read from the shipped settings";
    // Starts before the first profile is made, so that whatever is traced during both creations is
    // caught.
    platform::runtime::Trace::Capture capture;
    // Differs from the setting in the case of its last letter alone, which must be enough to leave
    // the modes closed.
    create("PwEnUtRoKaBE");
    // A reference and not a copy, so it has to be read before the next create changes
    // currentPlayer.
    const auto& ordinary = TSaveGame::currentPlayer;
    EXPECT_FALSE(ordinary.classicUnlock || ordinary.memoryUnlock || ordinary.survivalUnlock ||
                 ordinary.memoryFlashUnlock);
    create("PwEnUtRoKaBe");
    const auto& hidden = TSaveGame::currentPlayer;
    EXPECT_EQ(hidden.name, "PwEnUtRoKaBe");
    EXPECT_TRUE(hidden.classicUnlock && hidden.memoryUnlock && hidden.survivalUnlock && hidden.memoryFlashUnlock);
    // The modes are open from the start, so the flags that mark a mode as just unlocked must stay
    // down.
    EXPECT_FALSE(TGlobalClass::classicJustUnlocked || TGlobalClass::memoryJustUnlocked ||
                 TGlobalClass::survivalJustUnlocked || TGlobalClass::memoryFlashJustUnlocked);
    // Slot 1, because the ordinary profile above took slot 0.
    EXPECT_TRUE(TSaveGame::classicUnlocked[1]) << "saved with the profile";
    EXPECT_EQ(capture.count("PwEnUtRoKaBe"), 0u) << "the hidden name is never logged";
}

TEST_F(CaldrinWindows, SecondTapOnTheChosenSlotLoadsNothing) {
    begin(Global::MAINMENU_ID);
    profile(0, "Mira");
    profile(1, "Tam");
    // Profile 1 in lastPlayer's counting is slot 0, the one loaded on the next line.
    TSaveGame::lastPlayer = 1;
    TSaveGame::loadPlayer(0);
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    tapSlot(1);
    // The second tap must not count as pressing Select. It leaves the slot chosen, and lastPlayer
    // still names the first profile.
    tapSlot(1);
    EXPECT_EQ(TSaveGame::lastPlayer, 1) << "only Select loads";
    EXPECT_TRUE(w().chooseSlotAr[1]->selected);
    EXPECT_EQ(w().uniButton->idx, B::SELECT_PLAYER);
    EXPECT_TRUE(w().uniButton->visible());
    press(w().uniButton, B::SELECT_PLAYER);
    // Slot 1 is now the loaded one, which is 2 in lastPlayer's counting.
    EXPECT_EQ(TSaveGame::lastPlayer, 2);
    EXPECT_EQ(global()._mainMenuScreen->currentPlayerText->text(), "Welcome, Tam!");
    EXPECT_EQ(global()._mainMenuScreen->changePlayerText->text(), "If this is not you, Tap Here!");
}

TEST_F(CaldrinWindows, AStoredProfileWithoutANameGreetsTheAdventurer) {
    begin(Global::MAINMENU_ID);
    profile(0, "Mira");
    // The slot is in use but its name is empty, so the greeting cannot be built from the name.
    profile(1, "");
    TSaveGame::lastPlayer = 1;
    TSaveGame::loadPlayer(0);
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    tapSlot(1);
    press(w().uniButton, B::SELECT_PLAYER);
    // The missing name changes only the greeting; the profile is loaded like another.
    EXPECT_EQ(TSaveGame::lastPlayer, 2);
    EXPECT_EQ(global()._mainMenuScreen->currentPlayerText->text(), "Welcome, Adventurer!");
}

TEST_F(CaldrinWindows, DeletingTheLastPlayerGreetsTheAdventurer) {
    begin(Global::MAINMENU_ID);
    profile(0, "Mira");
    TSaveGame::lastPlayer = 1;
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    // Opens the confirmation. The profile goes only when YES is pressed there.
    press(w().buttonLeft, B::DELETE_PLAYER_BUTTON);
    press(w().smallButtonRight, B::YES_BUTTON);
    EXPECT_EQ(global()._mainMenuScreen->currentPlayerText->text(), "Welcome, Adventurer!");
    EXPECT_EQ(w().activeState, S::CHANGE_PLAYER);
    EXPECT_EQ(textOf(w().notifInfo), "Create new profile by tapping\nCreate button below");
    // With no profile left there is nothing to select, so the button that was Select now closes
    // the window, and Delete is disabled.
    EXPECT_EQ(w().uniButton->_text->text(), "Close");
    EXPECT_EQ(w().uniButton->idx, B::CANCEL_BUTTON);
    EXPECT_FALSE(w().buttonLeft->enabled());
    for (auto& name : w().playerNameAr) EXPECT_EQ(name->text(), "EMPTY");
}

TEST_F(CaldrinWindows, StartingAGameReportsNoLevelSelect) {
    begin(Global::MAINMENU_ID);
    underLauncher();
    profile(0, "Mira");
    // Every way a title-screen window starts or resumes a game.
    w().showWindow(int32_t(S::SHOWARCADE_NO_SAVE));
    press(w().smallUniButton, B::PLAY_BUTTON);
    // Pressing Play in this window switches arcade mode on by itself; the test has not set it.
    EXPECT_TRUE(TGlobalClass::arcadeMode);
    w().showWindow(int32_t(S::CONFIRMARCADE_NEWGAME));
    press(w().smallButtonLeft, B::CONFIRM_ARCADE_NEWGAME_BUTTON);
    w().showWindow(int32_t(S::SHOWARCADE_SAVED));
    press(w().buttonRight, B::CONTINUE_BUTTON);
    // The remaining two ways start games outside the arcade. The mode must be set before the
    // windows are shown and pressed, since these windows do not choose it.
    TGlobalClass::arcadeMode = false;
    TGlobalClass::gameMode = title::ConstClass::CLASSIC_MODE;
    w().showWindow(int32_t(S::CHOOSE_DIFFICULTY));
    tapSlot(title::ConstClass::NORMAL_DIFFICULTY);
    TGlobalClass::gameMode = title::ConstClass::SURVIVAL_MODE;
    w().showWindow(int32_t(S::SURVIVAL_PLAY));
    press(w().smallUniButton, B::PLAY_BUTTON);
    // One fade for each of the five: Play, New Game, Continue, a difficulty and survival. This
    // shows that the presses really started games, so the zero that follows is not the silence of
    // dead buttons.
    EXPECT_EQ(w().fades.size(), 5u);
    EXPECT_EQ(hostHeard("ReportGameState [level_select]"), 0u) << testing::PrintToString(launcher_->calls);
    TGlobalClass::ReportGameState(TGlobalClass::GAMESTATE_LEVEL_SELECT);
    EXPECT_EQ(hostHeard("ReportGameState [level_select]"), 1u) << "the route carries the title's own reports";
}

TEST_F(CaldrinWindows, TheExitWindowAsksTheHostToQuitOrToShowMoreGames) {
    begin(Global::MAINMENU_ID);
    underLauncher();
    w().showWindow(int32_t(S::EXIT_WINDOW));
    press(w().smallUniButton, B::MOREGAMES_BUTTON);
    press(w().smallButtonRight, B::CONFIRMEXIT_BUTTON);
    // The whole list is compared, in order, so merely opening the window must tell the host
    // nothing.
    EXPECT_EQ(launcher_->calls, (std::vector<std::string>{"ShowMoreGames", "RequestQuit"}));
}

// ---------------------------------------------------------------- in play

TEST_F(CaldrinWindows, PauseTextFollowsTheModeAndNeverRepeatsAFunFact) {
    begin(Global::GAMESCREEN_ID);
    // Memory mode is tried first, while lastFunFact still has its starting value of 0, which shows
    // that its fixed tip makes no draw.
    TGlobalClass::gameMode = title::ConstClass::MEMORY_MODE;
    w().showWindow(int32_t(S::PAUSE_GAME));
    EXPECT_EQ(textOf(w().widgetNotifInfo), CaldrinTexts::get("W_tips_memory"));
    EXPECT_EQ(w().widgetNotifInfo->color(), 0xFFFF00u);
    EXPECT_EQ(w().lastFunFact, 0) << "the memory tip draws nothing";

    const auto& facts = CaldrinTexts::funFactsList();
    for (bool arcade : {true, false}) {
        TGlobalClass::arcadeMode = arcade;
        TGlobalClass::gameMode = title::ConstClass::CLASSIC_MODE;
        // Arcade pauses take their tips from the arcade list, the others from the extras list.
        const auto& tips = arcade ? CaldrinTexts::tipsListArcade() : CaldrinTexts::tipsListExtras();
        int tipsSeen = 0, factsSeen = 0;
        for (int k = 0; k < 60; ++k) {
            const int32_t before = w().lastFunFact;
            w().showWindow(int32_t(S::PAUSE_GAME));
            // The fact is drawn even when a tip ends up on show, so lastFunFact must change on
            // each pass, whichever text follows.
            EXPECT_NE(w().lastFunFact, before) << "every pause draws a new fun fact";
            // The relax toggle belongs to arcade pauses and is hidden in the others.
            EXPECT_EQ(w().relaxButton->visible(), arcade);
            const std::string body = textOf(w().widgetNotifInfo);
            // With a start position of 0, rfind can match only at the very beginning, so this asks
            // whether the text starts with the prefix. The prefix is six characters long, which is
            // where the 6 in substr comes from.
            if (body.rfind("TIPS: ", 0) == 0) {
                ++tipsSeen;
                EXPECT_TRUE(std::count(tips.begin(), tips.end(), body.substr(6))) << body;
            } else {
                ++factsSeen;
                EXPECT_EQ(body, "FUN FACT: " + facts[size_t(w().lastFunFact)]);
            }
        }
        // Sixty pauses in each mode must bring up both kinds of text at least once; a pause that
        // showed only tips or only facts would fail here.
        EXPECT_GT(tipsSeen, 0);
        EXPECT_GT(factsSeen, 0);
    }
    // Muted: the toggle reads OFF.
    global().Mute(true);
    // The toggle's caption is written when the window is shown, so the window is opened again
    // after muting.
    w().showWindow(int32_t(S::PAUSE_GAME));
    EXPECT_EQ(w().soundButton->_text->text(), "OFF");
}

TEST_F(CaldrinWindows, LevelCompleteFunFactDiffersFromThePausesLast) {
    begin(Global::GAMESCREEN_ID);
    TGlobalClass::arcadeMode = true;
    TGlobalClass::gameMode = title::ConstClass::CLASSIC_MODE;
    w().showWindow(int32_t(S::PAUSE_GAME));
    // Copied now, because the next window overwrites lastFunFact with its own draw. Both windows
    // share that field, and this is how the second one avoids the fact just read.
    const int32_t pauseFact = w().lastFunFact;
    w().showWindow(int32_t(S::ARCADE_LEVEL_COMPLETE));
    EXPECT_NE(w().lastFunFact, pauseFact);
    EXPECT_EQ(textOf(w().widgetNotifInfo), "FUN FACT: " + CaldrinTexts::funFactsList()[size_t(w().lastFunFact)]);
}

// One window in one game mode, and whether opening it plays "level_complete".
struct SoundCase {
    uint32_t window;
    int32_t gameMode;
    bool plays;
};

TEST_F(CaldrinWindows, LevelCompletePlaysWhereTheWindowsSaySo) {
    // The mode matters as well as the window: ARCADE_LEVEL_COMPLETE plays after a hidden-object
    // level but stays silent after a mini-game, while its ADS form plays after a mini-game too.
    const SoundCase cases[] = {
        {S::LEVEL_COMPLETE, title::ConstClass::CLASSIC_MODE, true},
        {S::BONUS_LEVEL_COMPLETE, title::ConstClass::CLASSIC_MODE, true},
        {S::ARCADE_LEVEL_COMPLETE, title::ConstClass::CLASSIC_MODE, true},
        {S::ARCADE_LEVEL_COMPLETE, title::ConstClass::MATCH3_MODE, false},
        {S::ARCADE_LEVEL_COMPLETE_ADS, title::ConstClass::MATCH3_MODE, true},
        {S::ARCADE_COMPLETE_ALL, title::ConstClass::CLASSIC_MODE, true},
        {S::PAUSE_GAME, title::ConstClass::CLASSIC_MODE, false},
        {S::BONUS_LEVEL, title::ConstClass::CLASSIC_MODE, false},
        {S::TIMES_UP, title::ConstClass::CLASSIC_MODE, false},
        {S::CONGRATULATIONS, title::ConstClass::CLASSIC_MODE, false},
        {S::SETUP_MEMORY_ITEM, title::ConstClass::CLASSIC_MODE, false},
        {S::ARCADE_LEVEL_FAILED, title::ConstClass::CLASSIC_MODE, false},
        {uint32_t(S::MATCH3_START), title::ConstClass::MATCH3_MODE, false},
    };
    begin(Global::GAMESCREEN_ID);
    TGlobalClass::arcadeMode = true;
    for (const SoundCase& c : cases) {
        // The recorder goes on adding names, so it is emptied before each window.
        effects_->effects.clear();
        TGlobalClass::gameMode = c.gameMode;
        w().showWindow(int32_t(c.window));
        // Comparing whole lists means the effect must play exactly once, and that the silent
        // windows play no other effect either.
        EXPECT_EQ(effects_->effects, c.plays ? std::vector<std::string>{"level_complete"} : std::vector<std::string>{})
            << "window " << c.window << " in mode " << c.gameMode;
    }
}

TEST_F(CaldrinWindows, ExpressLevelsShowNoBonusLineAndMiniGamesShowTheirMoveBonus) {
    begin(Global::GAMESCREEN_ID);
    TGlobalClass::arcadeMode = true;
    // The mini-game's bonus is read from its own screen, while the express level below has a bonus
    // on the game screen.
    global()._match3Screen->convertedBonus = 1200;
    TGlobalClass::gameMode = title::ConstClass::MATCH3_MODE;
    w().showWindow(int32_t(S::ARCADE_LEVEL_COMPLETE));
    EXPECT_TRUE(w().arcadeBonusScoreText->visible());
    EXPECT_EQ(textOf(w().arcadeBonusScoreText), "Bonus Score : 1,200");
    TGlobalClass::gameMode = title::ConstClass::EXPRESS_MODE;
    // A bonus that could be shown, so a hidden line is not just the result of a zero. The same
    // window left the line visible a moment ago in the other mode, so it must be actively hidden
    // here.
    global().gameScreen->bonusScore = 500;
    w().showWindow(int32_t(S::ARCADE_LEVEL_COMPLETE));
    EXPECT_FALSE(w().arcadeBonusScoreText->visible());
}

}  // namespace
