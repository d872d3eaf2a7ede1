/*
 * Runs a title's document on a native stage against a test host and checks what passes between the
 * two. Control goes one way as notices sent with notify(), which pause, resume or quit the title,
 * and the other way as commands the host records in its calls list. The usual path is to place the
 * document, hand over, run a frame so that the engine exists, and then send notices and read back
 * volumes, saves and commands. The title's state lives in process-wide statics, so the fixture
 * clears it around a test. Parameterised suites hold the points on which the three titles differ.
 */
#include "TitleEngineFixture.h"
#include "HostRecorders.h"
#include "TitleTestHost.h"

#include "platform/gpu2d/Engine.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Trace.h"
#include "qxgameapi/QXGameAPI.h"
#include "tamrow/Main.h"
#include "title/windows/TWindowState.h"

using title::TitleId;
using tamrow::QXGameLib;

namespace {

// A title module that the host loads directly: the document on the host's
// stage, the title's own game API talking to a test host.
class StandAloneTest : public TitleEngineFixture {
protected:
    // The game API's loaded state is cleared here as well as in TearDown, because one test expects
    // getInstance() to throw and an instance left from elsewhere would hide that.
    void SetUp() override {
        TitleEngineFixture::SetUp();
        platform::runtime::Trace::setEcho(false);
        qxgameapi::QXGameAPI::resetLoadedState();
    }
    void TearDown() override {
        // main_ is null when a test stops before making the document, and it has no parent when
        // the test took it off the stage itself, as the host loader test does.
        if (main_ && main_->parent()) nativeStage_->removeChild(main_);
        main_.reset();
        host_.reset();
        // The window layer goes while the layer it is on still exists.
        title::TGlobalClass::_windowDisplay.reset();
        TitleEngineFixture::TearDown();
        qxgameapi::QXGameAPI::resetLoadedState();
        // The flag is a static that place() switches off. The host loader test asserts that it is
        // true without setting it, so it must not leak out of a test.
        title::TGlobalClass::IsDadarGame = true;
        platform::runtime::Trace::setEcho(true);
    }

    // The document placed on the stage; the host has not handed over yet.
    void place(TitleId id) {
        // The title, the flag and the host are all in place before Main is made and added, since
        // the document may act on them as soon as it is on the stage. Nothing here hands over, so
        // a test can look at the waiting state first.
        selectTitle(id);
        title::TGlobalClass::IsDadarGame = false;
        host_ = std::make_unique<TitleTestHost>();
        main_ = std::make_shared<tamrow::Main>();
        nativeStage_->addChild(main_);
    }
    // Placed, handed over and run to the title screen.
    void start(TitleId id) {
        place(id);
        host_->handOver(false, true, false);
        frame();
        loop_.runPending();  // the engine makes its root
        ASSERT_TRUE(global()._gpuDisplay);
        // The recorder replaces the sound asset once the engine exists and before the 40 frames
        // run, so sound calls made through the global during those frames reach it too.
        sound_ = std::make_shared<RecordingSound>();
        global()._soundAsset = sound_;
        frames(40);
        // Drops the commands that the hand-over itself brought, so a test can compare the whole
        // list with just what it caused.
        host_->calls.clear();
    }
    // Called after start() by the tests that read level, match-3 or window records; the others
    // leave the title's own objects in place.
    void install() { rec_.install(global()); }
    // Dereferences the global's pointer, so it is valid only while the engine exists. Tests that
    // quit the title keep their own shared pointer instead.
    platform::gpu2d::Engine& engine() { return *global()._gpuDisplay; }

    std::unique_ptr<TitleTestHost> host_;
    std::shared_ptr<tamrow::Main> main_;
    HostRecorders rec_;
};

struct ReadyCase {
    TitleId title;
    std::vector<std::string> commands;  // what the hand-over brings to the host
    // True where a hand-over of false, true, false turns the leaderboard and quit buttons off,
    // false where both stay on. The more games button is on in both cases.
    bool copiesSwitches;
};

class StandAloneReadyTest : public StandAloneTest, public testing::WithParamInterface<ReadyCase> {};

// Checks three stages in turn: placed but waiting, handed over but without an engine, and started
// after one frame. The engine check is repeated after the hand-over because readiness and the
// start are separate steps.
TEST_P(StandAloneReadyTest, TheTitleWaitsHiddenForTheHandshakeAndStartsOnTheNextFrame) {
    const ReadyCase& c = GetParam();
    place(c.title);
    EXPECT_FALSE(main_->visible());
    // Several frames pass without a host, which shows that waiting alone does not start the title.
    frames(5);
    EXPECT_FALSE(QXGameLib::GameIsReady);
    EXPECT_FALSE(global()._gpuDisplay) << "no engine before the host is there";
    EXPECT_EQ(QXGameLib::packageName, title::Settings::packageName);
    EXPECT_TRUE(host_->calls.empty());

    host_->handOver(false, true, false);
    EXPECT_TRUE(QXGameLib::GameIsReady);
    EXPECT_EQ(host_->calls, c.commands);
    EXPECT_EQ(host_->tags.back(), title::Settings::packageName) << "the game id travels as the tag";
    EXPECT_EQ(title::TGlobalClass::EnableLeaderboardBtn, c.copiesSwitches ? false : true);
    EXPECT_TRUE(title::TGlobalClass::EnableMoregamesBtn);
    EXPECT_EQ(title::TGlobalClass::EnableQuitBtn, c.copiesSwitches ? false : true);
    EXPECT_FALSE(global()._gpuDisplay) << "the engine starts on a frame";

    frame();
    EXPECT_TRUE(main_->visible());
    ASSERT_TRUE(global()._gpuDisplay);
    EXPECT_TRUE(engine().isStarted());
    EXPECT_FALSE(QXGameLib::hasLauncher()) << "the stand-alone route takes no relay target";
}

// Orrick is the one that sends no log line before qxGameReady, and Caldrin is the one whose button
// switches stay as they were.
INSTANTIATE_TEST_SUITE_P(Titles, StandAloneReadyTest,
                         testing::Values(ReadyCase{TitleId::Selvane, {"qxLog [API ready]", "qxGameReady"}, true},
                                         ReadyCase{TitleId::Orrick, {"qxGameReady"}, true},
                                         ReadyCase{TitleId::Caldrin, {"qxLog [API ready]", "qxGameReady"}, false}),
    [](const ::testing::TestParamInfo<ReadyCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title));
    });

// The multi mode's picker has the host load a title itself: the title's
// document sits in the host's loader on the stage, with no launcher to relay
// to, so it talks to the host through its own game API although it is built
// to run under the launcher.
TEST_F(StandAloneTest, InTheHostsOwnLoaderALauncherTitleTakesItsOwnApiAndHearsTheQuit) {
    // place() is not used here because it would clear IsDadarGame; this case needs the flag left
    // true while the document sits one level deeper, inside the loader sprite.
    selectTitle(TitleId::Orrick);
    ASSERT_TRUE(title::TGlobalClass::IsDadarGame);
    host_ = std::make_unique<TitleTestHost>();
    auto hostLoader = std::make_shared<platform::runtime::Sprite>();
    nativeStage_->addChild(hostLoader);
    main_ = std::make_shared<tamrow::Main>();
    hostLoader->addChild(main_);
    EXPECT_FALSE(main_->visible());
    frames(3);
    EXPECT_FALSE(global()._gpuDisplay) << "it waits for the host";
    EXPECT_FALSE(QXGameLib::hasLauncher());

    host_->handOver(false, true, false);
    EXPECT_TRUE(QXGameLib::GameIsReady);
    EXPECT_EQ(host_->calls, (std::vector<std::string>{"qxGameReady"}));
    frame();
    ASSERT_TRUE(global()._gpuDisplay);
    // Holding a reference keeps the engine object alive, so its disposed state can still be read
    // after the quit.
    const std::shared_ptr<platform::gpu2d::Engine> quit = global()._gpuDisplay;
    EXPECT_TRUE(quit->isStarted());
    host_->calls.clear();
    tamrow::QXGameLib::RequestQuit();
    ASSERT_EQ(host_->calls.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test and accepts
    // whatever arguments follow the command name.
    EXPECT_EQ(host_->calls[0].rfind("qxRequestQuitGame", 0), 0u) << host_->calls[0];

    host_->notify("qxwGameQuitting");
    EXPECT_TRUE(quit->isDisposed()) << "the host's quit reaches the title";
    // Undone from the inside out. Afterwards main_ has no parent, so TearDown does not try to
    // remove it from the stage again.
    hostLoader->removeChild(main_);
    nativeStage_->removeChild(hostLoader);
}

TEST_F(StandAloneTest, OutsideTheHostModesTheTitleStartsAtOnceAndCreatesNoApi) {
    // With the publisher word NONE there is no host to wait for, so no frame runs between adding
    // the document and checking the engine: it must exist as soon as addChild returns.
    selectTitle(TitleId::Selvane, "<Publisher>QXF_ADS</Publisher>", "<Publisher>NONE</Publisher>");
    title::TGlobalClass::IsDadarGame = false;
    main_ = std::make_shared<tamrow::Main>();
    nativeStage_->addChild(main_);
    ASSERT_TRUE(global()._gpuDisplay);
    EXPECT_TRUE(main_->visible());
    EXPECT_THROW(qxgameapi::QXGameAPI::getInstance(), std::runtime_error);
}

struct HostPauseCase {
    TitleId title;
    // Whether a host pause on the title screen also stops the engine. It does for Selvane and
    // Caldrin, while Orrick's keeps running.
    bool stopsEngine;
};

class StandAlonePauseTest : public StandAloneTest, public testing::WithParamInterface<HostPauseCase> {};

// The pause sets the volumes to 0 but leaves Mute() false. That difference lets the resume bring
// the music back to 1 without overriding a choice made by the player.
TEST_P(StandAlonePauseTest, TheHostsPauseOnTheTitleScreenOnlySilencesAndPausesSound) {
    const HostPauseCase& c = GetParam();
    start(c.title);
    install();
    global().currentSceneID = fenlow::Global::MAINMENU_ID;
    host_->notify("qxwGamePausing");
    EXPECT_DOUBLE_EQ(sound_->music, 0.0);
    EXPECT_DOUBLE_EQ(sound_->sfx, 0.0);
    EXPECT_FALSE(global().Mute()) << "the player's choice is untouched";
    EXPECT_EQ(sound_->musicPauses, 1);
    EXPECT_EQ(sound_->sfxPauses, 1);
    // The counters only count upwards from zero, so a sum of 0 means that none of the three was
    // touched.
    EXPECT_EQ(rec_.level->pauses + rec_.level->saves + rec_.match3->saves, 0);
    EXPECT_TRUE(rec_.windows->shown.empty());
    EXPECT_EQ(engine().isStarted(), !c.stopsEngine);

    host_->notify("qxwGameResumed");
    EXPECT_DOUBLE_EQ(sound_->music, 1.0);
    EXPECT_EQ(sound_->musicResumes, 1);
    EXPECT_TRUE(engine().isStarted());
}

// Sends two pauses with no resume between them. The first finds a window open, so the level is
// paused and saved and no window is shown; the second finds none open, so the pause window appears
// and the save count reaches 2.
TEST_P(StandAlonePauseTest, AHostPauseOverAnOpenWindowSavesTheLevelWithoutAPauseWindow) {
    start(GetParam().title);
    install();
    global().currentSceneID = fenlow::Global::GAMESCREEN_ID;
    rec_.level->ready = true;
    rec_.windows->_blackScreen->setVisible(true);
    host_->notify("qxwGamePausing");
    EXPECT_EQ(rec_.level->pauses, 1);
    EXPECT_EQ(rec_.level->saves, 1);
    EXPECT_TRUE(rec_.windows->shown.empty());

    rec_.windows->_blackScreen->setVisible(false);
    host_->notify("qxwGamePausing");
    EXPECT_EQ(rec_.windows->shown, std::vector<int32_t>{title::TWindowState::PAUSE_GAME});
    EXPECT_EQ(rec_.level->saves, 2);
}

TEST_P(StandAlonePauseTest, TheHostsQuitSilencesAndDisposesTheEngine) {
    start(GetParam().title);
    const std::shared_ptr<platform::gpu2d::Engine> quit = global()._gpuDisplay;
    host_->notify("qxwGameQuitting");
    EXPECT_DOUBLE_EQ(sound_->music, 0.0);
    EXPECT_TRUE(quit->isDisposed());
    // A late resume must be harmless: it reaches a title whose engine is already disposed, and the
    // engine must stay stopped.
    host_->notify("qxwGameResumed");
    EXPECT_FALSE(quit->isStarted()) << "nothing brings a disposed engine back";
    EXPECT_FALSE(global().firstInit) << "the title global has ended with the quit";
}

INSTANTIATE_TEST_SUITE_P(Titles, StandAlonePauseTest,
                         testing::Values(HostPauseCase{TitleId::Selvane, true}, HostPauseCase{TitleId::Orrick, false},
                                         HostPauseCase{TitleId::Caldrin, true}),
    [](const ::testing::TestParamInfo<HostPauseCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title));
    });

// One row of the rule that decides whether a host resume also resumes the level. Caldrin follows
// windowOpen and not the label: it resumes with the label shown and no window, and stays paused
// with the label hidden and a window open. Orrick resumes even over an open window while
// memorizing.
struct ResumeCase {
    TitleId title;
    bool windowOpen;
    bool soundLabelHidden;
    bool memorize;
    bool resumes;
};

class StandAloneResumeTest : public StandAloneTest, public testing::WithParamInterface<ResumeCase> {};

TEST_P(StandAloneResumeTest, TheLevelResumesByTheTitlesRule) {
    const ResumeCase& c = GetParam();
    start(c.title);
    install();
    global().currentSceneID = fenlow::Global::GAMESCREEN_ID;
    rec_.level->ready = true;
    rec_.level->onMemorize = c.memorize;
    // The recorder gets a real label here because the next line sets its visibility, which is one
    // of the inputs of the case.
    rec_.windows->soundText = std::make_shared<title::ExtendTextField>(10, 10, "sound");
    rec_.windows->soundText->setVisible(!c.soundLabelHidden);
    rec_.windows->_blackScreen->setVisible(c.windowOpen);
    // No pause comes first, so the count shows the effect of this one notice, and an expected 1
    // also rules out a double resume.
    host_->notify("qxwGameResumed");
    EXPECT_EQ(rec_.level->resumes, c.resumes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Titles, StandAloneResumeTest,
                         testing::Values(ResumeCase{TitleId::Selvane, false, true, false, true},
                                         ResumeCase{TitleId::Selvane, true, false, false, false},
                                         ResumeCase{TitleId::Orrick, true, false, true, true},
                                         ResumeCase{TitleId::Caldrin, false, false, false, true},
                                         ResumeCase{TitleId::Caldrin, true, true, false, false}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title), c.windowOpen ? "window" : "nowindow", c.soundLabelHidden ? "labelhidden" : "labelshown", c.memorize ? "memorizing" : "playing");
    });

// The same notice is sent twice on the match-3 screen. Only the second finds the screen ready, so
// the save count goes from 0 to 1.
TEST_F(StandAloneTest, TheMatch3BoardIsSavedOnAPauseWhenItsScreenIsReady) {
    start(TitleId::Caldrin);
    install();
    global().currentSceneID = fenlow::Global::MATCH3SCREEN_ID;
    host_->notify("qxwGamePausing");
    EXPECT_EQ(rec_.match3->saves, 0);
    rec_.match3->ready = true;
    host_->notify("qxwGamePausing");
    EXPECT_EQ(rec_.match3->saves, 1);
}

TEST_F(StandAloneTest, AFadeHoldsStillWhileTheHostHasTheTitlePaused) {
    start(TitleId::Orrick);  // Orrick's engine runs on through the pause
    TestScreen target;
    target.ready = true;
    global()._game->fadeToScreen(&target);
    frames(3);
    host_->notify("qxwGamePausing");
    // Far more frames than the fade needs: 3 before the pause and 8 after it are enough to start
    // the target. That it has not started after these 40 shows the fade itself is held.
    frames(40);
    EXPECT_DOUBLE_EQ(sound_->music, 0.0) << "the fade must not undo the pause's silence";
    EXPECT_EQ(target.starts, 0);
    host_->notify("qxwGameResumed");
    frames(8);
    EXPECT_EQ(target.starts, 1);
}

// MoreGamesShowing is the latch: the first request sets it, the second is dropped because of it,
// and the dismissal clears it so that a third goes out. The list therefore holds 1 command before
// the dismissal and 2 after it.
TEST_F(StandAloneTest, ASecondMoreGamesRequestWaitsForTheDismissal) {
    start(TitleId::Orrick);
    QXGameLib::ShowMoreGames();
    QXGameLib::ShowMoreGames();
    EXPECT_EQ(host_->calls, std::vector<std::string>{"qxRequestShowMoreGames"});
    EXPECT_TRUE(QXGameLib::MoreGamesShowing);

    host_->notify("qxwGamePausing");  // the host silences the title while its page shows
    host_->notify("qxwMoreGamesShowing");
    // No resume notice follows the pause here, so the dismissal alone has to restore the volume.
    host_->notify("qxwMoreGamesDismissed");
    EXPECT_FALSE(QXGameLib::MoreGamesShowing);
    EXPECT_DOUBLE_EQ(sound_->music, 1.0) << "the volume comes back with the dismissal";

    QXGameLib::ShowMoreGames();
    EXPECT_EQ(host_->calls.size(), 2u);

    global().Mute(true);
    host_->notify("qxwMoreGamesDismissed");
    EXPECT_DOUBLE_EQ(sound_->music, 0.0) << "a muted title stays silent";
}

// The second RemoveAd finds no requested box and sends nothing, so three calls leave two commands.
TEST_F(StandAloneTest, AdvertBoxRequestsGoToTheHostAsCommands) {
    start(TitleId::Selvane);
    QXGameLib::ShowAd(150, 345);
    QXGameLib::RemoveAd();
    QXGameLib::RemoveAd();
    EXPECT_EQ(host_->calls, (std::vector<std::string>{"qxShowAd [150] [345]", "qxRemoveAd"}));
}

}  // namespace
