/*
 * Plays levels in hand-stepped frames and checks the rules around them: clock, hint meter,
 * time-out, misses, shortcuts, next level, saving and teardown. A test calls begin(), picks a
 * level with arcade() or extras(), then calls run(); from there tick() and seconds() move time,
 * and the touch helpers send events straight to their targets. Much of the state is static or
 * global and outlives a level, so tests that walk a table rebuild the fixture or reset flags
 * between rows. To reach a rare state they write the level's fields directly instead of playing up
 * to it.
 */
#include "LevelFixture.h"
#include "TestLauncher.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fenlow/assetPath.h"
#include "fenlow/gameEngine.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/EnterFrameEvent.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/KeyboardEvent.h"
#include "title/core/Random.h"
#include "title/match3/Match3MiniGame.h"
#include "title/modes/HOClass.h"
#include "title/modes/HOObjects.h"
#include "title/save/ScoreManager.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/UIText.h"

using platform::gpu2d::DisplayObject;
using platform::gpu2d::Touch;
using platform::gpu2d::TouchEvent;
using platform::gpu2d::TouchPhase;
using title::ScoreManager;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Keeps the names of the effects played.
class EffectsSound : public RecordingSound {
public:
    // Kept in playing order with repeats, so tests can count effects and ask which came first.
    // Clear it before the step under test if the set-up may have played something.
    std::vector<std::string> effects;
    void playSFX(const std::string& name) override { effects.push_back(name); }
};

// A level that runs: the generated data, the window layer, a display engine
// for the tweens and delayed calls, and the level's frame event stepped by
// hand on the manual clock.
class GameScreenPlayTest : public LevelFixture {
public:
    using LevelFixture::arcade;
    using LevelFixture::extras;
    using LevelFixture::level;

protected:
    // Call this before arcade() or extras(). It returns false when the title cannot be opened, and
    // callers assert on that because a fatal assertion cannot stand in a function that returns
    // bool.
    bool begin(TitleId id) {
        if (!open(id)) return false;
        global()._gpuDisplay =
            std::make_shared<platform::gpu2d::Engine>(nullptr, nullptr, platform::gpu2d::Rectangle{0, 0, 600, 1024});
        effects_ = std::make_shared<EffectsSound>();
        global()._soundAsset = effects_;
        // This flag is static, so a test or table row that switched it on would otherwise pass it
        // to the next level.
        TGlobalClass::relaxModeOn = false;
        return true;
    }
    // Sets the level up and closes its first window, if any.
    void run() {
        // Use play() directly instead when the window that opens with the level is itself under
        // test, since this helper hides it at the end.
        play();
        ASSERT_TRUE(level().ready) << level().loadError;
        ASSERT_TRUE(level()._HOClass);
        closeWindows();
    }
    // One frame of the level: its frame event, then its tweens.
    void tick(double dt = kFrame) {
        // The clock goes first, so the level's handler already sees the new time. The juggler is
        // stepped even when the level is paused or under a window; whatever should stand still
        // then has to be held by the level itself.
        clock_.advance(dt);
        platform::gpu2d::EnterFrameEvent e(dt);
        global()._gameS->dispatchEvent(e);
        global()._gpuDisplay->juggler().advanceTime(dt);
    }
    void seconds(double s) {
        // Rounds to whole frames: 0.45 s is 27 frames and 3.1 s is 186. Truncating could lose a
        // frame whenever the division lands just below a whole number.
        const int n = int(std::lround(s / kFrame));
        for (int i = 0; i < n; ++i) tick();
    }
    // The black screen behind the windows stands for "a window is open", and the tests set and
    // read it as such.
    bool windowShown() const { return TGlobalClass::_windowDisplay->_blackScreen->visible(); }
    // Hides the black screen and does nothing else: no button of the window is pressed and
    // activeState is not written here, so a test that needs a window's own closing action must
    // trigger it separately.
    void closeWindows() { TGlobalClass::_windowDisplay->_blackScreen->setVisible(false); }
    title::HOClass& mode() { return *level()._HOClass; }

    void touch(const std::shared_ptr<DisplayObject>& target, TouchPhase phase) {
        // The event goes directly to the given object, without a hit test. The fixed position 300,
        // 400 therefore does not decide what is touched.
        ASSERT_TRUE(target);
        TouchEvent event({Touch(0, 300.f, 400.f, phase, target)});
        target->dispatchEvent(event);
    }
    void tapBackground() { touch(level()._background, TouchPhase::ended); }
    void tapButton(int32_t id) {
        // HUD areas are found by name, which is their id written as a decimal number. They are
        // sent the beginning of a touch, while a background miss needs the end of one.
        for (auto& button : level().allButtonAr)
            if (button->name() == std::to_string(id)) return touch(button, TouchPhase::began);
        FAIL() << "no HUD area " << id;
    }
    void tapStrip() { touch(level().cheatQuad, TouchPhase::began); }
    void escape() {
        platform::runtime::KeyboardEvent e(platform::runtime::KeyboardEvent::kKeyDown, 27);
        global()._gpuDisplay->stage().dispatchEvent(e);
    }
    bool penaltyShown() { return level().penaltyQuad->visible(); }

    std::shared_ptr<EffectsSound> effects_;
};

// --- the clock ------------------------------------------------------------------

struct ClockCase {
    const char* name;
    // Receives the fixture as an argument because the lambda is not a member; it reaches arcade(),
    // extras() and level() through the public using-declarations of the fixture.
    std::function<void(GameScreenPlayTest&)> setup;
    bool relax;
    double expectedPerSecond;  // clock seconds spent per real second
};

TEST_F(GameScreenPlayTest, TheClockRunsByTheModeDifficultyAndRelaxRules) {
    const ClockCase cases[] = {
        {"arcade level", [](GameScreenPlayTest& t) { t.arcade(1, true); }, false, 1},
        {"relax stops an ordinary arcade level", [](GameScreenPlayTest& t) { t.arcade(1, true); }, true, 0},
        {"relax leaves an arcade bonus level running", [](GameScreenPlayTest& t) { t.arcade(5); }, true, 1},
        {"relax leaves express running", [](GameScreenPlayTest& t) { t.arcade(15); }, true, 1},
        {"casual has no time limit",
         [](GameScreenPlayTest& t) { t.extras(ConstClass::CLASSIC_MODE, ConstClass::CASUAL_DIFFICULTY, 2); }, false, 0},
        {"an extras bonus level runs three times as fast",
         [](GameScreenPlayTest& t) {
             t.extras(ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, 2);
             // Set between extras() and run(), so the level is already a bonus level when it is
             // set up.
             t.level().bonusLevel = true;
         },
         false, 3},
        {"challenge", [](GameScreenPlayTest& t) { t.extras(ConstClass::CLASSIC_MODE, ConstClass::CHALLENGE_DIFFICULTY, 2); },
         false, 1},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has run SetUp() before the body and will run TearDown() after it. Calling
        // them in this order keeps the pairs matched and gives each row a fresh fixture.
        TearDown();
        SetUp();
        ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
        c.setup(*this);
        run();
        // Has to follow begin(), which clears the flag. Relax mode thus applies to the measured
        // second and not to the set-up.
        TGlobalClass::relaxModeOn = c.relax;
        const double before = level().gameDuration;
        const double full = level().totalTime;
        seconds(1);
        EXPECT_NEAR(before - level().gameDuration, c.expectedPerSecond, 1e-6);
        // The mask's x follows the share of time left: 0 with a full clock, -221 at half time and
        // -442 when it is empty.
        EXPECT_NEAR(level().timerMask->x(), level().gameDuration / full * 442 - 442, 1e-3);
        if (c.expectedPerSecond == 0) {
            EXPECT_FLOAT_EQ(level().timerMask->x(), float(before / full * 442 - 442));
        }
    }
}

TEST_F(GameScreenPlayTest, TheClockStandsUnderWindowsAndWhilePausedButRunsUnderThePenalty) {
    ASSERT_TRUE(begin(TitleId::Orrick)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    run();
    const double start = level().gameDuration;

    TGlobalClass::_windowDisplay->_blackScreen->setVisible(true);
    seconds(2);
    EXPECT_DOUBLE_EQ(level().gameDuration, start) << "a window holds the clock";
    closeWindows();

    level().pauseGame();
    seconds(2);
    EXPECT_DOUBLE_EQ(level().gameDuration, start) << "paused";
    level().resumeGame();

    // The penalty lasts three seconds, so the one measured second lies wholly under it. The four
    // seconds before, held by the window and the pause, must have cost nothing.
    level().showPenalty(3);
    seconds(1);
    EXPECT_NEAR(level().gameDuration, start - 1, 1e-6) << "the veil is no window";
    EXPECT_TRUE(penaltyShown());
    // Every item found: the clock keeps the time left at the last find.
    mode().itemFoundCount = mode().maxItems;
    seconds(1);
    EXPECT_NEAR(level().gameDuration, start - 1, 1e-6);
}

TEST_F(GameScreenPlayTest, TheHintMeterRefillsOverTheRecoveryTimeAndShowsItsLabel) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    extras(ConstClass::CLASSIC_MODE, ConstClass::CASUAL_DIFFICULTY, 3);
    run();
    const double recover = level().recoverTime;
    // Fifteen seconds is the recovery time the sums below build on: 1 + 13.5 stays short of it,
    // and the last 0.5 completes it.
    ASSERT_DOUBLE_EQ(recover, 15.0);
    level().useHint();
    EXPECT_FALSE(level().hintText->visible());
    seconds(1);
    EXPECT_NEAR(level().hintTimer, 1.0, 1e-9) << "casual: the clock stands, the meter refills";
    // An empty meter has its mask at 123 and a full one at 0. One second of fifteen moves it by
    // 8.2, to 114.8.
    EXPECT_NEAR(level().hintMask->y(), 123 - 1.0 / 15 * 123, 1e-3);
    // Brings the meter to 14.5 seconds, half a second short. If the window that follows failed to
    // hold it, its two seconds would fill the meter.
    seconds(13.5);
    EXPECT_FALSE(level().hasHint);
    TGlobalClass::_windowDisplay->_blackScreen->setVisible(true);
    seconds(2);
    EXPECT_FALSE(level().hasHint) << "a window holds the meter";
    closeWindows();
    seconds(0.5);
    EXPECT_TRUE(level().hasHint);
    EXPECT_TRUE(level().hintText->visible());
    const float full = level().hintMask->y();
    seconds(1);
    EXPECT_FLOAT_EQ(level().hintMask->y(), full) << "a full meter is not redrawn";
}

TEST_F(GameScreenPlayTest, ExpressNeverRefillsTheHint) {
    ASSERT_TRUE(begin(TitleId::Caldrin)) << "no generated data in " << QX_APP_DIR;
    extras(ConstClass::EXPRESS_MODE, ConstClass::NORMAL_DIFFICULTY, 0);
    run();
    seconds(3);
    EXPECT_DOUBLE_EQ(level().hintTimer, 0);
    EXPECT_FALSE(level().hasHint);
    // The meter is empty from the start of the level and stays so, which means the tap has to be
    // refused without setting anything in motion.
    tapButton(title::GameScreen::HINTBUTTON_ID);
    EXPECT_FALSE(mode().onScaleBack);
    EXPECT_FALSE(level().hasHint);
}

// --- time-out routing ---------------------------------------------------------

struct TimeOutCase {
    const char* name;
    TitleId title;
    std::function<void(GameScreenPlayTest&)> setup;
    int32_t window;
    // Only the first entry is compared. An empty list does not demand silence; it demands that
    // "level_fail" was not among the effects.
    std::vector<std::string> effects;
};

TEST_F(GameScreenPlayTest, ATimeOutOpensTheWindowThatFitsTheMode) {
    const TimeOutCase cases[] = {
        {"arcade level fails", TitleId::Selvane, [](GameScreenPlayTest& t) { t.arcade(1, true); },
         TWindowState::ARCADE_LEVEL_FAILED, {}},
        {"Orrick plays the fail effect first", TitleId::Orrick, [](GameScreenPlayTest& t) { t.arcade(1, true); },
         TWindowState::ARCADE_LEVEL_FAILED, {"level_fail"}},
        {"an arcade bonus level counts as passed", TitleId::Selvane, [](GameScreenPlayTest& t) { t.arcade(5); },
         TWindowState::ARCADE_LEVEL_COMPLETE, {}},
        {"extras classic", TitleId::Caldrin,
         [](GameScreenPlayTest& t) { t.extras(ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, 2); },
         TWindowState::TIMES_UP, {"level_fail"}},
        {"an extras memory flash game", TitleId::Selvane,
         [](GameScreenPlayTest& t) { t.extras(ConstClass::MEMORYFLASH_MODE, ConstClass::NORMAL_DIFFICULTY, 2); },
         TWindowState::TIMES_UP, {}},
        {"an extras bonus level", TitleId::Orrick,
         [](GameScreenPlayTest& t) {
             t.extras(ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, 2);
             t.level().bonusLevel = true;
         },
         TWindowState::BONUS_LEVEL_COMPLETE, {"level_complete"}},
        {"an extras bonus level on the last scene", TitleId::Selvane,
         [](GameScreenPlayTest& t) {
             // Scene indexes run from 0 to 11, so 11 is the last. A bonus level there leads to the
             // congratulations instead of the bonus window.
             t.extras(ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, 11);
             t.level().bonusLevel = true;
         },
         TWindowState::CONGRATULATIONS, {}},
    };
    for (const TimeOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(begin(c.title)) << "no generated data in " << QX_APP_DIR;
        c.setup(*this);
        run();
        // The start prompt holds the clock, so without hiding it the time would never run out in
        // this row.
        if (TGlobalClass::gameMode == ConstClass::MEMORYFLASH_MODE) level().startText->setVisible(false);
        // Half a frame is left, so one tick is enough to pass zero. The first tick, with an item
        // in flight, must not end the level; the second, with the flight over, must.
        level().gameDuration = 0.5 * kFrame;
        mode().itemTweening = true;
        tick();
        EXPECT_FALSE(level().gameOver) << "a flight is never cut short";
        EXPECT_FALSE(windowShown());
        mode().itemTweening = false;
        // Drops whatever the set-up and the held tick played, so that the front of the list is the
        // first effect of the time-out.
        effects_->effects.clear();
        tick();
        EXPECT_TRUE(level().gameOver);
        EXPECT_EQ(openWindow(), c.window);
        // The level screen's own effect comes before the window's.
        if (c.effects.empty()) {
            EXPECT_EQ(std::count(effects_->effects.begin(), effects_->effects.end(), "level_fail"), 0);
        } else {
            ASSERT_FALSE(effects_->effects.empty());
            EXPECT_EQ(effects_->effects.front(), c.effects.front());
        }
        // Over: nothing more happens on later frames.
        const double left = level().gameDuration;
        closeWindows();
        seconds(1);
        EXPECT_DOUBLE_EQ(level().gameDuration, left);
    }
}

TEST_F(GameScreenPlayTest, AnExpressItemThatRunsOutIsLostAndTheNextGetsSixSeconds) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(15);
    run();
    ASSERT_EQ(TGlobalClass::gameMode, ConstClass::EXPRESS_MODE);
    const int32_t items = mode().totalItems;
    // Remembered before the wait, because the level moves on to another item once this one is
    // lost.
    const int32_t lost = mode().currentItemIdx;
    // Stops in the very frame the item count drops, so the clock below can be read at exactly 6
    // seconds before another frame runs it down. The limit of 400 frames, about 6.7 seconds, ends
    // the wait if no item is lost.
    for (int i = 0; i < 400 && mode().totalItems == items; ++i) tick();
    EXPECT_EQ(mode().totalItems, items - 1);
    EXPECT_FALSE(level().gameOver) << "express never fails on time";
    EXPECT_NEAR(level().gameDuration, 6.0, 1e-9);
    // A lost item is booked like a found one: it is marked found and its index goes to the end of
    // the found list.
    EXPECT_TRUE(mode().itemHOAr[size_t(lost)]->found);
    ASSERT_TRUE(mode().itemFoundAr);
    EXPECT_EQ(mode().itemFoundAr->back(), lost);
}

TEST_F(GameScreenPlayTest, AnExpressItemsClockStandsWhileAFoundItemFlies) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(15);
    run();
    ASSERT_EQ(TGlobalClass::gameMode, ConstClass::EXPRESS_MODE);
    seconds(1);
    const double before = level().gameDuration;
    // A flight holds the clock; no drop happens under it, however long.
    mode().itemTweening = true;
    const int32_t items = mode().totalItems;
    // Ten seconds exceed the six an item gets, so a clock that ran on under the flight would cost
    // an item here.
    seconds(10);
    EXPECT_DOUBLE_EQ(level().gameDuration, before);
    EXPECT_EQ(mode().totalItems, items);
    mode().itemTweening = false;
    seconds(1);
    EXPECT_LT(level().gameDuration, before);
}

TEST_F(GameScreenPlayTest, ANewSurvivalRunGoesOnUsingUpThePoolsOfTheLastOne) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    // A seed whose two runs start on different scenes.
    title::Random::seed(1);
    extras(ConstClass::SURVIVAL_MODE, ConstClass::NORMAL_DIFFICULTY, 0);
    TGlobalClass::newGame = true;
    run();
    const int32_t first = level().selectedDuzo;
    // Copies the numbers and not the pointers, because the live pools go on changing in the second
    // run. A null pool is copied as an empty one.
    auto copy = [] {
        std::vector<std::vector<int32_t>> out;
        if (TGlobalClass::unusedItemAr)
            for (const auto& pool : *TGlobalClass::unusedItemAr) out.push_back(pool ? *pool : std::vector<int32_t>{});
        return out;
    };
    const auto afterFirst = copy();
    // Also guards the index on the next line: a list without the first run's scene would be read
    // past its end.
    ASSERT_GT(afterFirst.size(), size_t(first));
    ASSERT_FALSE(afterFirst[size_t(first)].empty()) << "the first level took 12 of the scene's items";
    level().Kill();

    // A second run from the title screen: the pools stand as the first left
    // them, but for the scene its first level draws from.
    extras(ConstClass::SURVIVAL_MODE, ConstClass::NORMAL_DIFFICULTY, 0);
    TGlobalClass::newGame = true;
    run();
    const int32_t second = level().selectedDuzo;
    ASSERT_NE(second, first) << "the seed must start the two runs on different scenes";
    const auto afterSecond = copy();
    ASSERT_EQ(afterSecond.size(), afterFirst.size());
    for (size_t s = 0; s < afterFirst.size(); ++s) {
        // The scene of the second run is left out, since its first level has just drawn items from
        // that pool. The others must match the first run's remainder number for number.
        if (int32_t(s) != second) {
            EXPECT_EQ(afterSecond[s], afterFirst[s]) << "scene " << s;
        }
    }
    // Only the pools carry over. The level number and the clock begin anew, at level 1 and 300
    // seconds.
    EXPECT_EQ(level().currentLevelSurvival, 1);
    EXPECT_DOUBLE_EQ(level().gameDuration, 300);
}

// --- memorize count-down ------------------------------------------------------

TEST_F(GameScreenPlayTest, TheMemorizePhaseCountsDownAndEndsByItself) {
    for (TitleId id : {TitleId::Selvane, TitleId::Caldrin}) {
        SCOPED_TRACE(titleName(id));
        TearDown();
        SetUp();
        ASSERT_TRUE(begin(id)) << "no generated data in " << QX_APP_DIR;
        extras(ConstClass::MEMORY_MODE, ConstClass::NORMAL_DIFFICULTY, 1);
        play();  // its memorize window stays open
        ASSERT_TRUE(level().ready) << level().loadError;
        ASSERT_TRUE(level().onMemorize);
        title::TWindowDisplay& windows = *TGlobalClass::_windowDisplay;
        ASSERT_TRUE(windowShown());
        const double phase = level().memorizeDuration;
        // The phase allows three seconds for each item to find, so twelve items would give 36
        // seconds.
        ASSERT_DOUBLE_EQ(phase, 3.0 * TGlobalClass::maxItems);
        // Caldrin's words are fixed in English, whereas the other title takes them from its
        // language file and adds the space before the number.
        const std::string words =
            id == TitleId::Caldrin ? "Game will start in " : title::UIText(level().languageXML).get("W_memorize_it_info") + " ";
        // Taken while the memorize phase is running; the level's own clock has to show this same
        // value when the phase ends.
        const double clock = level().gameDuration;
        tick();
        EXPECT_EQ(windows.widgetNotifInfo->text(), words + std::to_string(int(phase)) + " 's");
        seconds(1);
        EXPECT_EQ(windows.widgetNotifInfo->text(), words + std::to_string(int(phase) - 1) + " 's");
        // One tick and one second have already passed. For a 36-second phase of 2160 frames that
        // makes 1 + 60 + 2069 = 2130, which leaves 30 frames.
        seconds(phase - 1.5 - kFrame);  // half a second left
        EXPECT_EQ(windows.widgetNotifInfo->text(), words + "1 's");
        int more = 0;
        // The limit of 120 frames keeps the test from hanging should the phase not end.
        while (level().onMemorize && more < 120) {
            EXPECT_EQ(windows.widgetNotifInfo->text(), words + "1 's") << "1 stays until the value is found below 0";
            tick();
            ++more;
        }
        // Thirty frames are left on paper. The phase ends only once the value is below zero, and
        // the sum of many small steps is inexact, so up to two more are allowed.
        EXPECT_GE(more, 30);
        EXPECT_LE(more, 32);
        EXPECT_FALSE(level().onMemorize);
        EXPECT_FALSE(windowShown());
        EXPECT_FALSE(windows.widgetNotifInfo->visible());
        EXPECT_DOUBLE_EQ(level().gameDuration, clock) << "the clock stood through the phase";
        tick();
        EXPECT_LT(level().gameDuration, clock);
    }
}

// --- misses and the penalty ---------------------------------------------------

TEST_F(GameScreenPlayTest, BackgroundMissesBringThePenaltyAtTheFifthAndThenEveryFourth) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    run();
    std::vector<int> penalties;
    for (int miss = 1; miss <= 13; ++miss) {
        const bool before = penaltyShown();
        tapBackground();
        // Notes a miss only when the veil goes from hidden to shown. The fifth miss sets the count
        // back to 1 and not to 0, so four more suffice the next time: 5, 9, 13.
        if (penaltyShown() && !before) penalties.push_back(miss);
        // Slightly longer than the three-second arcade penalty, so the veil is down again before
        // the next tap and a new penalty can be told from the old one.
        if (penaltyShown()) seconds(3.1);  // let it end
    }
    EXPECT_EQ(penalties, (std::vector<int>{5, 9, 13}));
    EXPECT_EQ(effects_->effects.size(), 13u) << "every miss plays wrong_click";
    EXPECT_EQ(effects_->effects.front(), "wrong_click");

    // Three misses, a find, four misses: no penalty.
    mode().missClickCount = 0;
    // Three and four misses make seven, which would bring a penalty at the fifth if the reset
    // between them did not start the count again.
    for (int i = 0; i < 3; ++i) tapBackground();
    mode().missClickCount = 0;  // what a find does
    for (int i = 0; i < 4; ++i) tapBackground();
    EXPECT_FALSE(penaltyShown());
}

TEST_F(GameScreenPlayTest, APenaltyLastsByModeAndDifficultyAndCasualHasNone) {
    struct Case {
        const char* name;
        std::function<void(GameScreenPlayTest&)> setup;
        // A bonus level shortens the penalty, from 3 to 1 second in arcade and from 4 to 2 in
        // challenge. Survival keeps its 3 seconds even at casual difficulty, which in classic mode
        // means no penalty.
        double seconds;  // 0: none
    };
    const Case cases[] = {
        {"arcade", [](GameScreenPlayTest& t) { t.arcade(1, true); }, 3},
        {"arcade bonus", [](GameScreenPlayTest& t) { t.arcade(5); }, 1},
        {"challenge", [](GameScreenPlayTest& t) { t.extras(ConstClass::CLASSIC_MODE, ConstClass::CHALLENGE_DIFFICULTY, 1); },
         4},
        {"challenge bonus",
         [](GameScreenPlayTest& t) {
             t.extras(ConstClass::CLASSIC_MODE, ConstClass::CHALLENGE_DIFFICULTY, 1);
             t.level().bonusLevel = true;
         },
         2},
        {"survival", [](GameScreenPlayTest& t) { t.extras(ConstClass::SURVIVAL_MODE, ConstClass::CASUAL_DIFFICULTY, 1); },
         3},
        {"casual", [](GameScreenPlayTest& t) { t.extras(ConstClass::CLASSIC_MODE, ConstClass::CASUAL_DIFFICULTY, 1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
        c.setup(*this);
        run();
        for (int i = 0; i < 5; ++i) tapBackground();
        // Holds for casual too: the count wraps there in the same way, only no veil appears.
        EXPECT_EQ(mode().missClickCount, 1) << "the fifth miss resets the count";
        if (c.seconds == 0) {
            EXPECT_FALSE(penaltyShown());
            continue;
        }
        EXPECT_TRUE(penaltyShown());
        EXPECT_TRUE(level().penaltyText->visible());
        // Checks just before the end and then, 0.2 seconds on, just after it. A penalty that is
        // off by more than a tenth of a second fails on one side or the other.
        seconds(c.seconds - 0.1);
        EXPECT_TRUE(penaltyShown());
        level().pauseGame();  // the penalty's own timer goes on
        seconds(0.2);
        EXPECT_FALSE(penaltyShown());
        EXPECT_FALSE(level().penaltyText->visible());
    }
}

TEST_F(GameScreenPlayTest, TapsThatAreNoMissCountNothing) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    run();
    level().touchDragged = true;
    tapBackground();
    EXPECT_EQ(mode().missClickCount, 0) << "the end of a pan";
    level().touchDragged = false;
    touch(level()._background, TouchPhase::began);
    EXPECT_EQ(mode().missClickCount, 0) << "only the end of a touch";
    // Makes the level look complete, which is the third condition that turns a tap into no miss;
    // the other two were a pan and the beginning of a touch.
    mode().itemFoundCount = mode().maxItems;
    tapBackground();
    EXPECT_EQ(mode().missClickCount, 0) << "after the last find";
    // Silence shows that none of the three taps got as far as the miss effect, which every counted
    // miss plays.
    EXPECT_TRUE(effects_->effects.empty());
}

// --- HUD buttons and shortcuts --------------------------------------------------

TEST_F(GameScreenPlayTest, TheHudAreasPauseMuteAndAskForAHint) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    run();
    // Read and not assumed, so the checks hold whichever way the sound was set. The second tap
    // puts it back.
    const bool muted = global().Mute();
    tapButton(title::GameScreen::MUTEBUTTON_ID);
    EXPECT_EQ(global().Mute(), !muted);
    // After the tap, !muted is the new state; the icon is therefore visible exactly when the sound
    // is off.
    EXPECT_EQ(level().muteIcon->visible(), !muted);
    tapButton(title::GameScreen::MUTEBUTTON_ID);
    EXPECT_EQ(global().Mute(), muted);

    ASSERT_TRUE(level().hasHint);
    tapButton(title::GameScreen::HINTBUTTON_ID);
    EXPECT_FALSE(level().hasHint) << "the hint revealed an item";
    EXPECT_FALSE(level().hintText->visible());
    EXPECT_DOUBLE_EQ(level().hintTimer, 0);
    // The meter was emptied by the tap before and no frame has run since, so there is nothing to
    // spend.
    tapButton(title::GameScreen::HINTBUTTON_ID);  // not full: refused
    EXPECT_DOUBLE_EQ(level().hintTimer, 0);

    tapButton(title::GameScreen::PAUSEBUTTON_ID);
    EXPECT_EQ(openWindow(), TWindowState::PAUSE_GAME);
    EXPECT_TRUE(windowShown());
}

TEST_F(GameScreenPlayTest, TheTouchShortcutFollowsItsTable) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    run();
    // One counter holds the whole sequence. Strip taps raise it to at most 3; a sound tap at 3
    // turns it to -1 and a second one to -2; two more strip taps bring -3 and -4, and the hint
    // button then wins the level. A strip tap at -1 starts again at 1, and a pause tap sets 0.
    title::GameScreen& s = level();
    auto strip = [this] { tapStrip(); };
    auto sound = [this] { tapButton(title::GameScreen::MUTEBUTTON_ID); };
    auto pause = [this] {
        tapButton(title::GameScreen::PAUSEBUTTON_ID);
        // The tap really pauses the level and opens its window. Both are undone so that the taps
        // after it reach a running level.
        level().resumeGame();
        closeWindows();
    };
    for (int i = 0; i < 4; ++i) strip();
    EXPECT_EQ(s.cheatTouchCount, 3) << "further strip taps keep 3";
    sound();
    EXPECT_EQ(s.cheatTouchCount, -1);
    strip();
    EXPECT_EQ(s.cheatTouchCount, 1) << "one sound tap, then the strip";
    // The counter stands at 1 from the last strip tap, so two more make 3 and the sound taps can
    // follow.
    for (int i = 0; i < 2; ++i) strip();
    sound();
    sound();
    EXPECT_EQ(s.cheatTouchCount, -2);
    pause();
    EXPECT_EQ(s.cheatTouchCount, 0) << "a pause tap resets the sequence";

    const bool muted = global().Mute();
    // Kept for the end: the last tap is on the hint button, and the shortcut has to take it over
    // without using the meter.
    const double hintBefore = s.hintTimer;
    for (int i = 0; i < 3; ++i) strip();
    sound();
    sound();
    strip();
    strip();
    EXPECT_EQ(s.cheatTouchCount, -4);
    tapButton(title::GameScreen::HINTBUTTON_ID);
    EXPECT_EQ(s.cheatTouchCount, 0);
    EXPECT_EQ(global().Mute(), muted) << "two sound taps leave mute as it was";
    // No items left to find is how a won level is recognised here; the count may also go below
    // zero.
    EXPECT_LE(mode().totalItems, 0) << "the level is won";
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(openWindow(), TWindowState::ARCADE_LEVEL_COMPLETE);
    EXPECT_DOUBLE_EQ(s.hintTimer, hintBefore) << "no hint was spent";
}

TEST_F(GameScreenPlayTest, ThreeEscapesWinAcrossLevelsAndUnderAWindowButNeverAWonLevelAgain) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    run();
    // The count outlives a level and is not cleared by Kill(), so the test starts it from a known
    // value.
    level().escPressed = 0;
    escape();
    // The next level of the run keeps the count.
    level().Kill();
    arcade(2);
    run();
    // Second press of the sequence, the first having been made in the level before. One more
    // completes the three.
    escape();
    EXPECT_GT(mode().totalItems, 0);
    escape();
    EXPECT_LE(mode().totalItems, 0) << "the third press wins";
    EXPECT_EQ(level().escPressed, 0);
    const uint32_t won = TGlobalClass::_windowDisplay->activeState;
    const int32_t levelAfterWin = level().currentLevelArcade;

    // The result window is open: the presses still count, but the won level
    // is not routed again.
    for (int i = 0; i < 7; ++i) escape();
    EXPECT_EQ(TGlobalClass::_windowDisplay->activeState, won);
    EXPECT_EQ(level().currentLevelArcade, levelAfterWin);
    EXPECT_EQ(level().escPressed, 1) << "the shortcut fired at the third and sixth press";
    platform::runtime::KeyboardEvent other(platform::runtime::KeyboardEvent::kKeyDown, 13);
    global()._gpuDisplay->stage().dispatchEvent(other);
    EXPECT_EQ(level().escPressed, 1) << "other keys are ignored";

    // Under the pause window a running level is won.
    level().Kill();
    arcade(3);
    run();
    // One press is still counted from the seven above. Without this reset the second press below
    // would already win.
    level().escPressed = 0;
    TGlobalClass::_windowDisplay->showWindow(int32_t(title::TWindowState::PAUSE_GAME));
    ASSERT_TRUE(TGlobalClass::_windowDisplay->_blackScreen->visible()) << "a window is open";
    for (int i = 0; i < 3; ++i) escape();
    EXPECT_LE(mode().totalItems, 0);
    EXPECT_NE(TGlobalClass::_windowDisplay->activeState, uint32_t(title::TWindowState::PAUSE_GAME));
}

// --- memory flash -------------------------------------------------------------

TEST_F(GameScreenPlayTest, ThePromptStartsTheFlashesAndHoldsTheClock) {
    ASSERT_TRUE(begin(TitleId::Orrick)) << "no generated data in " << QX_APP_DIR;
    extras(ConstClass::MEMORYFLASH_MODE, ConstClass::NORMAL_DIFFICULTY, 1);
    run();
    ASSERT_TRUE(level().startText->visible());
    const double clock = level().gameDuration;
    seconds(1);
    EXPECT_DOUBLE_EQ(level().gameDuration, clock) << "the prompt holds the clock";
    tapBackground();
    EXPECT_EQ(mode().missClickCount, 0) << "no miss while the prompt shows";
    // The prompt reacts to the beginning of a touch, so the finger need not be lifted for the
    // flashes to start.
    touch(level().startText, TouchPhase::began);
    EXPECT_FALSE(level().startText->visible());
    EXPECT_TRUE(level().whiteQuad->visible());
    level().pauseGame();
    // A whole second passes without an item, although less than half a second of running time is
    // enough for the first one.
    seconds(1);
    EXPECT_EQ(level().memory2ItemCount, 0) << "paused mid-fade";
    level().resumeGame();
    // 27 frames are enough for the white to cover the screen, where the first item is put up. The
    // second 27 let it clear again.
    seconds(0.45);
    EXPECT_EQ(level().memory2ItemCount, 1);
    // The listed items are indexes into the display list, and the flashes follow the order of that
    // list.
    const int32_t first = (*mode().listedItemAr)[0];
    EXPECT_TRUE(mode().itemDisplayAr[size_t(first)]->visible());
    seconds(0.45);
    EXPECT_FALSE(level().whiteQuad->visible());
    EXPECT_LT(level().gameDuration, clock);
}

// --- level end ----------------------------------------------------------------

TEST_F(GameScreenPlayTest, NextGoesToMatchThreeWhenTheComingArcadeLevelLeavesFour) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    struct Case {
        int32_t coming;
        bool match3;
    };
    // The number is taken modulo 5: 4, 9 and 14 leave 4 and go to match three, while 10 leaves 0
    // and 2 leaves 2.
    for (const Case c : {Case{4, true}, Case{9, true}, Case{10, false}, Case{14, true}, Case{2, false}}) {
        SCOPED_TRACE(c.coming);
        arcade(1, true);
        run();
        // By the time Next is pressed the level number already stands for the level to come, so
        // the row's value is put there directly.
        level().currentLevelArcade = c.coming;
        ScoreManager::totalScore = 1234;
        level().onLevelComplete();
        EXPECT_TRUE(global()._onFade);
        // No frame has run since the request, so the target still waits here and has not become
        // the current screen.
        fenlow::screen::Screen* next = fenlow::gameEngine::getInstance()._nextScreen;
        if (c.match3)
            EXPECT_EQ(next, static_cast<fenlow::screen::Screen*>(global()._match3Screen.get()));
        else
            EXPECT_EQ(next, static_cast<fenlow::screen::Screen*>(global().gameScreen.get()));
        EXPECT_EQ(player().scoreArcade, 1234);
        // No frames run to finish the fade. Left set, the flag would have the next request dropped
        // as one made during a fade.
        global()._onFade = false;
        level().Kill();
    }
}

TEST_F(GameScreenPlayTest, NextInExtrasPlaysEachClassicSceneTwiceAndDrawsAnotherSurvivalScene) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    extras(ConstClass::CLASSIC_MODE, ConstClass::NORMAL_DIFFICULTY, 3);
    run();
    const int32_t survivalBefore = level().currentLevelSurvival;
    level().onLevelComplete();
    EXPECT_TRUE(level().bonusLevel);
    EXPECT_EQ(level().selectedDuzo, 3);
    // The survival counter goes up in classic mode as well, on each press of Next.
    EXPECT_EQ(level().currentLevelSurvival, survivalBefore + 1);
    global()._onFade = false;
    // Second press on scene 3: its bonus round is over, so now the scene index moves on to 4.
    level().onLevelComplete();
    EXPECT_FALSE(level().bonusLevel);
    EXPECT_EQ(level().selectedDuzo, 4);
    global()._onFade = false;
    level().Kill();

    extras(ConstClass::CLASSIC_MODE, ConstClass::CASUAL_DIFFICULTY, 3);
    run();
    level().onLevelComplete();
    EXPECT_FALSE(level().bonusLevel) << "casual has no bonus levels";
    EXPECT_EQ(level().selectedDuzo, 4);
    global()._onFade = false;
    level().Kill();

    // Survival: never the scene just played, and the unlock at the 8th level once.
    extras(ConstClass::SURVIVAL_MODE, ConstClass::CASUAL_DIFFICULTY, 0);
    run();
    player().memoryFlashUnlock = false;
    TGlobalClass::memoryFlashJustUnlocked = false;
    std::vector<bool> seen(12, false);
    // With 200 rounds each of the twelve scenes is the one just played at least 16 times, which
    // gives the draw ample chance to reach every scene and to repeat one wrongly.
    for (int i = 0; i < 200; ++i) {
        const int32_t played = i % 12;
        level().selectedDuzo = played;
        // Set back each time because every call raises the counter. Left alone it would reach the
        // unlock within the first rounds and spoil the check after the loop.
        level().currentLevelSurvival = 3;
        level().onLevelComplete();
        global()._onFade = false;
        ASSERT_NE(level().selectedDuzo, played);
        ASSERT_GE(level().selectedDuzo, 0);
        ASSERT_LT(level().selectedDuzo, 12);
        seen[size_t(level().selectedDuzo)] = true;
    }
    // All twelve turn up over the run, so only the scene just played is barred from a draw and
    // none is shut out for good.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 12);
    EXPECT_FALSE(player().memoryFlashUnlock);
    // The call raises 7 to 8, and reaching the eighth level is what unlocks memory flash.
    level().currentLevelSurvival = 7;
    level().onLevelComplete();
    global()._onFade = false;
    EXPECT_TRUE(player().memoryFlashUnlock);
    EXPECT_TRUE(TGlobalClass::memoryFlashJustUnlocked);
}

TEST_F(GameScreenPlayTest, OnlyOrrickReportsLevelEndAgainOnNext) {
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin}) {
        SCOPED_TRACE(titleName(id));
        TearDown();
        SetUp();
        ASSERT_TRUE(begin(id)) << "no generated data in " << QX_APP_DIR;
        auto launcher = TestLauncher::make();
        tamrow::QXGameLib::Publisher = tamrow::QXGameLib::PUBLISHER_QXFHOUSE;
        tamrow::QXGameLib::GetMain(launcher->root);
        arcade(1, true);
        run();
        // Setting the level up may already have made calls to the launcher. Only those made by
        // pressing Next are to be counted.
        launcher->calls.clear();
        // Level 2 leads on to another ordinary level and not to match three, so every title takes
        // the same way out.
        level().currentLevelArcade = 2;
        level().onLevelComplete();
        const auto reports = std::count_if(launcher->calls.begin(), launcher->calls.end(), [](const std::string& call) {
            return call == "ReportGameState [level_end]";
        });
        EXPECT_EQ(reports, id == TitleId::Orrick ? 1 : 0) << testing::PrintToString(launcher->calls);
    }
}

TEST_F(GameScreenPlayTest, TheTimeBonusIsTwentyPointsASecondLeft) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    run();
    struct Case {
        double left;
        int32_t mode;
        bool relax;
        int32_t bonus;  // -1: nothing happens
    };
    // Whole points at twenty a second: 10.57 s gives 211.4 and so 211, and 1.01 s gives 20.2 and
    // so 20. Exactly one second left earns nothing. Express, match three and relax mode skip the
    // bonus however much time remains.
    const Case cases[] = {
        {10.57, ConstClass::CLASSIC_MODE, false, 211}, {1.0, ConstClass::CLASSIC_MODE, false, 0},
        {1.01, ConstClass::CLASSIC_MODE, false, 20},   {30, ConstClass::EXPRESS_MODE, false, -1},
        {30, ConstClass::MATCH3_MODE, false, -1},      {30, ConstClass::CLASSIC_MODE, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        level().gameDuration = c.left;
        // An arbitrary mark. If it is still there afterwards, the call returned without writing a
        // bonus, which a 0 could not tell apart from a bonus of 0.
        level().bonusScore = 77;
        TGlobalClass::gameMode = c.mode;
        TGlobalClass::relaxModeOn = c.relax;
        ScoreManager::totalScore = 1000;
        ScoreManager::updatingScore = false;
        level().setBonusScore();
        if (c.bonus < 0) {
            EXPECT_EQ(level().bonusScore, 77);
            EXPECT_EQ(ScoreManager::totalScore, 1000);
            EXPECT_FALSE(ScoreManager::updatingScore);
        } else {
            EXPECT_EQ(level().bonusScore, c.bonus);
            EXPECT_EQ(ScoreManager::totalScore, 1000 + c.bonus);
            EXPECT_TRUE(ScoreManager::updatingScore);
        }
    }
    // Both are static and the last row leaves relax mode on, so they are put back for whatever
    // runs next.
    TGlobalClass::gameMode = ConstClass::CLASSIC_MODE;
    TGlobalClass::relaxModeOn = false;
}

// --- save on exit -------------------------------------------------------------

TEST_F(GameScreenPlayTest, SaveOnExitStoresTheRunningArcadeLevel) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    run();
    // These values differ from what the set-up leaves behind, so each field that matches later
    // must have been written by the save.
    level().currentLevelArcade = 7;
    level().gameDuration = 42.5;
    level().hintTimer = 3.25;
    ScoreManager::totalScore = 5150;
    level().saveOnExit();
    EXPECT_EQ(player().currentLevelArcade, 7);
    EXPECT_EQ(player().selectedDuzoArcade, level().selectedDuzo);
    EXPECT_FALSE(player().bonusLevelArcade);
    // Compares the pointers and not the contents: the player shares the list with the level, so a
    // later change to it shows in both.
    EXPECT_EQ(player().listedItemArArcade, mode().listedItemAr) << "the very list";
    EXPECT_EQ(player().itemFoundArArcade, mode().itemFoundAr);
    EXPECT_DOUBLE_EQ(player().gameDurationArcade, 42.5);
    EXPECT_DOUBLE_EQ(player().hintTimerArcade, 3.25);
    EXPECT_EQ(player().scoreArcade, 5150);
    EXPECT_FALSE(player().classicUnlock);

    // What reached the store: the slot was rewritten.
    title::TSaveGame::loadAll();
    EXPECT_EQ(title::TSaveGame::currentLevelArcade[0], 7);
    EXPECT_EQ(title::TSaveGame::scoreArcade[0], 5150);
    EXPECT_DOUBLE_EQ(title::TSaveGame::gameDurationArcade[0], 42.5);
}

TEST_F(GameScreenPlayTest, SaveOnExitInAnArcadeMemoryLevelKeepsTheClockHintAndScore) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(12);
    run();
    ASSERT_EQ(TGlobalClass::gameMode, ConstClass::MEMORY_MODE);
    // The player's values differ from the level's on purpose: 11 against 77 for the clock and 300
    // against 999 for the score. Any field the save wrongly touched would show.
    player().gameDurationArcade = 11;
    player().hintTimerArcade = 2;
    player().scoreArcade = 300;
    ScoreManager::totalScore = 999;
    level().gameDuration = 77;
    level().saveOnExit();
    EXPECT_EQ(player().currentLevelArcade, 12);
    EXPECT_EQ(player().listedItemArArcade, mode().listedItemAr);
    EXPECT_DOUBLE_EQ(player().gameDurationArcade, 11);
    EXPECT_DOUBLE_EQ(player().hintTimerArcade, 2);
    EXPECT_EQ(player().scoreArcade, 300);
}

TEST_F(GameScreenPlayTest, SaveOnExitUnlocksClassicAfterFiftyAndMemoryAfterSeventyFive) {
    struct Case {
        int32_t level;
        bool classic, memory;
    };
    // Each unlock is tried on both sides of its limit: 50 and 51 for classic, 75 and 76 for
    // memory. The level number is that of the level being played, so 51 means fifty are done.
    for (const Case c : {Case{50, false, false}, Case{51, true, false}, Case{75, true, false}, Case{76, true, true}}) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        ASSERT_TRUE(begin(TitleId::Orrick)) << "no generated data in " << QX_APP_DIR;
        arcade(1, true);
        run();
        player().classicUnlock = false;
        player().memoryUnlock = false;
        // The notices exist twice, as statics and in the player. The statics survive the rebuilt
        // fixture and must be cleared, or a row would see the unlock of the row before.
        TGlobalClass::classicJustUnlocked = false;
        TGlobalClass::memoryJustUnlocked = false;
        level().currentLevelArcade = c.level;
        level().saveOnExit();
        EXPECT_EQ(player().classicUnlock, c.classic);
        EXPECT_EQ(player().classicJustUnlocked, c.classic) << "the notice goes into the player";
        EXPECT_EQ(TGlobalClass::classicJustUnlocked, c.classic);
        EXPECT_EQ(player().memoryUnlock, c.memory);
        EXPECT_EQ(player().memoryJustUnlocked, c.memory);
        title::TSaveGame::loadAll();
        EXPECT_EQ(title::TSaveGame::classicUnlocked[0], c.classic) << "stored";
        EXPECT_EQ(title::TSaveGame::memoryUnlocked[0], c.memory);
    }
}

TEST_F(GameScreenPlayTest, SaveOnExitByExtrasMode) {
    ASSERT_TRUE(begin(TitleId::Caldrin)) << "no generated data in " << QX_APP_DIR;
    extras(ConstClass::CLASSIC_MODE, ConstClass::CHALLENGE_DIFFICULTY, 4, ConstClass::WORD_MODE);
    run();
    level().gameDuration = 33;
    ScoreManager::totalScore = 700;
    level().saveOnExit();
    EXPECT_DOUBLE_EQ(player().gameDurationClassic, 33);
    EXPECT_EQ(player().gameDifficultyClassic, ConstClass::CHALLENGE_DIFFICULTY);
    EXPECT_EQ(player().HOModeClassic, ConstClass::WORD_MODE);
    EXPECT_EQ(player().scoreClassic, 700);
    EXPECT_EQ(player().selectedDuzoClassic, 4);
    EXPECT_EQ(player().listedItemArClassic, mode().listedItemAr);
    // Classic has its own unused-item pools, apart from those of survival, which are compared
    // further down.
    EXPECT_EQ(player().unusedItemArClassic, TGlobalClass::unusedItemArClassic);
    level().Kill();

    // Runs in the same fixture on purpose: the player still holds the classic values, so the last
    // check can show that a survival save leaves them alone.
    extras(ConstClass::SURVIVAL_MODE, ConstClass::CASUAL_DIFFICULTY, 2);
    run();
    level().currentLevelSurvival = 5;
    level().gameDuration = 200;
    level().saveOnExit();
    EXPECT_EQ(player().currentLevelSurvival, 5);
    EXPECT_DOUBLE_EQ(player().gameDurationSurvival, 200);
    EXPECT_EQ(player().selectedDuzoSurvival, level().selectedDuzo);
    EXPECT_EQ(player().unusedItemAr, TGlobalClass::unusedItemAr);
    EXPECT_DOUBLE_EQ(player().gameDurationClassic, 33) << "other modes' fields stay";
}

TEST_F(GameScreenPlayTest, NothingIsSavedWhileTheLevelLoadsOrAfterItsTeardown) {
    ASSERT_TRUE(begin(TitleId::Selvane)) << "no generated data in " << QX_APP_DIR;
    arcade(1, true);
    // Start() without any frames leaves the level loading, a state that run() would have passed
    // over.
    level().Start();
    ASSERT_FALSE(level().ready);
    player().currentLevelArcade = 0;
    // Player and level get different numbers, 0 and 9, so a save at the wrong moment would be
    // visible.
    level().currentLevelArcade = 9;
    level().saveOnExit();
    EXPECT_EQ(player().currentLevelArcade, 0);
    // Loading is finished by frames. The limit of 60 keeps a failed load from looping for ever.
    for (int i = 0; i < 60 && !level().ready; ++i) frame();
    ASSERT_TRUE(level().ready);
    level().Kill();
    level().saveOnExit();
    EXPECT_EQ(player().currentLevelArcade, 0);
}

// --- teardown -----------------------------------------------------------------

TEST_F(GameScreenPlayTest, KillDetachesTheHandlersAndPurgesByTitle) {
    for (TitleId id : {TitleId::Selvane, TitleId::Caldrin}) {
        SCOPED_TRACE(titleName(id));
        TearDown();
        SetUp();
        ASSERT_TRUE(begin(id)) << "no generated data in " << QX_APP_DIR;
        arcade(1, true);
        run();
        level().showPenalty(3);
        // Holds the veil past the teardown, so its state can still be read whether or not the
        // level keeps it.
        auto veil = level().penaltyQuad;
        auto& assets = *global().assetManager;
        const size_t i = size_t(level().selectedDuzo);
        // The store's names are worked out before the teardown, from the scene that was really
        // played.
        const std::string scene = platform::gpu2d::AssetManager::assetName(fenlow::assetPath::imageAr[i]);
        const std::string background = platform::gpu2d::AssetManager::assetName(level().backgroundAr[i]);
        ASSERT_TRUE(assets.getTextureAtlas("game"));
        ASSERT_TRUE(assets.getTexture(background));
        level().Kill();
        EXPECT_FALSE(level().ready);
        EXPECT_FALSE(level().penaltyCall) << "the penalty's call is cancelled";
        // One second longer than the penalty. Had its delayed call survived the teardown, it would
        // have hidden the veil by now.
        seconds(4);
        EXPECT_TRUE(veil->visible()) << "nothing of the old level runs";
        level().escPressed = 0;
        for (int i = 0; i < 3; ++i) escape();
        EXPECT_EQ(level().escPressed, 0) << "the key handler is off";
        EXPECT_FALSE(assets.getTextureAtlas("game")) << "the level's atlases leave the store";
        EXPECT_FALSE(assets.getTextureAtlas(scene));
        if (id == TitleId::Caldrin)
            EXPECT_TRUE(assets.getTexture(background)) << "Caldrin never purges its per-screen store";
        else
            EXPECT_FALSE(assets.getTexture(background)) << "purged";
    }
}

TEST_F(GameScreenPlayTest, AfterNextLevelTheTeardownDropsThePlayedScene) {
    ASSERT_TRUE(begin(TitleId::Caldrin)) << "no generated data in " << QX_APP_DIR;
    extras(ConstClass::CLASSIC_MODE, ConstClass::CASUAL_DIFFICULTY, 0);
    run();
    auto& assets = *global().assetManager;
    const std::string scene = platform::gpu2d::AssetManager::assetName(fenlow::assetPath::imageAr[0]);
    // Keeping this pointer does not keep the atlas in the store; the checks after the teardown ask
    // the store by name.
    const auto played = assets.getTextureAtlas(scene);
    ASSERT_TRUE(played);
    // Makes sure the decoded pixels are there to begin with, since otherwise finding them gone at
    // the end would prove nothing.
    ASSERT_TRUE(assets.getPixels(scene));
    // Next Level moves the scene index on before the old level goes.
    level().selectedDuzo = 1;
    // The index now names scene 1 while the loaded assets belong to scene 0. The teardown has to
    // go by what was loaded, or the atlas and pixels of scene 0 would stay behind.
    level().Kill();
    EXPECT_FALSE(assets.getTextureAtlas(scene)) << "the played scene's atlas leaves the store";
    EXPECT_FALSE(assets.getPixels(scene)) << "and so do its decoded pixels";
    EXPECT_FALSE(assets.getTextureAtlas("game"));
}

}  // namespace
