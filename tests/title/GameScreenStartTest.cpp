/*
 * Drives a game level through its life for the titles Selvane, Orrick and Caldrin: start, loading
 * over several frames, the built scene with its first window, and teardown. A test opens a title,
 * picks a level through the fixture or by writing the saved record and the global mode flags,
 * calls Start, and runs frames until the level reports ready. Settings can be checked straight
 * after Start, but scene objects only once the level is ready. The global flags, score and save
 * arrays are static and outlive a level, so tests that loop over several cases tear the fixture
 * down and set it up again for each one.
 */
#include "LevelFixture.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "fenlow/assetPath.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "title/core/ConstClass.h"
#include "title/level/GameScreen.h"
#include "title/level/LevelList.h"
#include "title/menu/MainMenuScreen.h"
#include "title/modes/HOClass.h"
#include "title/modes/HOObjects.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowState.h"

using title::ConstClass;
using title::TGlobalClass;
using title::TitleId;
using title::TWindowState;

namespace {

// One row of the file table. Rows with arcadeLevel set use only the number, since the level list
// decides the rest, so their mode, difficulty and hoMode stay 0 and are not read.
struct FileCase {
    const char* name;
    TitleId title;
    bool arcadeLevel;
    int32_t number;  // arcade level, or scene index
    int32_t mode, difficulty, hoMode;
    // Compared as a whole with levelFiles(), so a missing or an extra file fails the row. The
    // second name of a pair is the atlas description, empty for files that have none.
    Files expected;
    bool silhouettes;  // a silhouette atlas (or its stand-in) is taken
};

TEST_F(LevelFixture, EachKindOfLevelQueuesItsFilesAndBuilds) {
    // The scene index counts from 0 but the file names count from 1: extras index 4 with challenge
    // difficulty gives HO5_B. In training the index also reaches other sets, as 20 gives HO1_C. A
    // silhouette atlas has its own image but shares the item atlas's description, so HO3_AS.ean is
    // paired with HO3_A.xml.
    const FileCase cases[] = {
        {"arcade picture", TitleId::Selvane, true, 1, 0, 0, 0,
         {{"game.ean", "game.xml"}, {"HO1_A.ean", "HO1_A.xml"}, {"HO1_data_A.xml", ""}, {"HO1_BG.eag", ""}}, false},
        {"arcade silhouettes", TitleId::Selvane, true, 3, 0, 0, 0,
         {{"game.ean", "game.xml"},
          {"HO3_A.ean", "HO3_A.xml"},
          {"HO3_AS.ean", "HO3_A.xml"},
          {"HO3_data_A.xml", ""},
          {"HO3_BG.eag", ""}},
         true},
        {"arcade item hunt is set C", TitleId::Orrick, true, 10, 0, 0, 0,
         {{"game.ean", "game.xml"}, {"HO2_C.ean", "HO2_C.xml"}, {"HO2_data_C.xml", ""}, {"HO2_BG.eag", ""}}, false},
        {"extras challenge is set B", TitleId::Selvane, false, 4, ConstClass::CLASSIC_MODE,
         ConstClass::CHALLENGE_DIFFICULTY, ConstClass::WORD_MODE,
         {{"game.ean", "game.xml"}, {"HO5_B.ean", "HO5_B.xml"}, {"HO5_data_B.xml", ""}, {"HO5_BG.eag", ""}}, false},
        {"express wants silhouettes", TitleId::Caldrin, false, 0, ConstClass::EXPRESS_MODE,
         ConstClass::CASUAL_DIFFICULTY, ConstClass::PICTURE_MODE,
         {{"game.ean", "game.xml"},
          {"HO1_A.ean", "HO1_A.xml"},
          {"HO1_AS.ean", "HO1_A.xml"},
          {"HO1_data_A.xml", ""},
          {"HO1_BG.eag", ""}},
         true},
        {"training in set C has no silhouette atlas", TitleId::Caldrin, false, 20, ConstClass::DEBUG_MODE,
         ConstClass::CASUAL_DIFFICULTY, ConstClass::PICTURE_MODE,
         {{"game.ean", "game.xml"}, {"HO1_C.ean", "HO1_C.xml"}, {"HO1_data_C.xml", ""}, {"HO1_BG.eag", ""}}, true},
        {"Caldrin arcade silhouettes in set B", TitleId::Caldrin, true, 7, 0, 0, 0,
         {{"game.ean", "game.xml"},
          {"HO3_B.ean", "HO3_B.xml"},
          {"HO3_BS.ean", "HO3_B.xml"},
          {"HO3_data_B.xml", ""},
          {"HO3_BG.eag", ""}},
         true},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not once per row. Undoing that call and
        // repeating it here gives each row a new game, so nothing left by the previous title or
        // mode can satisfy the checks.
        TearDown();
        SetUp();
        ASSERT_TRUE(open(c.title)) << "no generated data in " << QX_APP_DIR;
        if (c.arcadeLevel)
            arcade(c.number);
        else
            extras(c.mode, c.difficulty, c.number, c.hoMode);
        level().Start();
        // No frame has run yet: the queue must be complete as soon as Start returns, while the
        // progress callback is set and the level is not ready.
        EXPECT_EQ(level().levelFiles(), c.expected);
        EXPECT_TRUE(level().onLoadProgress);
        EXPECT_FALSE(level().ready);
        // Loading finishes over later frames. The limit of 60 turns a level that never gets ready
        // into a failed assertion below instead of an endless loop.
        for (int i = 0; i < 60 && !level().ready; ++i) frame();
        ASSERT_TRUE(level().ready);
        // Being ready is no proof of success, because a level whose files fail to load becomes
        // ready too, in order to show its message. The error text has to be checked as well.
        EXPECT_EQ(level().loadError, "");
        EXPECT_FALSE(level().onLoadProgress);
        ASSERT_TRUE(level()._HOClass);
        ASSERT_TRUE(level().selectedDuzoAtlas);
        EXPECT_EQ(level().selectedDuzoAtlasSht != nullptr, c.silhouettes);
        // Set C has no silhouettes: its item atlas stands in for them.
        if (c.silhouettes && c.expected.size() == 4) {
            // Four expected files instead of five is how a row says that no separate silhouette
            // atlas is queued. Both pointers must then refer to the very same atlas.
            EXPECT_EQ(level().selectedDuzoAtlasSht, level().selectedDuzoAtlas);
        }
        ASSERT_TRUE(level().zoomContainer);
        // Child 0 is drawn first, so the background lies beneath everything else in the zoomed
        // scene.
        EXPECT_EQ(level().zoomContainer->getChildAt(0), level()._background);
        EXPECT_EQ(level()._background->blendMode(), platform::gpu2d::BlendMode::none);
        // Both request flags must be down once the level is built, whichever way it was launched,
        // or a later start would take them for a new request.
        EXPECT_FALSE(TGlobalClass::newGame);
        EXPECT_FALSE(TGlobalClass::loadGame);
        EXPECT_EQ(level()._HOClass->allowedMissClick, 3);
        // Kill has to undo the whole build: the ready flag, the shared image list in assetPath and
        // the scene container are all checked.
        level().Kill();
        EXPECT_FALSE(level().ready);
        EXPECT_TRUE(fenlow::assetPath::imageAr.empty());
        EXPECT_FALSE(level().zoomContainer);
    }
}

// The level asked for is 17, yet a new game must begin at 1. The record and the score are first
// filled with stale values, so the zeros expected after Start show that they were really reset.
TEST_F(LevelFixture, ANewArcadeGameStartsAtLevelOneWithAFreshRecordAndHud) {
    ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    player().match3Level = 6;
    player().startedMatch3 = true;
    title::ScoreManager::totalScore = 900;
    arcade(17, true);
    // Lowered on purpose: the check for true further down then proves that Start grants the hint
    // instead of leaving an old value in place.
    level().hasHint = false;
    level().Start();
    EXPECT_EQ(level().currentLevelArcade, 1);
    EXPECT_EQ(player().match3Level, 0);
    EXPECT_FALSE(player().startedMatch3);
    EXPECT_EQ(title::TSaveGame::match3Level[0], 0) << "saved before loading";
    EXPECT_EQ(title::ScoreManager::totalScore, 0);
    EXPECT_EQ(TGlobalClass::gameMode, ConstClass::CLASSIC_MODE);
    EXPECT_EQ(TGlobalClass::HOMode, ConstClass::PICTURE_MODE);
    EXPECT_EQ(TGlobalClass::gameDifficulty, ConstClass::NORMAL_DIFFICULTY);
    EXPECT_EQ(level().selectedDuzo, 0);
    EXPECT_EQ(level().gameSet, 1);
    EXPECT_DOUBLE_EQ(level().gameDuration, 120);
    EXPECT_DOUBLE_EQ(level().totalTime, 120);
    EXPECT_DOUBLE_EQ(level().recoverTime, 25);
    // The hint timer counts up to recoverTime, so 25 of 25 means a full meter and a hint that can
    // be used at once.
    EXPECT_DOUBLE_EQ(level().hintTimer, 25);
    EXPECT_TRUE(level().hasHint);
    // The text field holds a real line break here, while loadingText() returns a backslash
    // followed by an n for this title, as the loading text table shows. The two characters are
    // therefore turned into a break before the text is displayed.
    EXPECT_EQ(game_->_loading2->text(), "Level 1 - Hidden Object ARCADE MODE\nNow Loading Scene: \"Ticket Windows\"");

    for (int i = 0; i < 60 && !level().ready; ++i) frame();
    ASSERT_TRUE(level().ready);
    // The HUD at Selvane's places, on the game layer above the scene.
    ASSERT_TRUE(level().BG_UI && level().UI && level().hintGlass && level().timerGlass && level().bingkaiTimer);
    // The panel's lower edge must rest on the bottom of the canvas, at 1024, whatever height its
    // image has.
    EXPECT_FLOAT_EQ(level().BG_UI->y() + level().BG_UI->height(), 1024.f);
    EXPECT_FLOAT_EQ(level().hintGlass->x(), 467.f);
    EXPECT_FLOAT_EQ(level().hintGlass->y(), 855.f);
    EXPECT_FLOAT_EQ(level().hintPixelMask->x(), 475.f);
    EXPECT_FLOAT_EQ(level().timerPixelMask->x(), 72.f);
    EXPECT_FLOAT_EQ(level().timerGlass->x(), 60.f);
    EXPECT_FLOAT_EQ(level().bingkaiTimer->x(), 292.f);
    EXPECT_FLOAT_EQ(level().pauseBtnQuad->quadWidth(), 60.f);
    // The mask offset is time left / total * 442 - 442, so 120 of 120 gives 0. The hint mask
    // follows 123 - timer / 25 * 123, which is also 0 at 25. Exact zeros also show that no play
    // time has been taken off yet.
    EXPECT_FLOAT_EQ(level().timerMask->x(), 0.f) << "a full clock";
    EXPECT_FLOAT_EQ(level().hintMask->y(), 0.f) << "a full hint meter";
    EXPECT_TRUE(level().hintText->visible());
    EXPECT_FALSE(level().startText->visible());
    EXPECT_FALSE(level().penaltyQuad->visible());
    ASSERT_EQ(level().allButtonAr.size(), 3u);
    EXPECT_EQ(level().allButtonAr[0]->name(), "1");
    EXPECT_EQ(level().allButtonAr[1]->name(), "2");
    EXPECT_EQ(level().allButtonAr[2]->name(), "3");
    auto& layer = *global()._gameS;
    // A higher child index is drawn later and so lies on top. These checks fix the stack from
    // scene to penalty flash to panels to hint glass, and the last one keeps the game layer's own
    // quads beneath the black screen that dims the level behind a window.
    EXPECT_LT(layer.getChildIndex(level().zoomContainer.get()), layer.getChildIndex(level().penaltyQuad.get()));
    EXPECT_LT(layer.getChildIndex(level().penaltyQuad.get()), layer.getChildIndex(level().BG_UI.get()));
    EXPECT_LT(layer.getChildIndex(level().BG_UI.get()), layer.getChildIndex(level().UI.get()));
    EXPECT_LT(layer.getChildIndex(level().UI.get()), layer.getChildIndex(level().hintGlass.get()));
    EXPECT_LT(layer.getChildIndex(level().cheatQuad.get()),
              layer.getChildIndex(TGlobalClass::_windowDisplay->_blackScreen.get()));
    EXPECT_TRUE(TGlobalClass::MusicSlowPlaying);
    EXPECT_EQ(openWindow(), TWindowState::CLASSIC_HELP);
}

// The upper panel's depth depends on the title. In Orrick it covers the hint text but stays
// beneath the timer, in Caldrin it covers the timer glass but stays beneath the pause button.
// Moving it in the shared order for one title can hide parts of the other.
TEST_F(LevelFixture, OrrickPutsItsUpperPanelAboveTheHintAndCaldrinAboveTheClock) {
    for (TitleId id : {TitleId::Orrick, TitleId::Caldrin}) {
        TearDown();
        SetUp();
        ASSERT_TRUE(open(id)) << "no generated data in " << QX_APP_DIR;
        arcade(1, true);
        play();
        ASSERT_TRUE(level().ready);
        auto& layer = *global()._gameS;
        const int ui = layer.getChildIndex(level().UI.get());
        if (id == TitleId::Orrick) {
            EXPECT_GT(ui, layer.getChildIndex(level().hintText.get()));
            EXPECT_LT(ui, layer.getChildIndex(level().timerPixelMask.get()));
            EXPECT_NEAR(level().UI->y() + level().UI->height(), 1024.f, 1e-3);
            EXPECT_FALSE(level().bingkaiTimer);
        } else {
            EXPECT_GT(ui, layer.getChildIndex(level().timerGlass.get()));
            EXPECT_LT(ui, layer.getChildIndex(level().pauseBtnQuad.get()));
            EXPECT_FLOAT_EQ(level().hintGlass->x(), 482.f);
        }
    }
}

TEST_F(LevelFixture, AContinuedArcadeLevelThatHadEndedStartsFreshAtItsEntry) {
    ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    player().currentLevelArcade = 5;  // "B": a bonus level
    // Marks the stored level as ended. Start then keeps the level number and the score of 777 but
    // drops the stored 12 seconds, the hint timer of 3 and the bonus flag, taking a fresh clock, a
    // full hint and the bonus state from the level's own entry.
    player().forceNewGame = true;
    player().scoreArcade = 777;
    player().gameDurationArcade = 12;
    player().hintTimerArcade = 3;
    player().bonusLevelArcade = false;
    // The flags are set by hand, without arcade(), so that the level number can only come from the
    // saved record.
    TGlobalClass::arcadeMode = true;
    TGlobalClass::newGame = false;
    TGlobalClass::loadGame = true;
    level().Start();
    EXPECT_EQ(level().currentLevelArcade, 5);
    EXPECT_EQ(title::ScoreManager::totalScore, 777);
    EXPECT_TRUE(level().bonusLevel);
    EXPECT_DOUBLE_EQ(level().gameDuration, 60) << "a bonus level with pictures";
    EXPECT_DOUBLE_EQ(level().hintTimer, 25);
    EXPECT_TRUE(level().hasHint);
    EXPECT_EQ(level().gameSet, 2);
    for (int i = 0; i < 60 && !level().ready; ++i) frame();
    ASSERT_TRUE(level().ready);
    // The mark is cleared by the time the level is ready, so continuing this level later keeps its
    // progress.
    EXPECT_FALSE(player().forceNewGame);
    EXPECT_FALSE(TGlobalClass::loadGame);
    EXPECT_EQ(openWindow(), TWindowState::BONUS_HELP);
}

TEST_F(LevelFixture, ANewArcadeGameStoresARealLevelBeforeItsFilesLoad) {
    ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    // What an ended game left in the record.
    player().currentLevelArcade = 0;
    player().scoreArcade = 999;
    player().gameDurationArcade = 0;
    player().forceNewGame = false;
    player().startedArcade = true;
    arcade(1, true);
    level().Start();
    // A close now, before any save on exit, resumes level 1 afresh.
    EXPECT_EQ(player().currentLevelArcade, 1);
    EXPECT_TRUE(player().forceNewGame);
    EXPECT_EQ(player().scoreArcade, 0);
    // The player's record and the arrays of TSaveGame are separate copies. Index 0 of the arrays
    // must already hold the new values when Start returns, before a single frame has run.
    EXPECT_EQ(title::TSaveGame::currentLevelArcade[0], 1);
    EXPECT_TRUE(title::TSaveGame::forceNewGame[0]);
}

// A stored level number and the level that should be played for it. The last level cannot be
// written into the table because the list's length is only known once a title is open, so 0 stands
// for it.
struct StoredLevelCase {
    const char* name;
    int32_t stored;
    int32_t played;  // 0: the list's last level
};

// Joins the level fixture with the parameter interface, so each value of the table below runs as a
// test of its own with a fresh SetUp.
class StoredArcadeLevel : public LevelFixture, public testing::WithParamInterface<StoredLevelCase> {};

// Numbers outside the list are brought to its nearest end: 0 and -3 resume at level 1, 100000 at
// the last level. The corrected number must also go back into the record, or the bad one would be
// met again on the next start.
TEST_P(StoredArcadeLevel, ALevelTheListLacksResumesAtARealLevelAfresh) {
    ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    const int32_t levels = title::LevelList::count(level().arcadeXML.get());
    // With a single level the first and the last would be the same, and the test could not tell
    // which end was chosen.
    ASSERT_GT(levels, 1);
    player().currentLevelArcade = GetParam().stored;
    player().startedArcade = true;
    player().forceNewGame = false;
    player().gameDurationArcade = 0;  // what the store of an earlier version held
    player().hintTimerArcade = 0;
    TGlobalClass::arcadeMode = true;
    TGlobalClass::newGame = false;
    TGlobalClass::loadGame = true;
    level().Start();
    const int32_t expected = GetParam().played ? GetParam().played : levels;
    EXPECT_EQ(level().currentLevelArcade, expected);
    EXPECT_EQ(player().currentLevelArcade, expected);
    EXPECT_GT(level().gameDuration, 0) << "the level's clock starts full, not run out";
    for (int i = 0; i < 60 && !level().ready; ++i) frame();
    ASSERT_TRUE(level().ready) << level().loadError;
    // Checked a second time because frames have passed since Start, and building the level must
    // not lose the clock either.
    EXPECT_GT(level().gameDuration, 0);
}

// The last argument names each test after its row. The framework accepts only letters, digits and
// underscores there, so the names in this table have no spaces.
INSTANTIATE_TEST_SUITE_P(Table, StoredArcadeLevel,
                         testing::Values(StoredLevelCase{"LevelZero", 0, 1}, StoredLevelCase{"Negative", -3, 1},
                                         StoredLevelCase{"PastTheList", 100000, 0}),
                         [](const testing::TestParamInfo<StoredLevelCase>& info) { return std::string(info.param.name); });

// Measures the pixels the count-down really draws rather than the box of its text field, which may
// reach further down than the glyphs do.
TEST_F(LevelFixture, TheMemorizeCountDownReadsAboveTheItemsToMemorise) {
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin}) {
        SCOPED_TRACE(titleName(id));
        TearDown();
        SetUp();
        ASSERT_TRUE(open(id)) << "no generated data in " << QX_APP_DIR;
        extras(ConstClass::MEMORY_MODE, ConstClass::CHALLENGE_DIFFICULTY, 1);
        play();
        ASSERT_TRUE(level().ready) << level().loadError;
        ASSERT_EQ(openWindow(), TWindowState::SETUP_MEMORY_ITEM);
        auto& count = *TGlobalClass::_windowDisplay->widgetNotifInfo;
        ASSERT_TRUE(count.visible());
        int w = 0, h = 0;
        // Rasterizing at scale 1 makes one pixel row equal one unit of height, so a row number can
        // be added to a canvas position later on. The top byte of each pixel is its alpha, and any
        // value above 0 counts as ink.
        const std::vector<uint32_t> px = count.rasterize(1.f, w, h);
        // Stays at -1 if no pixel has ink, which the assertion after the loops turns into a
        // failure.
        int lastInkRow = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[size_t(y) * size_t(w) + size_t(x)] >> 24) lastInkRow = y;
        ASSERT_GE(lastInkRow, 0) << "the count-down draws nothing";
        // Rows count from 0, so the lower edge of the ink is one past the last row: ink ending in
        // row 29 reaches 30 units below the top of the field.
        const float inkBottom = count.getBounds(canvas_.get()).y + float(lastInkRow + 1);
        size_t items = 0;
        for (const auto& entry : level()._HOClass->itemUIAr) {
            if (!entry->display->visible()) continue;
            ++items;
            EXPECT_LT(inkBottom, entry->display->getBounds(canvas_.get()).y) << "the count-down runs into the grid";
        }
        // Hidden entries are skipped above. Without this count the test would pass with no visible
        // item to compare against.
        EXPECT_GT(items, 0u);
    }
}

// The opposite of a level that had ended: with forceNewGame down, the stored clock and hint timer
// are taken over as they are. A timer of 3 out of 25 also means that no hint is available yet.
TEST_F(LevelFixture, AContinuedLevelKeepsItsClockAndHint) {
    ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    player().currentLevelArcade = 6;
    player().forceNewGame = false;
    player().scoreArcade = 50;
    player().gameDurationArcade = 42.5;
    player().hintTimerArcade = 3;
    TGlobalClass::arcadeMode = true;
    TGlobalClass::loadGame = true;
    TGlobalClass::newGame = false;
    level().Start();
    EXPECT_DOUBLE_EQ(level().gameDuration, 42.5);
    EXPECT_DOUBLE_EQ(level().hintTimer, 3);
    EXPECT_FALSE(level().hasHint);
    for (int i = 0; i < 60 && !level().ready; ++i) frame();
    ASSERT_TRUE(level().ready);
    // 42.5 of 120 seconds gives 156.54 - 442, about -285.46: the mask slides left from 0 towards
    // -442 as time runs out. The hint mask goes down instead, from 0 when full to 123 when empty,
    // and stands at 108.24 for 3 of 25.
    EXPECT_NEAR(level().timerMask->x(), 42.5 / 120 * 442 - 442, 1e-3);
    EXPECT_NEAR(level().hintMask->y(), 123 - 3.0 / 25 * 123, 1e-3);
    EXPECT_FALSE(level().hintText->visible());
}

TEST_F(LevelFixture, ExpressStartsWithAnEmptyHintAndTheLivelyTune) {
    ASSERT_TRUE(open(TitleId::Orrick)) << "no generated data in " << QX_APP_DIR;
    // This flag and the two hint values below are set to the opposite of what express needs, so a
    // start that left them alone would fail.
    TGlobalClass::MusicSlowPlaying = true;
    extras(ConstClass::EXPRESS_MODE, ConstClass::NORMAL_DIFFICULTY, 2);
    level().hasHint = true;
    level().hintTimer = 10;
    play();
    ASSERT_TRUE(level().ready);
    EXPECT_FALSE(level().hasHint);
    EXPECT_DOUBLE_EQ(level().hintTimer, 0);
    EXPECT_DOUBLE_EQ(level().gameDuration, 6);
    EXPECT_FALSE(TGlobalClass::MusicSlowPlaying);
}

TEST_F(LevelFixture, FirstWindowOfTheLevel) {
    // A window of 0 means that none opens, and memorize above 0 means that the memorizing phase is
    // already running. lastHelp is the help shown last: a level wanting that same help skips it.
    // Arcade 12 after MEMORY_HELP goes straight to memorizing for 18 seconds, but after
    // CLASSIC_HELP it opens the memory help first and memorizes nothing yet.
    struct Case {
        const char* name;
        bool arcadeLevel;
        int32_t number;
        int32_t mode, difficulty;
        bool bonus;
        int32_t lastHelp;
        int32_t window;
        double memorize;
    } cases[] = {
        {"arcade 2 shows the zoom help", true, 2, 0, 0, false, 0, TWindowState::ZOOM_HELP, 0},
        {"arcade 3 shows the hint help", true, 3, 0, 0, false, 0, TWindowState::HINT_HELP, 0},
        {"arcade picture after its help", true, 6, 0, 0, false, TWindowState::CLASSIC_HELP, 0, 0},
        {"arcade word list", true, 7, 0, 0, false, 0, TWindowState::WORD_HELP, 0},
        {"arcade bonus after its help stops there", true, 5, 0, 0, false, TWindowState::BONUS_HELP, 0, 0},
        {"arcade item hunt", true, 10, 0, 0, false, 0, TWindowState::SPECIAL_HELP, 0},
        {"arcade memory after its help memorizes at once", true, 12, 0, 0, false, TWindowState::MEMORY_HELP,
         TWindowState::SETUP_MEMORY_ITEM, 18},
        {"arcade memory", true, 12, 0, 0, false, TWindowState::CLASSIC_HELP, TWindowState::MEMORY_HELP, 0},
        {"extras bonus notice", false, 1, ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, true, 0,
         TWindowState::BONUS_LEVEL, 0},
        {"extras memory", false, 1, ConstClass::MEMORY_MODE, ConstClass::CHALLENGE_DIFFICULTY, false, 0,
         TWindowState::SETUP_MEMORY_ITEM, 21},
        {"extras classic", false, 1, ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
        if (c.arcadeLevel) {
            arcade(c.number);
        } else {
            extras(c.mode, c.difficulty, c.number);
            // Only a continued classic game keeps a bonus level.
            TGlobalClass::loadGame = false;
            level().bonusLevel = c.bonus;
        }
        // Has to be in place before play(), because the level chooses its first window on the way
        // to being ready.
        level().lastHelpShown = c.lastHelp;
        play();
        ASSERT_TRUE(level().ready);
        EXPECT_EQ(openWindow(), c.window);
        // The dimming screen must follow the window exactly: left visible without one, it would
        // darken a level that is being played.
        EXPECT_EQ(TGlobalClass::_windowDisplay->_blackScreen->visible(), c.window != 0);
        EXPECT_EQ(level().onMemorize, c.memorize > 0);
        if (c.memorize > 0) {
            EXPECT_DOUBLE_EQ(level().memorizeDuration, c.memorize);
        }
    }
}

TEST_F(LevelFixture, TheArcadeMemoryHelpMovesTheListOutOfSight) {
    for (TitleId title : {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin}) {
        TearDown();
        SetUp();
        ASSERT_TRUE(open(title)) << "no generated data in " << QX_APP_DIR;
        arcade(12);
        // Any value but MEMORY_HELP would do. With that one the help is skipped and the items to
        // memorize are shown at once.
        level().lastHelpShown = TWindowState::CLASSIC_HELP;
        play();
        ASSERT_EQ(openWindow(), TWindowState::MEMORY_HELP);
        const title::HOClass& mode = *level()._HOClass;
        // The loop below would pass on an empty list without checking anything.
        ASSERT_FALSE(mode.itemDisplayUIAr.empty());
        // Below the canvas: nothing of the list shows behind the help.
        for (const auto& entry : mode.itemDisplayUIAr) EXPECT_GE(entry->y(), 1024.f) << int(title);
    }
}

// The level number has a different source in each mode: the arcade counter, the survival counter,
// or otherwise the scene index plus one, so training scene 11 reads "Level 12". An index past the
// title's scene names gives an empty text.
TEST_F(LevelFixture, LoadingTexts) {
    struct Case {
        TitleId title;
        bool arcadeLevel;
        int32_t mode;
        int32_t level, survivalLevel, scene;
        const char* text;
    } cases[] = {
        {TitleId::Caldrin, true, 0, 7, 0, 2,
         "Level 7 - Hidden Object ARCADE MODE\nNow Loading Scene: \"Exploring the Old Ruins\""},
        {TitleId::Caldrin, false, ConstClass::SURVIVAL_MODE, 0, 4, 5,
         "Level 4 - Hidden Object SURVIVAL MODE\nNow Loading Scene: \"Her Little Secret\""},
        {TitleId::Selvane, true, 0, 7, 0, 4, "Level 7 - Hidden Object ARCADE MODE\\nNow Loading Scene: \"The Dancer\""},
        {TitleId::Orrick, false, ConstClass::CLASSIC_MODE, 0, 0, 0,
         "Level 1 - CLASSIC MODE\\nNow Loading Scene: \"Lovely Orrick\""},
        {TitleId::Selvane, false, ConstClass::DEBUG_MODE, 0, 0, 11,
         "Level 12 - TRAINING MODE\\nNow Loading Scene: \"Rich Man and his Car\""},
        {TitleId::Selvane, false, ConstClass::DEBUG_MODE, 0, 0, 12, ""},  // past the scene names: the default
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(open(c.title)) << "no generated data in " << QX_APP_DIR;
        // Start also chooses a level and scene of its own, so the row's values are written after
        // it. loadingText() reads the fields when called, and no frame has to run.
        level().Start();  // takes the title's texts and names
        TGlobalClass::arcadeMode = c.arcadeLevel;
        TGlobalClass::gameMode = c.mode;
        level().currentLevelArcade = c.level;
        level().currentLevelSurvival = c.survivalLevel;
        level().selectedDuzo = c.scene;
        EXPECT_EQ(level().loadingText(), c.text) << c.text;
    }
}

TEST_F(LevelFixture, ALevelWhoseFilesDoNotLoadSaysSoAndLeadsBackToTheTitleScreen) {
    ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    // Redirects the lookup to a folder without the graphics, so game.ean, the first file in the
    // queue, cannot be found.
    global().graphicsPath = "data_selvane/graphic/missing/";
    arcade(1, true);
    play();
    ASSERT_TRUE(level().ready) << "the fade must uncover the message";
    EXPECT_NE(level().loadError.find("game.ean"), std::string::npos) << level().loadError;
    // Nothing of the game mode may be built from a partial load, although the level is ready.
    EXPECT_FALSE(level()._HOClass);
    auto veil = std::dynamic_pointer_cast<platform::gpu2d::Quad>(global()._gameS->getChildByName("levelLoadError"));
    ASSERT_TRUE(veil);
    bool named = false;
    // The message has no known name to look up, so the layer's children are searched for a text
    // field that mentions the file.
    for (const auto& child : global()._gameS->children())
        if (auto text = std::dynamic_pointer_cast<title::ExtendTextField>(child))
            named = named || text->text().find("game.ean") != std::string::npos;
    EXPECT_TRUE(named) << "the message names the file";

    // A tap on the message goes back to the title screen.
    platform::gpu2d::Touch up(0, 300, 500, platform::gpu2d::TouchPhase::ended, veil);
    platform::gpu2d::TouchEvent event({up});
    veil->dispatchEvent(event);
    // The screen change takes some frames to run, so the current screen is checked only after
    // them.
    frames(12);
    EXPECT_EQ(fenlow::gameEngine::getInstance()._currentScreen, global()._mainMenuScreen.get());
    EXPECT_FALSE(global()._gameS->getChildByName("levelLoadError"));
    EXPECT_FALSE(level().ready);
}

TEST_F(LevelFixture, AKillWhileLoadingStopsTheLevelFromBuildingLater) {
    ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    level().Start();
    level().Kill();
    EXPECT_TRUE(fenlow::assetPath::imageAr.empty());
    // Gives any load still under way time to finish. Its completion must find the level killed and
    // build nothing.
    frames(30);
    EXPECT_FALSE(level().ready);
    EXPECT_FALSE(level().zoomContainer);
    // The next start works.
    arcade(2);
    play();
    EXPECT_TRUE(level().ready);
    // Arcade level 2 uses scene index 1, which shows that the second start took its own level and
    // not the abandoned level 1.
    EXPECT_EQ(level().selectedDuzo, 1);
}

TEST_F(LevelFixture, BadSavedValuesNeverNameAFile) {
    ASSERT_TRUE(open(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    player().selectedDuzoClassic = 99;
    player().HOModeClassic = 7;
    player().gameDifficultyClassic = 1;
    extras(ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, 0);
    // Makes Start read the classic values from the record. The call above already asks for scene
    // 0, so ending at 0 alone would prove little; the log counts show that 99 and 7 were read and
    // refused, once each.
    TGlobalClass::loadGame = true;
    // Must exist before Start runs, since that is when the refused values are reported.
    platform::runtime::Trace::Capture log;
    level().Start();
    EXPECT_EQ(level().selectedDuzo, 0);
    EXPECT_EQ(TGlobalClass::HOMode, ConstClass::PICTURE_MODE);
    EXPECT_EQ(log.count("scene index 99"), 1u);
    EXPECT_EQ(log.count("list mode 7"), 1u);
    // Entry 0 is the common game atlas, entry 1 the scene's item atlas. Its name is built from the
    // corrected index, 0 + 1, and not from the stored 99.
    EXPECT_EQ(level().levelFiles()[1].first, "HO1_A.ean");
}

}  // namespace
