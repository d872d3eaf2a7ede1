/*
 * Starts a whole title on a native stage and drives it from outside, through the hooks of
 * tamrow::Main and through stage, engine and broadcast events. start() prepares the stage, the
 * settings and the sound recorder, then runs the boot; after it a test may call install() to put
 * recorders in place of the level, match-3 and window objects. Time passes only as frames() is
 * called, at 60 frames a second, so delays are checked as frame counts. The tests share the state
 * behind global(), which start() must have set up before engine() or a hook is used.
 */
#include "TitleEngineFixture.h"
#include "HostRecorders.h"

#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/EnterFrameEvent.h"
#include "platform/gpu2d/TextField.h"
#include "platform/runtime/Dynamic.h"
#include "tamrow/Main.h"
#include "title/windows/TWindowState.h"

using title::TitleId;

namespace {

// A title started the way a module starts it: the document on the stage.
class HostHooksTest : public TitleEngineFixture {
protected:
    // The optional from and to swap one piece of the settings text, so a test can change a single
    // setting. That has to happen before Main goes on the stage, because the title starts from
    // those settings. The default 600 x 1024 stage is just within the limit for the small
    // textures.
    void start(TitleId id, const std::string& from = "", const std::string& to = "", int width = 600,
               int height = 1024) {
        nativeStage_ = std::make_unique<platform::runtime::Stage>(width, height);
        selectTitle(id, from, to);
        main_ = std::make_shared<tamrow::Main>();
        nativeStage_->addChild(main_);
        sound_ = std::make_shared<RecordingSound>();
        // Set before the pending work and the boot frames run, so that the tests can read volumes
        // and pause counts from it.
        global()._soundAsset = sound_;
        loop_.runPending();  // the engine makes its root
        frames(40);          // the boot fade to the title screen
        // The tests count frames of their own fades and delays, so the boot fade must be over by
        // now.
        ASSERT_FALSE(global()._onFade);
    }
    // Main leaves the stage before the base class takes down the rest. Both checks are needed:
    // main_ is null if start() was not called or the test has dropped it already, and it may be
    // off the stage.
    void TearDown() override {
        if (main_ && main_->parent()) nativeStage_->removeChild(main_);
        main_.reset();
        TitleEngineFixture::TearDown();
    }

    // Replaces the level, match-3 and window objects with recorders.
    void install() { rec_.install(global()); }
    // Needs _gpuDisplay to be set, so it is for use after start(). The quitting test keeps its own
    // pointer instead.
    platform::gpu2d::Engine& engine() { return *global()._gpuDisplay; }

    std::shared_ptr<tamrow::Main> main_;
    HostRecorders rec_;
};

TEST_F(HostHooksTest, StartsFromTheShippedSettings) {
    start(TitleId::Orrick);
    EXPECT_FALSE(main_->hd);
    EXPECT_EQ(tamrow::QXGameLib::Publisher, tamrow::QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS);
    EXPECT_FALSE(tamrow::QXGameLib::hasLauncher()) << "alone on the stage there is no grandparent";
    EXPECT_EQ(global().graphicsPath, "data_orrick/graphic/sd/");
    // The shipped TextureSize is sd, so the scale is the profile's sdScale, 0.7 for Orrick, and
    // not 1.
    EXPECT_FLOAT_EQ(global().scale, 0.7f);
    ASSERT_TRUE(global()._gpuDisplay);
    EXPECT_TRUE(engine().isStarted());
    EXPECT_TRUE(engine().root()) << "the root exists once the context does";
    EXPECT_EQ(engine().stage().stageWidth(), 600.f);
    EXPECT_EQ(engine().stage().stageHeight(), 1024.f);
}

TEST_F(HostHooksTest, OnlySelvaneTakesRightClicksAndTheyDoNothing) {
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin}) {
        SCOPED_TRACE(titleName(id));
        // GoogleTest runs SetUp() once per test, so each title after the first needs a fresh
        // fixture made by hand. In the first round this undoes the framework's own SetUp().
        TearDown();
        SetUp();
        start(id);
        EXPECT_EQ(nativeStage_->hasEventListener(platform::runtime::events::kRightClick), id == TitleId::Selvane);
        const int32_t scene = global().currentSceneID;
        platform::runtime::Event click(platform::runtime::events::kRightClick);
        nativeStage_->dispatchEvent(click);
        // Gives a window that the click might open some frames to appear before the checks.
        frames(5);
        EXPECT_EQ(global().currentSceneID, scene);
        EXPECT_FALSE(title::TGlobalClass::_windowDisplay->_blackScreen->visible()) << "no window opened";
        // Ended, the title leaves no listener of its code on the stage.
        nativeStage_->removeChild(main_);
        main_.reset();
        EXPECT_FALSE(nativeStage_->hasEventListener(platform::runtime::events::kRightClick));
    }
}

struct TextureCase {
    TitleId title;
    int width, height;
    bool hd;
};

class TextureChoiceTest : public HostHooksTest, public testing::WithParamInterface<TextureCase> {};

// The limit is 1024 and must be exceeded: 1024 stays small, 1025 turns hd on. Selvane goes by the
// width, so 1024 x 1400 stays small in spite of its height; Orrick and Caldrin go by the height,
// so 1400 x 1024 stays small in spite of its width.
TEST_P(TextureChoiceTest, AllDecidesBySizeOfTheTitlesSide) {
    const TextureCase& c = GetParam();
    // The shipped word sd settles the choice by itself; only with all does the stage size decide.
    start(c.title, "<TextureSize>sd</TextureSize>", "<TextureSize>all</TextureSize>", c.width, c.height);
    EXPECT_EQ(main_->hd, c.hd);
    EXPECT_EQ(global().scale, c.hd ? 1.f : title::TitleProfile::current().sdScale);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextureChoiceTest,
                         testing::Values(TextureCase{TitleId::Selvane, 1024, 1400, false},
                                         TextureCase{TitleId::Selvane, 1025, 600, true},
                                         TextureCase{TitleId::Orrick, 1400, 1024, false},
                                         TextureCase{TitleId::Orrick, 600, 1025, true},
                                         TextureCase{TitleId::Caldrin, 600, 1025, true}),
    [](const ::testing::TestParamInfo<TextureCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title), c.width, "by", c.height);
    });

// The word must be true in small letters; "True" is read as off and not as an error.
TEST_F(HostHooksTest, ASwitchWordDifferingInCaseStaysOff) {
    start(TitleId::Selvane, "<ShowStats>false</ShowStats>", "<ShowStats>True</ShowStats>");
    EXPECT_FALSE(main_->showStat);
    EXPECT_FALSE(engine().showStats());
}

TEST_F(HostHooksTest, TransferQXSettingsSetsTheButtonSwitches) {
    start(TitleId::Caldrin);
    // The hook is called by its name, and the arguments are the leaderboard, more games and quit
    // switches in that order. Setting the middle one alone shows that it is not mixed up with its
    // neighbours.
    main_->hooks()->call("TransferQXSettings", {false, true, false});
    EXPECT_FALSE(title::TGlobalClass::EnableLeaderboardBtn);
    EXPECT_TRUE(title::TGlobalClass::EnableMoregamesBtn);
    EXPECT_FALSE(title::TGlobalClass::EnableQuitBtn);
}

// Pause and resume on the level screen.
struct PauseCase {
    TitleId title;
    int32_t scene;
    // Given to the recorder as the level's ready flag. While it is false a pause leaves the level
    // alone, since there is nothing loaded to save.
    bool ready;
    bool windowOpen;
    // None creates no soundText at all, while Hidden and Shown create one and set its visibility.
    // Selvane and Orrick tell by it whether the pause window is closed.
    enum Label { None, Hidden, Shown } soundLabel;
    bool memorize;
    // Expected.
    bool pauses;      // pauseGame and saveOnExit
    // False also where the level does pause but a window is open already, so that no second one is
    // put on top.
    bool opensPause;  // PAUSE_GAME shown
    bool resumes;
};

class PauseResumeTest : public HostHooksTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(PauseResumeTest, FollowsTheTitlesConditions) {
    const PauseCase& c = GetParam();
    start(c.title);
    // Comes after start(), which builds the real objects that the recorders replace.
    install();
    global().currentSceneID = c.scene;
    rec_.level->ready = c.ready;
    rec_.level->onMemorize = c.memorize;
    // An open window is represented by its black screen being visible.
    rec_.windows->_blackScreen->setVisible(c.windowOpen);
    if (c.soundLabel != PauseCase::None) {
        rec_.windows->soundText = std::make_shared<title::ExtendTextField>(10, 10, "sound");
        rec_.windows->soundText->setVisible(c.soundLabel == PauseCase::Shown);
    }

    main_->onGamePausing();
    EXPECT_EQ(rec_.level->pauses, c.pauses ? 1 : 0);
    EXPECT_EQ(rec_.level->saves, c.pauses ? 1 : 0);
    // Comparing the whole list checks both which window was shown and that it was shown once.
    EXPECT_EQ(rec_.windows->shown, c.opensPause ? std::vector<int32_t>{title::TWindowState::PAUSE_GAME}
                                            : std::vector<int32_t>{});
    // The engine and the sound stop in each case, even where the level is not paused because of
    // its scene or because it is loading.
    EXPECT_FALSE(engine().isStarted());
    EXPECT_EQ(sound_->musicPauses, 1);
    EXPECT_EQ(sound_->sfxPauses, 1);

    main_->onGameResumed();
    // Resuming has conditions of its own and is not tied to an earlier pause: the loading Caldrin
    // level was not paused, yet it gets the resume call.
    EXPECT_EQ(rec_.level->resumes, c.resumes ? 1 : 0);
    EXPECT_TRUE(engine().isStarted());
    EXPECT_EQ(sound_->musicResumes, 1);
}

using L = PauseCase;
// For Selvane and Orrick a missing label counts against resuming: ready on scene 2 with no window,
// None gives no resume where Hidden does. Memorizing overrides a shown label, as the third row
// against the second shows. Caldrin goes by the open window instead and ignores memorizing, so its
// second row does not resume although the flag is set.
INSTANTIATE_TEST_SUITE_P(
    Titles, PauseResumeTest,
    testing::Values(
        // Selvane and Orrick: resume when ready, scene 2 and the pause window closed, or memorizing.
        PauseCase{TitleId::Selvane, 2, true, false, L::Hidden, false, true, true, true},
        PauseCase{TitleId::Selvane, 2, true, true, L::Shown, false, true, false, false},
        PauseCase{TitleId::Selvane, 2, true, true, L::Shown, true, true, false, true},
        PauseCase{TitleId::Selvane, 2, true, false, L::None, false, true, true, false},
        PauseCase{TitleId::Selvane, 2, false, false, L::Hidden, false, false, false, false},
        PauseCase{TitleId::Selvane, 1, true, false, L::Hidden, false, false, false, false},
        PauseCase{TitleId::Orrick, 2, true, false, L::Hidden, false, true, true, true},
        PauseCase{TitleId::Orrick, 2, true, true, L::Shown, false, true, false, false},
        PauseCase{TitleId::Orrick, 2, true, true, L::Shown, true, true, false, true},
        // Caldrin: resume on scene 2 with no window open, ready or not.
        PauseCase{TitleId::Caldrin, 2, true, false, L::Hidden, false, true, true, true},
        PauseCase{TitleId::Caldrin, 2, true, true, L::Hidden, true, true, false, false},
        PauseCase{TitleId::Caldrin, 2, false, false, L::None, false, false, false, true},
        PauseCase{TitleId::Caldrin, 3, true, false, L::Hidden, false, false, false, false}),
    [](const ::testing::TestParamInfo<PauseCase>& info) {
        const auto& c = info.param;
        // All inputs go into the name because some rows differ in one of them only, such as
        // Selvane's second and third in memorize.
        return caseName(titleName(c.title), "scene", c.scene, c.ready ? "ready" : "loading", c.windowOpen ? "window" : "nowindow", c.soundLabel == PauseCase::None ? "nolabel" : c.soundLabel == PauseCase::Hidden ? "labelhidden" : "labelshown", c.memorize ? "memorizing" : "playing");
    });

TEST_F(HostHooksTest, PauseOnTheMatch3ScreenSavesItsGameWhenReady) {
    start(TitleId::Selvane);
    install();
    global().currentSceneID = fenlow::Global::MATCH3SCREEN_ID;
    main_->onGamePausing();
    // The match-3 recorder is not ready yet, so this first pause must not save.
    EXPECT_EQ(rec_.match3->saves, 0);
    main_->onGameResumed();
    rec_.match3->ready = true;
    main_->onGamePausing();
    EXPECT_EQ(rec_.match3->saves, 1);
    // The level's own save belongs to scene 2 and must not run on this screen.
    EXPECT_EQ(rec_.level->saves, 0);
}

TEST_F(HostHooksTest, ResumeKeepsTheUsersMute) {
    start(TitleId::Selvane);
    main_->onGamePausing();
    // The pause turns the volume down without touching the stored mute. Resuming sets the volume
    // from that stored value, so it returns to 1 here and stays at 0 below, once the user has
    // muted.
    EXPECT_DOUBLE_EQ(sound_->music, 0.0);
    EXPECT_FALSE(global().Mute()) << "the pause does not store a mute";
    main_->onGameResumed();
    EXPECT_DOUBLE_EQ(sound_->music, 1.0);
    EXPECT_DOUBLE_EQ(sound_->sfx, 1.0);

    global().Mute(true);
    main_->onGamePausing();
    main_->onGameResumed();
    EXPECT_DOUBLE_EQ(sound_->music, 0.0);
    EXPECT_DOUBLE_EQ(sound_->sfx, 0.0);
    EXPECT_TRUE(global().Mute());
}

TEST_F(HostHooksTest, AFadeHoldsStillWhileTheHostHasTheTitlePaused) {
    start(TitleId::Orrick);
    TestScreen target;
    target.ready = true;
    global()._game->fadeToScreen(&target);
    // Three frames of the fade run before the pause. The target starts on the 11th, so after the
    // resume 7 more make 10 and the next one starts it.
    frames(3);
    main_->onGamePausing();
    ASSERT_DOUBLE_EQ(sound_->music, 0.0);
    // Far more than the 8 frames the fade still needs, so it would have ended here if it went on
    // during the pause.
    frames(40);
    EXPECT_DOUBLE_EQ(sound_->music, 0.0) << "the fade must not undo the pause's silence";
    EXPECT_DOUBLE_EQ(sound_->sfx, 0.0);
    EXPECT_EQ(target.starts, 0) << "no screen starts (and starts its music) while paused";
    main_->onGameResumed();
    frames(7);
    EXPECT_EQ(target.starts, 0);
    frame();  // the 11th frame of the fade that ran
    EXPECT_EQ(target.starts, 1);
}

TEST_F(HostHooksTest, TheFirstFrameAfterAPauseHasNoLargeStep) {
    start(TitleId::Selvane);
    std::vector<double> steps;
    global()._game->addEventListener(platform::runtime::events::kEnterFrame, [&steps](platform::runtime::Event& e) {
        // The listener takes a general event; the cast picks out the engine's frame events, which
        // carry the time step.
        if (auto* f = dynamic_cast<platform::gpu2d::EnterFrameEvent*>(&e)) steps.push_back(f->passedTime());
    });
    frames(3);
    ASSERT_FALSE(steps.empty());
    main_->onGamePausing();
    // Drops the steps from before the pause, so that whatever is recorded next comes from the
    // pause or after it.
    steps.clear();
    frames(600);  // ten seconds away
    EXPECT_TRUE(steps.empty()) << "a stopped engine raises no frames";
    main_->onGameResumed();
    frames(2);
    ASSERT_EQ(steps.size(), 2u);
    // An upper bound only, as the first step may be shorter than a frame. What must not show up is
    // the ten seconds away; the second step is a regular one again.
    EXPECT_LE(steps[0], 1.0 / 60.0 + 1e-9);
    EXPECT_NEAR(steps[1], 1.0 / 60.0, 1e-9);
}

TEST_F(HostHooksTest, NothingRunsOnTheTitleAfterItQuits) {
    start(TitleId::Caldrin);
    TestScreen shown;
    // The current screen gets one update per frame, which makes it a counter for frames that reach
    // the title.
    fenlow::gameEngine::getInstance()._currentScreen = &shown;
    frames(2);
    ASSERT_EQ(shown.updates, 2);
    // Keeps the engine object alive so that its state can still be read after quitting.
    const std::shared_ptr<platform::gpu2d::Engine> quit = global()._gpuDisplay;
    // A weak pointer, because a shared one would itself keep the asset manager alive and expired()
    // could not become true.
    const std::weak_ptr<platform::gpu2d::AssetManager> assets = global().assetManager;
    main_->onGameQuitting();
    EXPECT_TRUE(quit->isDisposed());
    EXPECT_DOUBLE_EQ(sound_->music, 0.0);
    EXPECT_TRUE(assets.expired()) << "its loads, whose callbacks are the title's code, end with it";
    EXPECT_EQ(main_->_global, nullptr);
    frames(10);
    EXPECT_EQ(shown.updates, 2) << "the root's frame handler is off the stage";
    // Both hooks are called on a title that has quit, where they must do nothing; the last check
    // also shows that global() did not set up a new title.
    main_->onGamePausing();
    main_->onGameResumed();
    EXPECT_FALSE(quit->isStarted()) << "no hook brings a disposed engine back";
    EXPECT_FALSE(global().firstInit) << "the title global has ended; none was started again";
}

TEST_F(HostHooksTest, PublisherNoneStartsAtOnceWithoutALauncher) {
    start(TitleId::Selvane, "<Publisher>QXF_ADS</Publisher>", "<Publisher>NONE</Publisher>");
    EXPECT_EQ(tamrow::QXGameLib::Publisher, tamrow::QXGameLib::PUBLISHER_NONE);
    EXPECT_FALSE(tamrow::QXGameLib::hasLauncher());
    ASSERT_TRUE(global()._gpuDisplay);
    EXPECT_TRUE(engine().isStarted());
}

}  // namespace

namespace {

TEST_F(HostHooksTest, CaldrinRecoversOnceTwoSecondsAfterTheLastContextEvent) {
    start(TitleId::Caldrin);
    global().currentSceneID = fenlow::Global::MAINMENU_ID;
    engine().dispatchEvent(std::string(platform::gpu2d::Engine::kContext3DCreate));
    frames(60);
    // The second event restarts the two seconds. 119 frames later 179 have passed since the first,
    // whose recovery was due at 120, so the flag still being false shows that the first one was
    // dropped.
    engine().dispatchEvent(std::string(platform::gpu2d::Engine::kContext3DCreate));
    frames(119);
    EXPECT_FALSE(global()._isHandlingLostContext) << "the first event's recovery was replaced";
    // Two more frames make 121 since the second event, just past its 120.
    frames(2);
    EXPECT_TRUE(global()._isHandlingLostContext);
    EXPECT_EQ(global()._game->_loading2->text(), "Now Loading...");
    EXPECT_FALSE(global()._game->_loading->visible()) << "at the title screen no black screen";
}

TEST_F(HostHooksTest, CaldrinCoversAReadyLevelWhileTheContextComesBack) {
    start(TitleId::Caldrin);
    TestScreen level;
    // The cover depends on a ready screen together with the level's scene number; both are set
    // before the event.
    level.ready = true;
    fenlow::gameEngine::getInstance()._currentScreen = &level;
    global().currentSceneID = fenlow::Global::GAMESCREEN_ID;
    engine().dispatchEvent(std::string(platform::gpu2d::Engine::kContext3DCreate));
    // No frame runs between the event and this check, so the cover must be up at once and fully
    // opaque.
    EXPECT_TRUE(global()._game->_loading->visible());
    EXPECT_FLOAT_EQ(global()._game->_loading->alpha(), 1.f);
    // Two seconds are 120 frames and half a second is 30; each part gets one frame more to be past
    // its end.
    frames(121 + 31);  // held 2 s, then faded over half a second
    EXPECT_FALSE(global()._game->_loading->visible());
    EXPECT_FALSE(global()._game->_loading2->visible());
}

TEST_F(HostHooksTest, OtherTitlesIgnoreContextEvents) {
    start(TitleId::Selvane);
    engine().dispatchEvent(std::string(platform::gpu2d::Engine::kContext3DCreate));
    // Longer than the 120 frames Caldrin waits, so a delayed recovery would have shown up by now.
    frames(200);
    EXPECT_FALSE(global()._isHandlingLostContext);
}

struct DeactivateCase {
    const char* word;
    bool handled;
};

class DeactivationTest : public HostHooksTest, public testing::WithParamInterface<DeactivateCase> {};

TEST_P(DeactivationTest, PausesTheFrameLoopOnlyWhenTheSettingIsExactlyTrue) {
    // The shipped value is false, so the "false" case runs on unchanged settings.
    start(TitleId::Orrick, "<handleDeactivateEvent>false</handleDeactivateEvent>",
          std::string("<handleDeactivateEvent>") + GetParam().word + "</handleDeactivateEvent>");
    TestScreen shown;
    fenlow::gameEngine::getInstance()._currentScreen = &shown;
    platform::runtime::Event off(platform::runtime::events::kDeactivate);
    platform::runtime::EventDispatcher::broadcast(off);
    frames(5);
    const bool handled = GetParam().handled;
    // Handled, the engine stands still and none of the 5 frames reaches the screen; otherwise all
    // 5 do.
    EXPECT_EQ(shown.updates, handled ? 0 : 5);
    EXPECT_EQ(engine().isStarted(), !handled);
    EXPECT_EQ(sound_->musicPauses, handled ? 1 : 0);
    platform::runtime::Event on(platform::runtime::events::kActivate);
    platform::runtime::EventDispatcher::broadcast(on);
    frames(5);
    // The count goes on from before: 0 + 5 when the pause was handled, 5 + 5 when it was not.
    EXPECT_EQ(shown.updates, handled ? 5 : 10);
    EXPECT_TRUE(engine().isStarted());
    // Without a handled pause the activation must not resume music that was never paused.
    EXPECT_EQ(sound_->musicResumes, handled ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Words, DeactivationTest,
                         testing::Values(DeactivateCase{"true", true}, DeactivateCase{"false", false},
                                         DeactivateCase{"TRUE", false}),
    [](const ::testing::TestParamInfo<DeactivateCase>& info) {
        const auto& c = info.param;
        return caseName(c.word);
    });

}  // namespace
