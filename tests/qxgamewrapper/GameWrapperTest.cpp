// The host side of the module bridge: splash, placement, handshake,
// shut-down and the failure paths, driven through real module files.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameWrapperFixture.h"
#include "apis/ModuleCallbacks.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/ModuleLoader.h"
#include "platform/runtime/Shape.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/ApiProxy.h"
#include "qxgamewrapper/GameConfig.h"

using namespace qxgamewrapper;
using platform::runtime::Stage;

namespace {

// Builds a minimal application descriptor for ALSettings::loadXML, with one text element per
// setting, the key in its lang attribute and the value as its content. Nothing is escaped, so keys
// and values must be free of XML's special characters.
std::string descriptor(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string texts;
    for (const auto& [key, value] : settings) texts += "<text lang=\"" + key + "\">" + value + "</text>";
    return "<application><id>tests.host</id><versionNumber>1.0.0</versionNumber><description>" + texts +
           "</description></application>";
}

// --- construction, messages without a module ---

TEST_F(GameWrapperFixture, ConstructionKeepsItsArgumentsAndSaysSo) {
    EXPECT_EQ(wrapper->stage(), &app->stage());
    EXPECT_EQ(wrapper->context(), context);
    EXPECT_EQ(wrapper->screenRect().w, 600);
    // The fixture installs the debug writer before it makes the wrapper, so the constructor's own
    // line is caught. The wrapper's log callback is set only afterwards.
    EXPECT_EQ(record, std::vector<std::string>{"debug Game Wrapper Created."});
    EXPECT_EQ(wrapper->gameLoader(), nullptr);
    EXPECT_EQ(wrapper->apiProxy(), nullptr);
}

TEST_F(GameWrapperFixture, ConstructionAddsTheEmptyPackageToTheInstalledList) {
    std::vector<std::string> fake;
    GameWrapper::Services s;
    // The service has to be filled in before construction, because the constructor itself reports
    // the id.
    s.addFakePackageId = [&](const std::string& id) { fake.push_back(id); };
    GameWrapper other(&app->stage(), SDL_Rect{0, 0, 600, 1024}, context, nullptr, s);
    EXPECT_EQ(fake, std::vector<std::string>{"empty"});
}

TEST_F(GameWrapperFixture, WithoutAModuleMessagesDoNothingAndThePlatformCannotBeSent) {
    // Both calls must be harmless on a wrapper that has loaded nothing. The record still holding
    // just the construction line shows that they neither sent nor logged anything.
    wrapper->notifyGame(GameWrapper::GAME_PAUSING);
    wrapper->shutdownGame();
    EXPECT_EQ(record, std::vector<std::string>{"debug Game Wrapper Created."}) << "no module, no splash: nothing";

    auto nook = std::make_shared<AppContext>();
    nook->platform = PlatformType::NOOK;
    try {
        // The call replaces the context and logs the platform's name before it needs the proxy, so
        // both effects outlast the exception. A caller that catches the error is left with the new
        // context.
        wrapper->sendPlatformToGame(nook);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "apiProxy is null");
    }
    EXPECT_EQ(wrapper->context(), nook) << "made current before the error";
    EXPECT_EQ(record.back(), "log nook") << "and its name logged";
}

// --- the splash ---

TEST_F(GameWrapperFixture, TheSplashStaysForItsDurationCountedFromItsLoadThenTheModuleLoads) {
    wrapper->loadGame("hs_ready_ctor.so");
    ASSERT_TRUE(wrapper->showingSplash());
    ASSERT_NE(wrapper->splashBg(), nullptr);
    // Two moments are kept apart here: the request, and the later completion of the splash file.
    // The three seconds must count from the second, or a slow load would shorten the time the
    // splash is seen.
    const double requestedAt = app->clock().now();
    double loadedAt = -1;
    // The listener has to be added before the next frame runs, or the completion could pass
    // unnoticed. Until it fires, loadedAt keeps its -1, which the loop below waits on.
    wrapper->splash()->contentLoaderInfo().addEventListener(
        platform::runtime::events::kComplete, platform::runtime::EventListener([&](platform::runtime::Event&) {
            loadedAt = app->clock().now();
        }));
    EXPECT_EQ(app->stage().getChildAt(app->stage().numChildren() - 1).get(), wrapper->splash()) << "on top";
    while (loadedAt < 0 && app->clock().now() < 1) app->runFrame();
    ASSERT_GT(loadedAt, requestedAt) << "the splash file takes at least a frame";
    // For the 600 by 1024 stage and a splash of 400 by 300 this gives x = 300 - 200 = 100 and y =
    // 512 - 150 = 362.
    EXPECT_FLOAT_EQ(wrapper->splash()->x(), 600 / 2 - 400 / 2) << "centred by the size the splash declares";
    EXPECT_FLOAT_EQ(wrapper->splash()->y(), 1024 / 2 - 300 / 2);

    // Still up at the moment the duration has passed since the request.
    while (app->clock().now() < requestedAt + 3.0) app->runFrame();
    EXPECT_TRUE(wrapper->showingSplash());
    EXPECT_EQ(wrapper->gameLoader(), nullptr);
    while (wrapper->showingSplash() && app->clock().now() < loadedAt + 4) app->runFrame();
    // The tiny allowance absorbs rounding in the summed frame times. The upper bound leaves two
    // frames of a sixtieth of a second, about 0.033 s, for the timer to be noticed.
    EXPECT_GE(app->clock().now(), loadedAt + 3.0 - 1e-9);
    EXPECT_LT(app->clock().now(), loadedAt + 3.0 + 2.0 / 60);
    EXPECT_TRUE(wrapper->splashComplete());
    EXPECT_EQ(wrapper->splash(), nullptr);
    EXPECT_EQ(wrapper->splashBg(), nullptr);
    EXPECT_TRUE(contains("debug GameWrapper::onSplashComplete::"));
    ASSERT_NE(wrapper->gameLoader(), nullptr) << "the module load starts as the splash goes";
    // The splash's end only starts the load, and further frames are needed before the handshake is
    // done.
    untilSettled();
    EXPECT_TRUE(contains("debug API created successfully."));
}

TEST_F(GameWrapperFixture, AShutDownWhileTheSplashIsUpCancelsTheModuleLoad) {
    wrapper->loadGame("hs_ready_ctor.so");
    frames(10);  // the splash has loaded and its timer runs
    ASSERT_TRUE(wrapper->showingSplash());
    wrapper->shutdownGame();
    EXPECT_FALSE(wrapper->showingSplash());
    EXPECT_EQ(wrapper->splash(), nullptr);
    EXPECT_EQ(app->stage().numChildren(), 0) << "splash and background gone";
    // Three hundred frames, five seconds at 60 a second, outlast the three-second splash, so a
    // timer left running would have started the load by now.
    frames(5 * 60);
    EXPECT_EQ(wrapper->gameLoader(), nullptr) << "no module load follows";
    EXPECT_FALSE(containsPrefix("log Load game"));
}

TEST_F(GameWrapperFixture, WithTheSplashSkippedNothingIsDrawnAndTheModuleLoadsAtOnce) {
    // The flag is read by loadGame, so it must be set first. No frame runs in this test, which
    // means that what is checked below happened inside that one call.
    context->skipSplash = true;
    wrapper->loadGame("hs_ready_ctor.so");
    EXPECT_EQ(wrapper->splashBg(), nullptr);
    EXPECT_FALSE(wrapper->showingSplash());
    ASSERT_NE(wrapper->gameLoader(), nullptr);
    EXPECT_EQ(app->stage().getChildAt(0).get(), wrapper->gameLoader()) << "at the bottom of the stage";
    EXPECT_FALSE(wrapper->gameLoader()->visible()) << "hidden until the handshake";
    // Starting the load has already written lines, so the count is compared rather than expecting
    // an empty record.
    const size_t lines = record.size();
    wrapper->notifyGame(GameWrapper::GAME_PAUSING);
    EXPECT_EQ(record.size(), lines) << "no message before the handshake";
    // A loader exists at this point but the proxy does not: messages depend on the handshake, not
    // on the load having begun.
    EXPECT_EQ(wrapper->apiProxy(), nullptr);
}

TEST_F(GameWrapperFixture, ASplashThatCannotBeLoadedNamesItselfAndTheModuleLoadsAtOnce) {
    // This removes the link in the test's application folder; the splash file it points to stays
    // in place for other tests.
    std::filesystem::remove(appDir / "qxSplashAnim.dat");
    wrapper->loadGame("hs_ready_ctor.so");
    untilSettled();
    EXPECT_TRUE(contains("debug API created successfully."));
    int lines = 0;
    // The comparison adds 1 for a line that holds the name and 0 otherwise. Searching anywhere in
    // the line leaves the rest of the wording free.
    for (const auto& l : record) lines += l.find("qxSplashAnim.dat") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line names the splash file";
    EXPECT_FALSE(wrapper->showingSplash());
    EXPECT_EQ(wrapper->splashBg(), nullptr);
}

// One value of the "bgc" setting and the colour the splash background must then have, written as
// 0xRRGGBB.
struct Background {
    const char* name;
    const char* bgc;  // null: absent
    uint32_t rgb;
};

class SplashBackgroundTest : public GameWrapperFixture, public ::testing::WithParamInterface<Background> {};

TEST_P(SplashBackgroundTest, FillsTheStageInTheSettingsColour) {
    const Background& c = GetParam();
    std::vector<std::pair<std::string, std::string>> settings;
    // A null leaves the setting out of the descriptor altogether, which is a different case from
    // an empty value.
    if (c.bgc) settings.emplace_back("bgc", c.bgc);
    // The settings must be in place before loadGame, which creates the background during the call.
    ASSERT_TRUE(ALSettings::loadXML(descriptor(settings)));
    wrapper->loadGame("hs_ready_ctor.so");
    ASSERT_NE(wrapper->splashBg(), nullptr);
    SDL_FRect b = wrapper->splashBg()->getBounds(nullptr);
    EXPECT_EQ(b.w, 600);
    EXPECT_EQ(b.h, 1024);
    app->draw();
    // The square covers x 590 to 593 and y 1010 to 1013, near the bottom right of the 600 by 1024
    // stage. A centred 400 by 300 splash ends at x 500 and y 662, so only the background can
    // colour these pixels.
    SDL_Rect corner{590, 1010, 4, 4};
    // The mask drops the top byte, leaving the three colour bytes to compare.
    for (uint32_t p : app->renderer().readPixels(&corner)) ASSERT_EQ(p & 0xFFFFFF, c.rgb);
}

// 16777215 is 0xFFFFFF in decimal, so both notations must give white. Text that is no number falls
// back to black, just as a missing setting does.
INSTANTIATE_TEST_SUITE_P(Colours, SplashBackgroundTest,
                         ::testing::Values(Background{"Absent", nullptr, 0x000000},
                                           Background{"Hex", "0xFFFFFF", 0xFFFFFF},
                                           Background{"Decimal", "16777215", 0xFFFFFF},
                                           Background{"HexColour", "0x336699", 0x336699},
                                           Background{"Unreadable", "white", 0x000000}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- placement and scaling ---

struct Placement {
    const char* name;
    // The first pair is the window's present size; the second is the size recorded at start-up in
    // originalScreenRect. Placement depends on how the two differ.
    int stageW, stageH, startW, startH;
    // A null here or in the next field leaves that setting out of the descriptor.
    const char* stg;
    const char* aln;
    bool exactFit;
    float x, y;
};

class PlacementTest : public GameWrapperFixture, public ::testing::WithParamInterface<Placement> {
protected:
    // Replaces the fixture's set-up instead of extending it: start runs the host set-up itself, so
    // calling both would set up twice.
    void SetUp() override {
        const Placement& c = GetParam();
        start(c.stageW, c.stageH, c.startW, c.startH);
    }
};

TEST_P(PlacementTest, FollowsTheStartUpSizeRules) {
    const Placement& c = GetParam();
    std::vector<std::pair<std::string, std::string>> settings;
    if (c.stg) settings.emplace_back("stg", c.stg);
    if (c.aln) settings.emplace_back("aln", c.aln);
    ASSERT_TRUE(ALSettings::loadXML(descriptor(settings)));
    // No case expects a y of 77, so finding it afterwards proves that the offset was left alone.
    context->yOffset = 77;
    loadNow("hs_ready_ctor.so");
    ASSERT_TRUE(contains("debug API created successfully."));
    auto* loader = wrapper->gameLoader();
    EXPECT_EQ(host->useExactScale, c.exactFit);
    EXPECT_EQ(app->stage().scaleMode(), c.exactFit ? Stage::ScaleMode::ExactFit : Stage::ScaleMode::NoScale);
    EXPECT_FLOAT_EQ(loader->x(), c.x);
    EXPECT_FLOAT_EQ(loader->y(), c.y);
    // A top-aligned module counts as centred here: "aln" changes the amount of the shift but the
    // offset is still stored and logged. Exact fit and the "stg" values skip that step.
    const bool centred = !c.exactFit && !c.stg;
    EXPECT_EQ(context->yOffset, centred ? int(c.y) : 77) << "only a centred module moves the store context's offset";
    EXPECT_EQ(contains("debug Y offset to center content:" + Value(double(c.y)).toText()), centred);
}

// A centred module moves by half the height difference, (590 - 600) / 2 = -5, and a top-aligned
// one by all of it, -10. At start-up size 1024 by 600, a height of 580 is still centred while 579
// turns to exact fit, unless "noScaleForced" keeps the scale. A stage taller than at start-up
// gives a positive shift: (1024 - 1004) / 2 = 10.
INSTANTIATE_TEST_SUITE_P(
    Stages, PlacementTest,
    ::testing::Values(Placement{"WideCentred", 1024, 590, 1024, 600, nullptr, nullptr, false, 0, -5},
                      Placement{"WideTopAligned", 1024, 590, 1024, 600, nullptr, "top", false, 0, -10},
                      Placement{"WideLowestHeight", 1024, 580, 1024, 600, nullptr, nullptr, false, 0, -10},
                      Placement{"WideTooLowIsExactFit", 1024, 579, 1024, 600, nullptr, nullptr, true, 0, 0},
                      Placement{"TallCentred", 600, 1004, 600, 1024, nullptr, nullptr, false, 0, -10},
                      Placement{"TallTallerThanItStarted", 600, 1024, 600, 1004, nullptr, nullptr, false, 0, 10},
                      Placement{"OtherSizeIsExactFit", 800, 600, 800, 600, nullptr, nullptr, true, 0, 0},
                      Placement{"NoScaleForcedStaysAtTheOrigin", 1024, 579, 1024, 600, "noScaleForced", nullptr,
                                false, 0, 0},
                      Placement{"NoScaleBottomAlignStaysAtTheOrigin", 1024, 590, 1024, 600, "noScaleBottomAlign",
                                "top", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the handshake ---

TEST_F(GameWrapperFixture, AModuleReadyInItsConstructorShakesHandsInOrder) {
    // Set before the load, since the advert is requested while the game starts; the "gameStart"
    // entry checked below comes from this.
    host->showGameStartAd = true;
    loadNow("hs_ready_ctor.so");
    const std::string id = "(tests.handshake.ready_ctor)";
    // The order is the point of this list. The module announces itself ready before the platform
    // is sent, so it can answer with its own setPlatform line, and success is reported only after
    // that. "log desktop" is the host's line, the ones starting with "command" come from the
    // module.
    EXPECT_EQ(recordFrom("debug Loading game:"),
              (std::vector<std::string>{
                  "debug Loading game:hs_ready_ctor.so",
                  "log Load game...",
                  "debug Y offset to center content:0",
                  "debug begin loading 'hs_ready_ctor.so'",
                  "debug Game Loaded successfully.",
                  "debug Created API Object",
                  "debug Created API Proxy",
                  "debug Passed Init",
                  "command qxLog " + id + " module: containerReady platform=desktop",
                  "command qxGameReady " + id,
                  "log desktop",
                  "command qxLog " + id + " module: setPlatform desktop",
                  "debug API created successfully.",
                  "debug Width at game loaded:600",
                  "debug Height at game loaded:1024",
              }));
    EXPECT_EQ(app->stage().frameRate(), 24) << "the module's frame rate";
    EXPECT_TRUE(wrapper->gameLoader()->visible());
    EXPECT_EQ(stats, (std::vector<std::pair<int, std::string>>{{8, ""}}));
    EXPECT_EQ(adverts, std::vector<std::string>{"gameStart"});
    // The class is looked up by name in the loaded module, so these values are the module's own
    // statics as the handshake left them.
    auto module = moduleClass();
    EXPECT_EQ(module->get("playerName").toText(), "Guest");
    EXPECT_TRUE(module->get("hasWrapperAPI").toBool());
    EXPECT_FALSE(host->usesGpuDisplay) << "the module does not draw with the engine";
}

TEST_F(GameWrapperFixture, AModuleReadyLaterMissesThePlatformMessageButFindsThePlatformSet) {
    loadNow("hs_ready_later.so");
    // Compared with a module that is ready in its constructor, the module's commands and its
    // setPlatform answer are absent, yet the host still finishes the handshake.
    EXPECT_EQ(recordFrom("debug Passed Init"),
              (std::vector<std::string>{"debug Passed Init", "log desktop", "debug API created successfully.",
                                        "debug Width at game loaded:600", "debug Height at game loaded:1024"}));
    EXPECT_EQ(adverts, std::vector<std::string>{}) << "no game-start advert unless asked for";
    auto module = moduleClass();
    EXPECT_EQ(module->get("platform").toText(), "desktop");
    record.clear();
    // Becoming ready late works without another message from the host: the platform was already
    // stored on the module's side, so containerReady reports desktop at once.
    module->call("ready", {});
    const std::string id = "(tests.handshake.ready_later)";
    EXPECT_EQ(record, (std::vector<std::string>{"command qxLog " + id + " module: containerReady platform=desktop",
                                                "command qxGameReady " + id}));
}

TEST_F(GameWrapperFixture, CommandsReachTheHostThenEveryBoundCallbackInOrder) {
    std::vector<std::string> order;
    // Takes the place of the fixture's handler, so commands go to this list and not to the record.
    // Waiting for the load still works because it looks for debug and log lines.
    wrapper->services().onCommand = [&](const std::string& c, const std::string&, const std::vector<Value>&) {
        order.push_back("host " + c);
    };
    wrapper->signaller().bind([&](const std::string& c) { order.push_back("first " + c); });
    wrapper->signaller().bind([&](const std::string& c) { order.push_back("second " + c); });
    loadNow("hs_ready_later.so");
    moduleClass()->call("ready", {});
    // A command reaches all three receivers before the next command starts, and the bound
    // callbacks run in the order they were bound.
    EXPECT_EQ(order, (std::vector<std::string>{"host qxLog", "first qxLog", "second qxLog", "host qxGameReady",
                                               "first qxGameReady", "second qxGameReady"}));
}

struct Switches {
    const char* name;
    std::vector<std::pair<std::string, std::string>> variables;
    std::vector<bool> expected;  // quit, more games, leaderboard
};

class ButtonSwitchTest : public GameWrapperFixture, public ::testing::WithParamInterface<Switches> {};

TEST_P(ButtonSwitchTest, DefaultsGiveWayOnlyToTheExactWords) {
    // The variables are set before the load because the switches are settled while the module
    // starts up.
    for (const auto& [name, value] : GetParam().variables) GameConfig::set(name, value);
    loadNow("hs_ready_ctor.so");
    const Value switches = moduleClass()->get("switches");
    // The size is asserted first so that the loop below cannot read past the end of the list.
    ASSERT_EQ(switches.size(), 3u);
    std::vector<bool> got;
    for (size_t i = 0; i < 3; ++i) got.push_back(switches.at(i).toBool());
    EXPECT_EQ(got, GetParam().expected);
}

// Quit and more games are on unless the value is exactly "false"; the leaderboard is off unless it
// is exactly "true". Another capitalisation therefore leaves the default standing.
INSTANTIATE_TEST_SUITE_P(
    Variables, ButtonSwitchTest,
    ::testing::Values(Switches{"Defaults", {}, {true, true, false}},
                      Switches{"AllTurned",
                               {{"showQuitButtons", "false"},
                                {"showMoreGamesButtons", "false"},
                                {"showLeaderboardButtons", "true"}},
                               {false, false, true}},
                      Switches{"CapitalisedWordsKeepTheDefaults",
                               {{"showQuitButtons", "False"},
                                {"showMoreGamesButtons", "FALSE"},
                                {"showLeaderboardButtons", "True"}},
                               {true, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWrapperFixture, AModuleThatNeverCreatesItsApiIsToldSoAndTheHandshakeGoesOn) {
    loadNow("hs_no_create.so");
    // The advice lines appear where the proxy has been made but the module has no API object to
    // receive it. They are matched letter for letter, so a change of wording in the host must be
    // made here too. No command line appears, as this module sends none.
    EXPECT_EQ(recordFrom("debug Created API Proxy"),
              (std::vector<std::string>{
                  "debug Created API Proxy",
                  "log This game is not using API v.2 or newer.  Configuration variables are not supported.",
                  "log You may also get this error if you are not calling QXGAmeAPI.create within your games "
                  "constructor class.",
                  "log Please see documentation for example.",
                  "debug Passed Init",
                  "log desktop",
                  "debug API created successfully.",
                  "debug Width at game loaded:600",
                  "debug Height at game loaded:1024",
              }));
}

TEST_F(GameWrapperFixture, ATitleLoadedDirectlyShakesHandsWithItsOwnApiAndDrawsWithTheEngine) {
    loadNow("gameselvane.so");
    EXPECT_TRUE(contains("debug API created successfully."));
    // The opposite of the small handshake modules: this title draws with the engine, and the host
    // has to notice that during the load.
    EXPECT_TRUE(host->usesGpuDisplay);
    ASSERT_TRUE(host->gpuDisplayClass);
    // The host keeps its handle to this class after the unload, which is why the last check of
    // this test can ask it again.
    EXPECT_TRUE(host->gpuDisplayClass->has("rootTouchable"));
    // A title outside the host's publisher modes stops only when told to by
    // name, as its launcher would tell it; here while its first screen loads.
    frames(2);
    wrapper->gameLoader()->contentLoaderInfo().getDefinition("tamrow.Main")->call("onGameQuitting", {});
    wrapper->shutdownGame();
    // shutdownGame only queues the unload; it is carried out as frames run.
    frames(2);
    EXPECT_FALSE(mapped("gameselvane.so"));
    EXPECT_FALSE(host->gpuDisplayClass->has("rootTouchable")) << "the class is cut off from the unloaded title";
}

// --- shut-down ---

TEST_F(GameWrapperFixture, AShutDownTellsTheModuleDisposesUnloadsAndClearsInOrder) {
    loadNow("hs_ready_ctor.so");
    // Without this check, finding the module unmapped at the end would prove nothing.
    ASSERT_TRUE(mapped("hs_ready_ctor.so"));
    // With a box standing, the fixture's shutdownInGameAd returns true, and that is what makes the
    // "ad is shut down" line appear.
    adBoxShown = true;
    record.clear();
    // A callback the module gave a web call that has not answered yet.
    const auto standIn = apis::ModuleCallbacks::hold(platform::runtime::Value(
        platform::runtime::ValueFunction([](const std::vector<platform::runtime::Value>&) { return platform::runtime::Value(); })));
    wrapper->shutdownGame();
    EXPECT_EQ(apis::ModuleCallbacks::held(), 0u) << "dropped before the module's code goes";
    // The module's "quitting" line comes before the clean-up, so it is told while its code and its
    // link to the host still work.
    EXPECT_EQ(record, (std::vector<std::string>{"debug shutting down game",
                                                "command qxLog (tests.handshake.ready_ctor) module: quitting",
                                                "debug ad is shut down", "debug events and variables cleared"}));
    EXPECT_EQ(adBoxShutdowns, 1);
    EXPECT_EQ(wrapper->gameLoader(), nullptr);
    EXPECT_EQ(wrapper->apiProxy(), nullptr);
    EXPECT_EQ(wrapper->gameURL(), "");
    EXPECT_EQ(app->stage().numChildren(), 0);
    // The library stays mapped until the frame's deferred unloads run, although the wrapper has
    // already let go of the loader.
    frames(1);
    EXPECT_FALSE(mapped("hs_ready_ctor.so"));
    wrapper->notifyGame(GameWrapper::GAME_PAUSING);  // nothing left to tell
}

TEST_F(GameWrapperFixture, AModuleLoadsAgainWithFreshStatics) {
    loadNow("hs_ready_later.so");
    // This handle is kept across the unload on purpose, to see what a leftover reference yields.
    auto first = moduleClass();
    first->call("ready", {});
    EXPECT_EQ(first->get("constructed").toInt(), 1);
    wrapper->shutdownGame();
    frames(1);
    EXPECT_FALSE(mapped("hs_ready_later.so"));
    // Reading through the old handle gives an empty value and does not reach into memory that is
    // no longer mapped.
    EXPECT_EQ(first->get("constructed"), Value()) << "cut off from the unloaded module";

    // Needed for more than tidiness: loadNow stops waiting as soon as the record holds the success
    // line, so the line from the first load would end the second wait at once.
    record.clear();
    loadNow("hs_ready_later.so");
    auto second = moduleClass();
    // The count would be 2 if the statics had survived from the first load.
    EXPECT_EQ(second->get("constructed").toInt(), 1) << "a new copy of the module's statics";
    EXPECT_FALSE(contains("command qxGameReady (tests.handshake.ready_later)")) << "its library starts unready";
    second->call("ready", {});
    EXPECT_TRUE(contains("command qxGameReady (tests.handshake.ready_later)"));
}

TEST_F(GameWrapperFixture, AModuleFileIsOpenedWhereItLiesUnlessThatFileIsOpenAlready) {
    loadNow("hs_ready_later.so");
    EXPECT_TRUE(mapped("hs_ready_later.so"));
    EXPECT_FALSE(mappedFromMemory("hs_ready_later.so")) << "no copy of the file in memory";
    wrapper->shutdownGame();
    frames(1);

    // Open elsewhere, the file's library would bring its statics along: the
    // bridge's module gets a private copy.
    platform::runtime::ModuleLoader other;
    // Loads the same file without the wrapper, so that it is still open when the bridge asks for
    // it.
    other.load((appDir / "hs_ready_later.so").string());
    for (int i = 0; i < 5 && !other.loaded(); ++i) frames(1);
    ASSERT_TRUE(other.loaded());
    auto otherClass = other.getDefinition("tests.handshake.Module");
    // Makes the other copy ready. If the bridge shared its statics, the handshake below would find
    // a ready module and send qxGameReady.
    otherClass->call("ready", {});
    // Clears the first load's success line, which would otherwise make loadNow return before this
    // load has settled.
    record.clear();
    loadNow("hs_ready_later.so");
    EXPECT_TRUE(mappedFromMemory("hs_ready_later.so"));
    auto bridged = moduleClass();
    ASSERT_NE(bridged, nullptr);
    // Each copy has been constructed once. Shared statics would have counted both constructions
    // together.
    EXPECT_EQ(bridged->get("constructed").toInt(), 1);
    EXPECT_EQ(otherClass->get("constructed").toInt(), 1);
    EXPECT_FALSE(contains("command qxGameReady (tests.handshake.ready_later)")) << "the other copy's readiness";
    wrapper->shutdownGame();
    // The wrapper does not own this loader, so its module is stopped here, and the following frame
    // carries out both unloads.
    other.unloadAndStop();
    frames(1);
}

TEST_F(GameWrapperFixture, AQuitAskedInsideTheModulesCallUnloadsItOnlyAfterTheCallReturns) {
    loadNow("hs_ready_ctor.so");
    auto module = moduleClass();
    bool mappedDuringShutdown = false;
    wrapper->signaller().bind([&](const std::string& command) {
        // The shut-down makes the module send a command of its own, its "quitting" log line, which
        // comes back through this callback. Acting on just the quit request keeps that from
        // starting a second shut-down.
        if (command != GameWrapper::REQUEST_QUIT_GAME) return;
        wrapper->shutdownGame();
        // Measured while the module's call is still on the stack: unmapping here would remove the
        // code that the callback must return to.
        mappedDuringShutdown = mapped("hs_ready_ctor.so");
    });
    // The text is built by the module after its quit request came back, so receiving it shows that
    // its code was still there to run.
    EXPECT_EQ(module->call("quitAndContinue", {}).toText(), "returned after quit 1")
        << "the module's code ran on after the shut-down";
    EXPECT_TRUE(mappedDuringShutdown);
    EXPECT_EQ(wrapper->gameLoader(), nullptr);
    frames(1);
    EXPECT_FALSE(mapped("hs_ready_ctor.so")) << "unloaded at the end of the frame";
}

TEST_F(GameWrapperFixture, AQuitDuringTheHandshakeStopsItThere) {
    // The ready command arrives in the middle of the handshake, just before the platform is sent,
    // so the wrapper has to notice on return that its module is gone.
    wrapper->signaller().bind([&](const std::string& command) {
        if (command == GameWrapper::GAME_READY) wrapper->shutdownGame();
    });
    // Neither a success nor an error line is written in this case, so the wait runs through its
    // full thirty frames.
    loadNow("hs_ready_ctor.so");
    frames(2);
    EXPECT_TRUE(contains("debug events and variables cleared"));
    EXPECT_FALSE(contains("log desktop")) << "no platform sent to a module gone";
    EXPECT_FALSE(contains("debug API created successfully."));
    EXPECT_EQ(app->stage().numChildren(), 0);
    EXPECT_FALSE(mapped("hs_ready_ctor.so"));
}

// --- failures ---

struct LoadFailure {
    const char* name;
    const char* module;
    const char* logPrefix;  // null: no error line at all
    // The reason as the player reads it, without the full stop, which the test adds.
    const char* shown;
};

class LoadFailureTest : public GameWrapperFixture, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LoadFailureTest, TellsThePlayerOnTheStageAndLogsOnlyBytesThatAreNoModule) {
    const LoadFailure& c = GetParam();
    // Drops what was written during set-up, so that the lines examined below belong to this load.
    record.clear();
    // The cases without an error line give the wait nothing to stop at, so they run to its frame
    // limit.
    loadNow(c.module);
    frames(2);
    int errors = 0;
    // "log(2) " is how the fixture writes a log line of level 2; plain log lines carry no number
    // and are not counted.
    for (const auto& l : record) errors += l.rfind("log(2) ", 0) == 0;
    EXPECT_EQ(errors, c.logPrefix ? 1 : 0) << ::testing::PrintToString(record);
    if (c.logPrefix) {
        EXPECT_TRUE(containsPrefix(std::string("log(2) ") + c.logPrefix)) << ::testing::PrintToString(record);
    }
    // Nothing past the failing step: a fetch failure writes nothing after "begin loading", a
    // module without the API class nothing after "Game Loaded successfully.".
    std::vector<std::string> after;
    bool past = false;
    for (const auto& l : record) {
        if (past) after.push_back(l);
        // Each marker empties the list again, so it ends up holding what followed the last one. A
        // module without the API class passes both markers, and only the second counts.
        if (l.rfind("debug begin loading", 0) == 0 || l == "debug Game Loaded successfully.") {
            past = true;
            after.clear();
        }
    }
    // The other cases do write a line here, namely the error itself.
    if (!c.logPrefix) {
        EXPECT_EQ(after, std::vector<std::string>{}) << ::testing::PrintToString(record);
    }
    auto* text = wrapper->loadErrorText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->stage(), &app->stage());
    // Only the file's name is shown to the player. Without a slash the search gives npos, and
    // adding 1 wraps to 0, so the whole name is kept; the network case comes down to "game.so".
    const std::string file = std::string(c.module).substr(std::string(c.module).find_last_of('/') + 1);
    EXPECT_EQ(text->text(), "The game \"" + file + "\" cannot start: " + c.shown + ".");
    EXPECT_FALSE(contains("debug API created successfully."));
    // Some failures may leave a loader behind and others none, so its visibility is checked only
    // if there is one.
    if (auto* loader = wrapper->gameLoader()) {
        EXPECT_FALSE(loader->visible()) << "the module stays hidden";
    }

    record.clear();
    wrapper->shutdownGame();
    EXPECT_EQ(wrapper->loadErrorText(), nullptr);
    EXPECT_FALSE(containsPrefix("command")) << "nothing is sent to a module that never shook hands";
}

// A file that was read but is no module logs an error, be it plain text or a real library without
// the entry. A file that cannot be read, or a module without the API class, is told to the player
// alone.
INSTANTIATE_TEST_SUITE_P(
    Modules, LoadFailureTest,
    ::testing::Values(LoadFailure{"MissingFile", "nothere.so", nullptr, "its file cannot be read"},
                      LoadFailure{"FromTheNetwork", "http://127.0.0.1:9/game.so", nullptr, "its file cannot be read"},
                      LoadFailure{"NotAModule", "notes.so", "[ERROR] could not load game:", "it is not a game module"},
                      LoadFailure{"LibraryWithoutEntry", "probe_plain.so", "[ERROR] could not load game:",
                                  "it is not a game module"},
                      LoadFailure{"NoApiClass", "hs_no_api.so", nullptr, "it does not speak to the host"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWrapperFixture, AnUncaughtErrorOfTheModuleIsLoggedWithItsStack) {
    loadNow("hs_ready_ctor.so");
    // The call itself returns normally; the error is raised in a later frame, where no caller in
    // the test could catch it.
    moduleClass()->call("throwLater", {});
    record.clear();
    frames(2);
    // Stops the test before the fixed positions below are read from a shorter record.
    ASSERT_GE(record.size(), 4u) << ::testing::PrintToString(record);
    // Only the start of each line is compared, so the stack text that may follow can differ
    // between builds.
    EXPECT_EQ(record[0].rfind("debug Uncaught error 0 in hs_ready_ctor.so: std::runtime_error: the module tripped", 0),
              0u)
        << record[0];
    EXPECT_EQ(record[1].rfind("log Uncaught error 0 in hs_ready_ctor.so", 0), 0u) << record[1];
    EXPECT_EQ(record[2].rfind("debug --->stack:std::runtime_error: the module tripped", 0), 0u) << record[2];
    // The message is logged at the ordinary level, and the stack is logged again at level 2.
    EXPECT_EQ(record[3].rfind("log(2) --->stack:", 0), 0u) << record[3];
    // Logging by the wrapper does not use up the error: the application still collects it.
    EXPECT_EQ(app->errors().size(), 1u) << "the runtime's own handling goes on";
}

}  // namespace
