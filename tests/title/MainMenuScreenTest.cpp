// The title screen: its rows, greeting and side buttons per title, the
// report and advert at each visit, what each touch opens, and the column's
// switch between its two levels on the manual clock.
#include "MainMenuFixture.h"

#include "fenlow/assetPath.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/TextField.h"
#include "title/core/ConstClass.h"
#include "title/core/TProductCheck.h"
#include "title/level/GameScreen.h"
#include "title/windows/TWindowState.h"

using title::ConstClass;
using title::TGlobalClass;
using title::TitleId;
using title::TSaveGame;
using title::TWindowState;
using Menu = title::MainMenuScreen;

namespace {

// Adds nothing to the fixture; it gives the single, unparameterised tests a suite name of their
// own.
class MainMenuScreenTest : public MainMenuFixture {};

// Expected layout of the five rows for one title and one state. The three vectors run parallel to
// the menu's row arrays, so index 0 is the top row and index 4 the last.
struct RowCase {
    TitleId title;
    // Whether to sign in a profile with classic mode unlocked, which is what brings up the EXTRAS
    // row.
    bool classic;
    bool moreGames;
    // y of each row's slot, or 0 where the row is hidden.
    std::vector<float> slotY;
    // Kept apart from the slot's y because a label may sit lower than its slot: in the first
    // Selvane case row 3 has its slot at 515 and its label at 524.
    std::vector<float> labelY;
    std::vector<std::string> labels;
};

class MainMenuRows : public MainMenuFixture, public testing::WithParamInterface<RowCase> {};

// Hidden rows leave no gap: shown rows take consecutive places 95 px apart. For Selvane without
// extras, rows 1, 3 and 5 land at 420, 515 and 610; with extras, rows 1, 2, 3 and 5 land at 420,
// 515, 610 and 705.
TEST_P(MainMenuRows, PacksTheShownRowsFromTheTop) {
    const RowCase& c = GetParam();
    start(c.title);
    if (c.classic) signIn("Ada", true);
    // start() has already built the screen, so the switch and the profile take effect only through
    // the rebuild that follows.
    TGlobalClass::EnableMoregamesBtn = c.moreGames;
    rebuild();
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto& slot = menu().menuSlotAr[i];
        auto& label = menu().menuSlotText[i];
        auto& quad = menu().allButtonQuadAr[i];
        // Zero can stand for hidden because no expected row sits at y 0.
        const bool shown = c.slotY[i] != 0;
        EXPECT_EQ(slot->visible(), shown);
        EXPECT_EQ(label->visible(), shown);
        EXPECT_EQ(quad->visible(), shown);
        if (!shown) continue;
        EXPECT_FLOAT_EQ(slot->y(), c.slotY[i]);
        EXPECT_FLOAT_EQ(quad->y(), c.slotY[i]);
        EXPECT_FLOAT_EQ(label->y(), c.labelY[i]);
        // Right edge 20 px from the canvas edge.
        EXPECT_FLOAT_EQ(slot->x() + slot->width() / 2, 580.f);
        EXPECT_FLOAT_EQ(label->x(), slot->x());
        EXPECT_EQ(label->text(), c.labels[i]);
        // Slot and label let touches pass, so the tap lands on the quad above them. That quad is
        // fully transparent, yet it must stay visible and touchable for the row to work.
        EXPECT_FALSE(slot->touchable());
        EXPECT_FALSE(label->touchable());
        EXPECT_TRUE(quad->touchable());
        EXPECT_FLOAT_EQ(quad->alpha(), 0.f);
    }
    EXPECT_EQ(menu().secondText->color(), 0xFFFF00u);
    // A row's action id is kept as text in its quad's name. "10" is the first row's id on the main
    // level; the extras level gives the same quad "6".
    EXPECT_EQ(menu().firstQuad->name(), "10");
}

// The more-games switch governs the fifth row of Selvane and Orrick. Caldrin has MORE GAMES in its
// fourth row and QUIT in its fifth, and both are expected even with the switch off. Its column
// also starts higher, at 385.
INSTANTIATE_TEST_SUITE_P(
    Titles, MainMenuRows,
    testing::Values(
        RowCase{TitleId::Selvane, false, true, {420, 0, 515, 0, 610}, {420, 0, 524, 0, 628},
                {"PLAY!", "", "CREDITS", "", "MORE GAMES"}},
        RowCase{TitleId::Selvane, true, true, {420, 515, 610, 0, 705}, {420, 525, 620, 0, 720},
                {"PLAY!", "EXTRAS", "CREDITS", "", "MORE GAMES"}},
        RowCase{TitleId::Orrick, false, false, {420, 0, 515, 0, 0}, {420, 0, 515, 0, 0},
                {"PLAY!", "", "CREDITS", "", ""}},
        RowCase{TitleId::Orrick, true, true, {420, 515, 610, 0, 705}, {420, 515, 610, 0, 705},
                {"PLAY!", "EXTRAS", "CREDITS", "", "MORE GAMES"}},
        RowCase{TitleId::Caldrin, false, false, {385, 0, 480, 575, 670}, {385, 0, 480, 575, 670},
                {"PLAY", "", "CREDITS", "MORE GAMES", "QUIT"}},
        RowCase{TitleId::Caldrin, true, true, {385, 480, 575, 670, 765}, {385, 480, 575, 670, 765},
                {"PLAY", "EXTRAS", "CREDITS", "MORE GAMES", "QUIT"}}),
    [](const testing::TestParamInfo<RowCase>& info) {
        // Test names must be unique within the suite, so the suffixes spell out the two switches
        // that tell a title's cases apart.
        return std::string(titleName(info.param.title)) + (info.param.classic ? "Classic" : "New") +
               (info.param.moreGames ? "" : "NoMoreGames");
    });

// One profile state and the two texts expected for it.
struct GreetingCase {
    TitleId title;
    std::string name;  // empty: no profile, unless `usedSlot`
    std::string greeting, change;
    bool usedSlot = false;  // a used slot whose stored name is empty
};

class MainMenuGreeting : public MainMenuFixture, public testing::WithParamInterface<GreetingCase> {};

// A used slot with an empty stored name must read like no profile at all, with the general
// greeting and the offer to create one, and not as "Welcome, !".
TEST_P(MainMenuGreeting, FollowsTheCurrentProfile) {
    const GreetingCase& c = GetParam();
    start(c.title);
    // Signing in with an empty name still marks slot 0 as used and makes it the last player, which
    // is just the nameless state wanted.
    if (!c.name.empty() || c.usedSlot) signIn(c.name);
    rebuild();
    // Fatal, since the checks below dereference both texts.
    ASSERT_TRUE(menu().currentPlayerText && menu().changePlayerText);
    EXPECT_EQ(menu().currentPlayerText->text(), c.greeting);
    EXPECT_EQ(menu().changePlayerText->text(), c.change);
    EXPECT_EQ(menu().changePlayerText->color(), 0x00FFFFu);
    // Both end at x 570.
    EXPECT_FLOAT_EQ(menu().currentPlayerText->x() + 200.f, 570.f);
    // The added numbers turn a left edge into the right one: the greeting has to start at x 370
    // and the change line at x 120.
    EXPECT_FLOAT_EQ(menu().changePlayerText->x() + 450.f, 570.f);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, MainMenuGreeting,
    testing::Values(
        GreetingCase{TitleId::Selvane, "", "Welcome, Adventurer!", "Please tap here to create New Profile!"},
        GreetingCase{TitleId::Selvane, "Ada", "Welcome, Ada!", "If this is not you, Tap Here!"},
        GreetingCase{TitleId::Orrick, "Bo", "Welcome, Bo!", "If this is not you, Tap Here!"},
        GreetingCase{TitleId::Caldrin, "", "Welcome, Adventurer!", "Please tap here to create New Profile!"},
        GreetingCase{TitleId::Caldrin, "Cy", "Welcome, Cy!", "If this is not you, Tap Here!"},
        GreetingCase{TitleId::Selvane, "", "Welcome, Adventurer!", "Please tap here to create New Profile!", true},
        GreetingCase{TitleId::Orrick, "", "Welcome, Adventurer!", "Please tap here to create New Profile!", true},
        GreetingCase{TitleId::Caldrin, "", "Welcome, Adventurer!", "Please tap here to create New Profile!", true}),
    [](const testing::TestParamInfo<GreetingCase>& info) {
        // The nameless profile is tested for first, because its name is empty too and it would
        // otherwise get the same test name as the case without a profile.
        return std::string(titleName(info.param.title)) +
               (info.param.usedSlot ? "NamelessProfile" : info.param.name.empty() ? "NoProfile" : "Profile");
    });

// The launcher calls expected on a visit after the first. Their order is part of the check:
// Selvane and Orrick ask for the advert before they report, Caldrin reports first and passes a
// placement name.
struct ReportCase {
    TitleId title;
    std::vector<std::string> later;
};

class MainMenuReport : public MainMenuFixture, public testing::WithParamInterface<ReportCase> {};

TEST_P(MainMenuReport, ReportsEveryVisitAndAsksForAnAdvertAfterTheFirst) {
    start(GetParam().title);
    // start() copies the calls of the first visit aside before it clears the launcher, so they can
    // still be read here after the second visit.
    EXPECT_EQ(firstCalls_, std::vector<std::string>{"ReportGameState [main_menu]"}) << "no advert on the first visit";
    EXPECT_FALSE(TGlobalClass::FirstRun);
    // The recorder's visit was the second of the run.
    rebuild();
    // Holds the calls of the third visit alone, because start() cleared the list once the second
    // was ready.
    EXPECT_EQ(launcher_->hostCalls(), GetParam().later);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, MainMenuReport,
    testing::Values(ReportCase{TitleId::Selvane, {"Show3rdPartyAd []", "ReportGameState [main_menu]"}},
                    ReportCase{TitleId::Orrick, {"Show3rdPartyAd []", "ReportGameState [main_menu]"}},
                    ReportCase{TitleId::Caldrin, {"ReportGameState [main_menu]", "Show3rdPartyAd [Main Menu]"}}),
    [](const testing::TestParamInfo<ReportCase>& info) { return titleName(info.param.title); });

class MainMenuEachTitle : public MainMenuFixture, public testing::WithParamInterface<TitleId> {};

// Comparing whole vectors checks order and duplicates as well as names. start() makes two visits
// with the same sound recorder, so a second registration would already show in the first
// comparison; the rebuild adds a third visit.
TEST_P(MainMenuEachTitle, TheFirstVisitRegistersEverySoundOnceAndLaterVisitsNone) {
    start(GetParam());
    const auto table = fenlow::sound::SoundTable::of(GetParam());
    std::vector<std::string> names;
    for (const auto& e : table) names.push_back(e.name);
    EXPECT_EQ(sounds_->registered, names);
    // Guards the table itself: the comparison above would also pass if a sound were dropped from
    // the table.
    EXPECT_EQ(names.size(), GetParam() == TitleId::Caldrin ? 16u : 13u);
    rebuild();
    EXPECT_EQ(sounds_->registered.size(), names.size());
}

// Built on the plain engine fixture, since loading fonts needs no launcher, window recorder or
// finished title screen.
class MainMenuFonts : public TitleEngineFixture, public testing::WithParamInterface<TitleId> {};

TEST_P(MainMenuFonts, AreTheElevenBitmapFontsWithPlainMulanLeftToTheVectorFace) {
    // MainMenuFixture does this in its SetUp; this class does not inherit it and has to set the
    // directory itself before the title starts.
    platform::runtime::FileStorage::setApplicationDirectory(QX_APP_DIR);
    startRoot(GetParam());
    global()._mainMenuScreen->loadFonts();
    EXPECT_TRUE(global()._mainMenuScreen->loadFont);
    for (const char* face : {"sortsmillgoudy", "mulan green outline", "mulan white outline", "mulan yellow 35",
                             "mulan 20", "mulan 25", "mulan 30", "mulan 35", "mulan 40", "mulan 60", "mulan 80"})
        EXPECT_TRUE(platform::gpu2d::TextField::getBitmapFont(face)) << face;
    EXPECT_FALSE(platform::gpu2d::TextField::getBitmapFont("mulan")) << "the player names' vector font";
    // Undone by hand for the same reason: the reset in MainMenuFixture's TearDown does not run for
    // this class.
    platform::runtime::FileStorage::reset();
}

INSTANTIATE_TEST_SUITE_P(Titles, MainMenuFonts, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const auto& info) { return std::string(titleName(info.param)); });

// The local pointers keep one quad and one button alive past Kill(), so that their listeners can
// still be asked about. The checks before Kill() matter: without them, a handler that was never
// added would pass as one removed.
TEST_P(MainMenuEachTitle, KillReleasesTheVisitAndLeavesNoHandler) {
    start(GetParam());
    auto quad = menu().firstQuad;
    auto button = menu().allButtonAr.front();
    ASSERT_TRUE(quad->hasEventListener(platform::gpu2d::TouchEvent::kTouch));
    ASSERT_TRUE(button->hasEventListener(platform::gpu2d::TouchEvent::kTouch));
    menu().Kill();
    EXPECT_FALSE(menu().ready);
    EXPECT_FALSE(quad->hasEventListener(platform::gpu2d::TouchEvent::kTouch));
    EXPECT_FALSE(button->hasEventListener(platform::gpu2d::TouchEvent::kTouch));
    // Being off its parent shows that the quad has left the display tree, and not merely lost its
    // handler.
    EXPECT_FALSE(quad->parent());
    EXPECT_TRUE(menu().allButtonQuadAr.empty());
    EXPECT_TRUE(menu().menuSlotAr.empty());
    EXPECT_FALSE(menu().currentPlayerText);
    EXPECT_TRUE(fenlow::assetPath::soundAr.empty());
    EXPECT_EQ(fenlow::assetPath::getSounds(), "");
    EXPECT_FALSE(global().assetManager->getTextureAtlas("title"));
    EXPECT_FALSE(credits().creditsContainer);
    if (GetParam() == TitleId::Caldrin) {
        EXPECT_FALSE(menu().titleAtlas);
        EXPECT_TRUE(global().assetManager->getTextureAtlas("windows_widget")) << "the window art stays";
    }
}

TEST_P(MainMenuEachTitle, TheSoundButtonTogglesMuteAndItsMark) {
    start(GetParam());
    // Found by its id and not by its place in the array, so that the test does not depend on how a
    // title arranges its side buttons.
    auto sound = std::find_if(menu().allButtonAr.begin(), menu().allButtonAr.end(),
                              [](auto& b) { return b->idx == Menu::SOUNDBUTTON_ID; });
    ASSERT_NE(sound, menu().allButtonAr.end());
    EXPECT_FALSE(menu().muteIcon->visible());
    tapOn(*sound);
    EXPECT_TRUE(global().Mute());
    EXPECT_TRUE(menu().muteIcon->visible());
    EXPECT_DOUBLE_EQ(sounds_->music, 0.0);
    // Uses the iterator from above, which is sound only because the screen has not been rebuilt
    // since; the rebuild further down comes after its last use.
    tapOn(*sound);
    EXPECT_FALSE(global().Mute());
    EXPECT_FALSE(menu().muteIcon->visible());
    // A muted run shows the mark at once.
    global().Mute(true);
    rebuild();
    EXPECT_TRUE(menu().muteIcon->visible());
}

// The notices have an order of rank. With all four pending only the classic one opens; with
// classic and memory cleared, survival opens although memory flash is pending too.
TEST_P(MainMenuEachTitle, FourPendingNoticesOpenOnlyTheFirst) {
    start(GetParam());
    signIn("Ada");
    // A reference to the shared current player, so changes made through it are what the next
    // rebuild reads.
    auto& p = TSaveGame::currentPlayer;
    p.classicJustUnlocked = p.memoryJustUnlocked = p.survivalJustUnlocked = p.memoryFlashJustUnlocked = true;
    windows_->shown.clear();
    rebuild();
    EXPECT_EQ(windows_->shown, std::vector<int32_t>{int32_t(TWindowState::JUSTUNLOCK_CLASSIC)});
    // The flags in TGlobalClass follow the profile on a visit even for notices that open no
    // window; the check after the second rebuild shows that they are cleared again too.
    EXPECT_TRUE(TGlobalClass::memoryFlashJustUnlocked);
    p.classicJustUnlocked = p.memoryJustUnlocked = false;
    windows_->shown.clear();
    rebuild();
    EXPECT_EQ(windows_->shown, std::vector<int32_t>{int32_t(TWindowState::JUSTUNLOCK_SURVIVAL)});
    EXPECT_FALSE(TGlobalClass::classicJustUnlocked);
}

TEST_P(MainMenuEachTitle, SetsTheInstalledFlagAndResetsThePlayStart) {
    start(GetParam());
    // A pointer to a member, different per title. It is checked for null before it is applied to
    // the product check object below.
    const auto flag = title::TitleProfile::current().ownInstalledFlag;
    ASSERT_TRUE(flag);
    EXPECT_TRUE((*TGlobalClass::productCheck).*flag);
    // Selvane marks the Caldrin key, as the shipped titles do; no title sets "Selvane".
    const std::string key = GetParam() == TitleId::Orrick ? "OrrickTovrels" : "CaldrinTovrels";
    EXPECT_TRUE(TGlobalClass::productCheck->installedProduct->data().get(key).toBool()) << key;
    // Leaves traces of an earlier game, which the new visit has to wipe; otherwise an extras game
    // could start as an arcade or a loaded one. The 42 only has to differ from zero.
    TGlobalClass::arcadeMode = TGlobalClass::loadGame = true;
    global().gameScreen->lastHelpShown = 42;
    rebuild();
    EXPECT_FALSE(TGlobalClass::arcadeMode);
    EXPECT_FALSE(TGlobalClass::loadGame);
    EXPECT_EQ(global().gameScreen->lastHelpShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Titles, MainMenuEachTitle, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

// start() visits the title screen twice and the rebuild makes a third visit, yet one tune is
// recorded, because a slow tune that still plays is left alone. Once the flag says that it
// stopped, the next visit moves on to the other tune.
TEST_F(MainMenuScreenTest, CaldrinAlternatesItsTwoSlowTunesAndKeepsOneThatPlays) {
    start(TitleId::Caldrin);
    EXPECT_EQ(sounds_->played, std::vector<std::string>{"title1"});
    rebuild();
    EXPECT_EQ(sounds_->played.size(), 1u) << "the tune that plays is not restarted";
    TGlobalClass::MusicSlowPlaying = false;  // a level with the fast tune
    rebuild();
    EXPECT_EQ(sounds_->played, (std::vector<std::string>{"title1", "title2"}));
}

// signIn() leaves classic locked, so the four unlocks can only come from the visit itself. Slot 0
// is looked at in the saved array because signIn() uses player index 0, and the second row shows
// as a result.
TEST_F(MainMenuScreenTest, OrrickUnlocksEveryModeOfAnExistingProfile) {
    start(TitleId::Orrick);
    signIn("Bo");
    rebuild();
    const auto& p = TSaveGame::currentPlayer;
    EXPECT_TRUE(p.classicUnlock && p.memoryUnlock && p.survivalUnlock && p.memoryFlashUnlock);
    EXPECT_TRUE(TSaveGame::classicUnlocked[0]) << "saved";
    EXPECT_TRUE(menu().secondQuad->visible());
}

// The holders keep their places and their roles move up: the first one is hidden, the second takes
// over help and the third sound. Icon and holder must move together, or a tap would act for a
// different picture than the one shown.
TEST_F(MainMenuScreenTest, WithoutTheQuitSwitchTheSideButtonsCloseUp) {
    start(TitleId::Selvane);
    TGlobalClass::EnableQuitBtn = false;
    rebuild();
    auto& holders = menu().batuAr;
    EXPECT_FALSE(holders[0]->visible());
    EXPECT_FALSE(menu().exitButton->visible());
    EXPECT_EQ(holders[1]->idx, Menu::HELPBUTTON_ID);
    EXPECT_EQ(holders[2]->idx, Menu::SOUNDBUTTON_ID);
    EXPECT_FLOAT_EQ(menu().helpButton->y(), holders[1]->y());
    EXPECT_FLOAT_EQ(menu().soundButton->y(), holders[2]->y());
    // Taps go to the holders and not to the icons, which proves that the reassigned ids drive the
    // action.
    tapOn(holders[2]);
    EXPECT_TRUE(global().Mute());
    tapOn(holders[1]);
    EXPECT_EQ(windows_->shown, std::vector<int32_t>{int32_t(TWindowState::HOWTOPLAY)});
}

// A profile state before PLAY! is tapped and the windows expected, in the order in which they are
// asked for.
struct PlayCase {
    const char* name;
    // Counted from 1, with 0 for no player: signIn() pairs player 1 with slot 0, so player 2 here
    // goes with slot 1.
    int lastPlayer;
    bool usedSlot;
    bool started;
    std::vector<int32_t> windows;
};

class MainMenuPlay : public MainMenuFixture, public testing::WithParamInterface<PlayCase> {};

// Without a player the window for changing players opens, and with no used slot the one for
// creating a player follows it. With a player, the choice rests on whether the arcade was started
// before.
TEST_P(MainMenuPlay, OpensTheWindowForTheProfile) {
    const PlayCase& c = GetParam();
    start(TitleId::Selvane);
    TSaveGame::lastPlayer = c.lastPlayer;
    // Slot 1 serves two purposes: it is the slot of player 2, and in the case without a current
    // player it is merely proof that some profile exists.
    TSaveGame::usedSlot[1] = c.usedSlot;
    TSaveGame::currentPlayer.startedArcade = c.started;
    // Drops windows asked for during start(), so that only the tap is measured.
    windows_->shown.clear();
    tapOn(menu().firstQuad);
    EXPECT_EQ(windows_->shown, c.windows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuPlay,
    testing::Values(
        PlayCase{"NoProfileNoSlot", 0, false, false,
                 {int32_t(TWindowState::CHANGE_PLAYER), int32_t(TWindowState::CREATE_NEW_PLAYER)}},
        PlayCase{"NoProfileUsedSlot", 0, true, false, {int32_t(TWindowState::CHANGE_PLAYER)}},
        PlayCase{"NotStarted", 2, true, false, {int32_t(TWindowState::SHOWARCADE_NO_SAVE)}},
        PlayCase{"Started", 2, true, true, {int32_t(TWindowState::SHOWARCADE_SAVED)}}),
    [](const testing::TestParamInfo<PlayCase>& info) { return info.param.name; });

// Every extras item, reached through a real switch.
struct ExtrasCase {
    const char* name;
    // Row index on the extras level. The row's id there is the index plus 6, so row 0 has id 6 and
    // row 3 has id 9.
    int slot;
    uint32_t window;
    int32_t mode, difficulty, listMode;  // -1: left as it was
};

class MainMenuExtras : public MainMenuFixture, public testing::WithParamInterface<ExtrasCase> {};

// Orrick spares the test from unlocking modes one by one. The row is reached by tapping EXTRAS and
// waiting, so the ids come from the real switch and are not set by hand.
TEST_P(MainMenuExtras, OpensTheModeWindowAndSetsTheGameState) {
    const ExtrasCase& c = GetParam();
    start(TitleId::Orrick);
    signIn("Bo");
    rebuild();  // Orrick unlocks every mode
    tapOn(menu().secondQuad);
    // The column needs about 60 frames to settle; 70 leaves a margin, since new ids are not
    // assigned before the end.
    frames(70);
    // Fatal, because a tap on a row that still had its main-level id would open something else and
    // make the later failures misleading.
    ASSERT_EQ(menu().allButtonQuadAr[size_t(c.slot)]->name(), std::to_string(c.slot + 6));
    // A value the expected modes never use. Classic and memory must leave both at -1, whereas
    // survival and memory flash overwrite them with normal difficulty and pictures.
    TGlobalClass::gameDifficulty = TGlobalClass::HOMode = -1;
    windows_->shown.clear();
    tapOn(menu().allButtonQuadAr[size_t(c.slot)]);
    EXPECT_EQ(windows_->shown, std::vector<int32_t>{int32_t(c.window)});
    EXPECT_EQ(TGlobalClass::gameMode, c.mode);
    EXPECT_EQ(TGlobalClass::gameDifficulty, c.difficulty);
    EXPECT_EQ(TGlobalClass::HOMode, c.listMode);
}

INSTANTIATE_TEST_SUITE_P(
    Items, MainMenuExtras,
    testing::Values(ExtrasCase{"Classic", 0, TWindowState::CLASSIC_PLAY, ConstClass::CLASSIC_MODE, -1, -1},
                    ExtrasCase{"Memory", 1, TWindowState::MEMORY_PLAY, ConstClass::MEMORY_MODE, -1, -1},
                    ExtrasCase{"Survival", 2, TWindowState::SURVIVAL_PLAY, ConstClass::SURVIVAL_MODE,
                               ConstClass::NORMAL_DIFFICULTY, ConstClass::PICTURE_MODE},
                    ExtrasCase{"MemoryFlash", 3, TWindowState::FLASH_PLAY, ConstClass::MEMORYFLASH_MODE,
                               ConstClass::NORMAL_DIFFICULTY, ConstClass::PICTURE_MODE}),
    [](const testing::TestParamInfo<ExtrasCase>& info) { return info.param.name; });

// The window recorder only notes requests and displays nothing, so three taps in a row all reach
// the menu and give three entries in tap order.
TEST_F(MainMenuScreenTest, OtherItemsOfTheMainLevel) {
    start(TitleId::Caldrin);
    tapOn(menu().changePlayerQuad);
    tapOn(menu().fifthQuad);  // QUIT
    auto help = std::find_if(menu().allButtonAr.begin(), menu().allButtonAr.end(),
                             [](auto& b) { return b->idx == Menu::HELPBUTTON_ID; });
    ASSERT_NE(help, menu().allButtonAr.end());
    tapOn(*help);
    EXPECT_EQ(windows_->shown, (std::vector<int32_t>{int32_t(TWindowState::CHANGE_PLAYER),
                                                     int32_t(TWindowState::EXIT_WINDOW),
                                                     int32_t(TWindowState::HOWTOPLAY)}));
    // Clears the calls made so far, so that the list below shows the one relay this tap causes.
    launcher_->calls.clear();
    tapOn(menu().fourthQuad);  // MORE GAMES
    EXPECT_EQ(launcher_->hostCalls(), std::vector<std::string>{"ShowMoreGames"});
    // MORE GAMES is handed to the launcher; the title screen itself does not begin to fade to
    // another screen.
    EXPECT_FALSE(global()._onFade);
}

TEST_F(MainMenuScreenTest, TheFourthRowOfSelvaneNeverActs) {
    start(TitleId::Selvane);
    EXPECT_EQ(menu().fourthQuad->name(), "");
    // An empty name reads as id 0, which belongs to no action.
    EXPECT_EQ(Menu::quadId(*menu().fourthQuad), 0);
    // The row is hidden in this title. Showing it lets the tap reach it, so the test proves the
    // missing id and not just the missing quad.
    menu().fourthQuad->setVisible(true);
    tapOn(menu().fourthQuad);
    EXPECT_TRUE(windows_->shown.empty());
    EXPECT_TRUE(launcher_->hostCalls().empty());
}

class MainMenuTraining : public MainMenuFixture, public testing::WithParamInterface<const char*> {};

// The fifth row is MORE GAMES in this title, and the setting turns it into the start of the
// training game. The comparison is exact, so "False" with a capital and even an empty string count
// as on.
TEST_P(MainMenuTraining, AnySettingButExactlyFalseStartsTheTrainingGame) {
    start(TitleId::Selvane);
    // Must follow start(), which initialises the settings and could overwrite the value.
    title::Settings::trainingMode = GetParam();
    tapOn(menu().fifthQuad);
    EXPECT_TRUE(launcher_->hostCalls().empty());
    EXPECT_EQ(TGlobalClass::gameMode, ConstClass::DEBUG_MODE);
    EXPECT_EQ(TGlobalClass::HOMode, ConstClass::PICTURE_MODE);
    EXPECT_EQ(TGlobalClass::gameDifficulty, ConstClass::CASUAL_DIFFICULTY);
    EXPECT_TRUE(TGlobalClass::newGame);
    EXPECT_TRUE(global()._onFade);
    // Compares raw pointers: the fade under way has to lead to the very game screen the globals
    // hold.
    EXPECT_EQ(fenlow::gameEngine::getInstance()._nextScreen, global().gameScreen.get());
}

INSTANTIATE_TEST_SUITE_P(Settings, MainMenuTraining, testing::Values("true", "False", ""),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Named by index, because an empty parameter could not form a test
                             // name by itself.
                             return std::string("v") + std::to_string(info.index);
                         });

// The switch on the manual clock: texts and places change when the slots
// are off screen (0.5 s), ids and touchability when they have settled (1 s).
TEST_F(MainMenuScreenTest, TheExtrasSwitchTimesItsStepsAndIgnoresTheRowsMeanwhile) {
    start(TitleId::Selvane);
    signIn("Ada", true);
    // Only classic and memory are open, so survival and memory flash stay hidden and the extras
    // column has three rows: CLASSIC, MEMORY and BACK.
    TSaveGame::currentPlayer.memoryUnlock = true;
    rebuild();
    tapOn(menu().secondQuad);  // EXTRAS; two frames gone
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(menu().allButtonQuadAr[size_t(i)]->touchable());
    // Only the five rows are locked during the move; the line for changing players stays usable.
    EXPECT_TRUE(menu().changePlayerQuad->touchable());
    // A tap takes two frames, one down and one up, so this makes 28. The half-way point is at 30,
    // and the old texts must still be there.
    frames(26);  // 28 frames: still going out
    EXPECT_EQ(menu().firstText->text(), "PLAY!");
    // The labels have already moved right while the invisible quads have stayed in place, which is
    // why the rows have to be made untouchable and not just moved away.
    EXPECT_GT(menu().firstText->x(), menu().firstQuad->x());
    EXPECT_FLOAT_EQ(menu().firstText->x(), menu().menuSlotAr[4]->x()) << "the labels follow the fifth slot";
    tapOn(menu().firstQuad);  // 30 frames
    EXPECT_TRUE(windows_->shown.empty()) << "the rows do not act while the column moves";
    // Just past half-way: the texts are swapped while the slots are out of sight, so the change is
    // never seen.
    frames(2);  // 32 frames: out-phase over
    EXPECT_EQ(menu().firstText->text(), "CLASSIC");
    EXPECT_EQ(menu().fifthText->text(), "BACK");
    EXPECT_EQ(menu().secondText->color(), 0xFFFFFFu);
    EXPECT_FALSE(menu().thirdQuad->visible()) << "survival is locked";
    // BACK is the third shown row, so it packs to 420 + 2 * 95 = 610.
    EXPECT_FLOAT_EQ(menu().fifthQuad->y(), 420.f + 2 * 95.f);
    EXPECT_FLOAT_EQ(menu().fifthText->y(), 820.f);
    EXPECT_EQ(menu().firstQuad->name(), "10") << "ids change only at the end";
    // At 58 frames the move is almost done but the rows are still locked; four more frames pass
    // the mark of 60, where ids and touch come back together.
    frames(26);  // 58 frames
    EXPECT_FALSE(menu().firstQuad->touchable());
    frames(4);  // 62 frames
    EXPECT_TRUE(menu().firstQuad->touchable());
    EXPECT_EQ(menu().firstQuad->name(), "6");
    EXPECT_EQ(menu().fifthQuad->name(), "15");
    auto& slot = menu().menuSlotAr[0];
    // The right edge settles at 585, whereas a freshly built menu has it at 580.
    EXPECT_FLOAT_EQ(slot->x(), 600.f - slot->width() / 2 - 15.f) << "settles 5 px right of the build's place";

    // BACK: the main level again, with the more-games switch read anew.
    TGlobalClass::EnableMoregamesBtn = false;
    tapOn(menu().fifthQuad);
    frames(62);
    EXPECT_EQ(menu().firstQuad->name(), "10");
    EXPECT_EQ(menu().firstText->text(), "PLAY!");
    EXPECT_EQ(menu().secondText->color(), 0xFFFF00u);
    // The switch was turned off while the extras were showing, and the fifth row obeys it on the
    // way back without a rebuild of the screen.
    EXPECT_FALSE(menu().fifthQuad->visible());
    EXPECT_TRUE(windows_->shown.empty());
}

// Covers the way the column is laid out anew without a tap on a row: both halves are started by
// direct calls, one right after the other, and the rows are not locked meanwhile.
TEST_F(MainMenuScreenTest, ARelayStartedByTheWindowLayerChangesTheRowsIdsOnlyWhenTheyArrive) {
    start(TitleId::Caldrin);
    signIn("Cy", true);
    rebuild();
    tapOn(menu().secondQuad);
    frames(70);
    ASSERT_EQ(menu().firstQuad->name(), "6");
    // A profile change: the window layer re-lays the column.
    menu().tweenMenuOut();
    // Called at once, without waiting for the out-phase; the texts below still change only after
    // it.
    menu().tweenMenuIn();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(menu().allButtonQuadAr[size_t(i)]->touchable());
    // Between the two marks: past the text swap at 30 frames and before the ids change at 60. In
    // this window a row shows its new text but still carries the id of the extras level.
    frames(40);
    EXPECT_EQ(menu().firstText->text(), "PLAY!");
    // The relayed column says EXIT in its fifth row where a fresh build says QUIT; the id "14"
    // below belongs to that row.
    EXPECT_EQ(menu().fifthText->text(), "EXIT");
    EXPECT_EQ(menu().firstQuad->name(), "6") << "the previous ids until the end of the in-phase";
    EXPECT_TRUE(menu().firstQuad->touchable());
    frames(30);
    EXPECT_EQ(menu().firstQuad->name(), "10");
    EXPECT_EQ(menu().fifthQuad->name(), "14");
    EXPECT_TRUE(menu().firstQuad->touchable());
}

// The longer label is squeezed to 0.8 of its width on the extras level only. The scale must go
// back to 1 when the column leaves, or the fourth main-level label would stay narrow.
TEST_F(MainMenuScreenTest, OrrickNarrowsTheFourthExtrasLabel) {
    start(TitleId::Orrick);
    signIn("Bo");
    rebuild();
    tapOn(menu().secondQuad);
    frames(70);
    EXPECT_FLOAT_EQ(menu().fourthText->scaleX(), 0.8f);
    EXPECT_EQ(menu().fourthText->text(), "MEMORY FLASH");
    menu().tweenMenuOut();
    frames(2);
    EXPECT_FLOAT_EQ(menu().fourthText->scaleX(), 1.f);
}

// A game state and the five started flags expected once it is marked as begun.
struct StartedCase {
    const char* name;
    bool arcade;
    int32_t mode;
    bool TPlayerFlags[5];  // arcade, classic, memory, survival, memory flash
};

class MainMenuStarted : public MainMenuFixture, public testing::WithParamInterface<StartedCase> {};

// Arcade mode outranks the game mode: the arcade case also has classic selected, yet only the
// arcade flag is set. The training game belongs to no saved mode and marks nothing.
TEST_P(MainMenuStarted, MarksTheModeAndWritesTheFlagsWithoutAFlush) {
    const StartedCase& c = GetParam();
    start(TitleId::Selvane);
    signIn("Ada");
    TGlobalClass::arcadeMode = c.arcade;
    TGlobalClass::gameMode = c.mode;
    menu().setStarted(true);
    const auto& p = TSaveGame::currentPlayer;
    // Must keep the order of the flags in StartedCase, as the loop compares the two arrays by
    // index.
    const bool got[] = {p.startedArcade, p.startedClassic, p.startedMemory, p.startedSurvival, p.startedMemoryFlash};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], c.TPlayerFlags[i]) << i;
    // The saved copy is kept per slot; index 0 matches the player index that signIn() sets.
    EXPECT_EQ(TSaveGame::startedArcade[0], c.TPlayerFlags[0]);
    // The key must be present in all cases, even when the flag stored under it is false, so this
    // shows that the arrays were written and not that arcade was started.
    EXPECT_TRUE(TSaveGame::store().data().has("startedArcade"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuStarted,
    testing::Values(StartedCase{"Arcade", true, ConstClass::CLASSIC_MODE, {true, false, false, false, false}},
                    StartedCase{"Classic", false, ConstClass::CLASSIC_MODE, {false, true, false, false, false}},
                    StartedCase{"Survival", false, ConstClass::SURVIVAL_MODE, {false, false, false, true, false}},
                    StartedCase{"Flash", false, ConstClass::MEMORYFLASH_MODE, {false, false, false, false, true}},
                    StartedCase{"Training", false, ConstClass::DEBUG_MODE, {false, false, false, false, false}}),
    [](const testing::TestParamInfo<StartedCase>& info) { return info.param.name; });

}  // namespace
