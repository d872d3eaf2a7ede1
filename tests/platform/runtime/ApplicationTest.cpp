/*
 * Drives a headless application frame by frame and checks timing, event order, input, errors,
 * layers and storage. The fixture builds the application over its own temporary folder; tests that
 * need other options destroy it first, since a second one may not exist beside it. Time comes from
 * a manual clock that moves by one frame interval per runFrame, so results do not depend on the
 * machine's speed. Tests mostly feed input in through the inject calls, record what listeners,
 * tasks or layers saw in a log, and compare the log's order. Destroying the application is itself
 * a tested step, as it writes the stores.
 */
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

// A headless application over a temporary storage folder.
struct Headless : ::testing::Test {
    fs::path dir;
    std::unique_ptr<Application> app;

    void SetUp() override {
        // Process id plus test name give each test its own folder, even when several test
        // processes run at once. A folder left over from an earlier run is removed before use.
        dir = fs::temp_directory_path() / ("qxapp-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        app = std::make_unique<Application>(options());
    }
    // The order matters. Destroying the application writes its stores, so the folder must still
    // exist and the storage paths must still be set. Closing the stores and resetting the paths
    // then clears state shared by the whole process, which would otherwise carry over into the
    // next test.
    void TearDown() override {
        app.reset();
        LocalStore::closeAll();
        FileStorage::reset();
        fs::remove_all(dir);
    }
    // Also called by tests that rebuild the application with one setting changed, so they stay
    // headless and inside dir.
    AppOptions options() {
        AppOptions o;
        o.headless = true;
        o.storageDir = (dir / "storage").string();
        o.documentsDir = (dir / "documents").string();
        return o;
    }
    // A KeyInput describes a press unless its down flag is cleared, as the back key test does for
    // a release.
    KeyInput keyDown(uint32_t code) {
        KeyInput k;
        k.keyCode = code;
        return k;
    }
};

TEST_F(Headless, EachFrameAdvancesTheManualClockByOneFrameInterval) {
    ASSERT_NE(app->manualClock(), nullptr);
    EXPECT_EQ(&app->clock(), app->manualClock());
    EXPECT_EQ(app->windowWidth(), 600);
    EXPECT_EQ(app->windowHeight(), 1024);
    // 60 frames make one second, so the starting rate is 60 per second. The 15 frames after the
    // change to 30 last 15 / 30 = 0.5 s, which brings the clock to 1.5 and the count to 75.
    for (int i = 0; i < 60; ++i) app->runFrame();
    EXPECT_NEAR(app->clock().now(), 1.0, 1e-9);
    app->stage().setFrameRate(30);  // settable at any time
    for (int i = 0; i < 15; ++i) app->runFrame();
    EXPECT_NEAR(app->clock().now(), 1.5, 1e-9);
    EXPECT_EQ(app->frameCount(), 75);
}

// The allocator would otherwise keep a freed picture's pages once a bigger
// block had been freed before it: a host loading titles in turn grows.
TEST_F(Headless, APicturesPixelsGoBackToTheSystemWhenFreedEvenAfterABiggerBlock) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for the system's";
#else
    { std::vector<uint8_t> bigger(24 << 20, 1); }
    // hblkhd is the number of bytes glibc holds in separate mappings. Freeing the 24 MiB block
    // would by default raise glibc's threshold for such mappings above 4 MiB, and the next block
    // would then come from the heap, where freed pages can stay. The two checks therefore fail if
    // that adjustment is active.
    const size_t before = mallinfo2().hblkhd;
    auto pixels = std::make_unique<std::vector<uint8_t>>(4 << 20, 1);
    EXPECT_GE(mallinfo2().hblkhd, before + (4 << 20)) << "the pixels have a mapping of their own";
    pixels.reset();
    EXPECT_LE(mallinfo2().hblkhd, before) << "their mapping went back when they were freed";
#endif
}

TEST_F(Headless, AFrameRunsTasksThenEnterFrameThenExitFrame) {
    std::vector<std::string> log;
    // Neither sprite is added to the stage, yet both hear the frame events, as these are
    // broadcast. The exit listener is registered first so that the expected order cannot come from
    // the order of registration.
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    a->addEventListener(events::kExitFrame, EventListener([&](Event&) { log.push_back("exit"); }));
    b->addEventListener(events::kEnterFrame, EventListener([&](Event&) { log.push_back("enter"); }));
    app->mainLoop().post([&] { log.push_back("task"); });
    // A timer due at the end of the first frame interval runs in the first frame.
    app->mainLoop().schedule(1.0 / 60, [&] { log.push_back("timer"); });
    app->runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"task", "timer", "enter", "exit"}));
    EXPECT_EQ(MainLoop::current(), &app->mainLoop());
}

TEST_F(Headless, RunStopsAtTheFrameLimit) {
    // The fixture's application has to go before another is built, because the constructor throws
    // while one exists.
    app.reset();
    AppOptions o = options();
    o.frames = 7;
    app = std::make_unique<Application>(o);
    int frames = 0;
    auto s = std::make_shared<Sprite>();
    s->addEventListener(events::kEnterFrame, EventListener([&](Event&) { ++frames; }));
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(frames, 7);
    EXPECT_TRUE(app->frameLimitReached());
}

TEST_F(Headless, QuitEndsRunWithItsStatus) {
    auto s = std::make_shared<Sprite>();
    s->addEventListener(events::kEnterFrame, EventListener([&](Event&) {
        // The count still reads 4 while the fifth frame runs. Quitting does not cut that frame
        // short, so run returns with 5 frames counted.
        if (app->frameCount() == 4) app->quit(5);
    }));
    EXPECT_EQ(app->run(), 5);
    EXPECT_EQ(app->frameCount(), 5);
    EXPECT_TRUE(app->quitting());
}

TEST_F(Headless, ActivateAndDeactivateAreBroadcastOnChangeOnly) {
    std::vector<std::string> log;
    auto s = std::make_shared<Sprite>();
    s->addEventListener(events::kActivate, EventListener([&](Event&) { log.push_back("activate"); }));
    s->addEventListener(events::kDeactivate, EventListener([&](Event&) { log.push_back("deactivate"); }));
    app->setActive(true);  // already active
    app->setActive(false);
    app->setActive(false);
    app->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));
    EXPECT_TRUE(app->active());
}

TEST_F(Headless, ClosingTheWindowDeactivatesBeforeTheExit) {
    std::vector<std::string> log;
    auto s = std::make_shared<Sprite>();
    s->addEventListener(events::kDeactivate, EventListener([&](Event&) {
        // Reading quitting() inside the listener records the order itself: a deactivation sent
        // after the quit would log the other text.
        log.push_back(app->quitting() ? "deactivate after quit" : "deactivate");
    }));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error. Without the event run would have nothing to end it, as no frame limit is
    // set.
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate"}));
    EXPECT_TRUE(app->quitting());
    EXPECT_FALSE(app->active());
}

TEST_F(Headless, KeysReachTheStageAndTheBackKeyQuitsUnlessPrevented) {
    std::vector<uint32_t> codes;
    bool handleBack = true;
    app->stage().addEventListener(KeyboardEvent::kKeyDown, EventListener([&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        codes.push_back(k.keyCode);
        // Preventing the default is how a listener claims the back key; otherwise the application
        // quits with status 0 once the key has been delivered.
        if (k.keyCode == kKeyBack && handleBack) e.preventDefault();
    }));
    app->injectKey(keyDown(kKeyEscape));
    app->injectKey(keyDown(kKeyBack));
    EXPECT_FALSE(app->quitting()) << "a handled back key keeps the application";
    handleBack = false;
    KeyInput up = keyDown(kKeyBack);
    up.down = false;
    app->injectKey(up);
    EXPECT_FALSE(app->quitting()) << "releasing the key does nothing";
    app->injectKey(keyDown(kKeyBack));
    EXPECT_TRUE(app->quitting());
    EXPECT_EQ(app->exitStatus(), 0);
    // Three presses are listed, Escape (27) and back twice. The release is absent because the
    // listener hears key-down events alone.
    EXPECT_EQ(codes, (std::vector<uint32_t>{27, kKeyBack, kKeyBack}));
}

TEST_F(Headless, ThrowingListenersAndTasksAreReportedAndTheFrameGoesOn) {
    std::vector<std::string> reported;
    app->events().addEventListener(events::kUncaughtError, EventListener([&](Event& e) {
        reported.push_back(e.data.toText());
    }));
    int later = 0;
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    a->addEventListener(events::kEnterFrame, EventListener([](Event&) { throw std::runtime_error("boom in a"); }));
    b->addEventListener(events::kEnterFrame, EventListener([&](Event&) { ++later; }));
    app->mainLoop().post([] { throw std::runtime_error("task failed"); });
    app->mainLoop().post([&] { ++later; });
    app->runFrame();
    app->runFrame();
    // The second task runs once and b's listener twice, giving 3. The errors also come to 3: the
    // task's once and a's listener in both frames. The tasks come first in a frame, so theirs is
    // errors()[0].
    EXPECT_EQ(later, 3) << "the second task and b's listener in both frames";
    ASSERT_EQ(app->errors().size(), 3u);
    EXPECT_NE(app->errors()[0].find("task failed"), std::string::npos) << app->errors()[0];
    EXPECT_NE(app->errors()[1].find("boom in a"), std::string::npos) << app->errors()[1];
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_EQ(app->frameCount(), 2);
}

TEST_F(Headless, AnErrorInsideTheErrorListenerIsReportedOnce) {
    int calls = 0;
    app->events().addEventListener(events::kUncaughtError, EventListener([&](Event&) {
        ++calls;
        // The error thrown here is added to the list but not dispatched to this listener again,
        // which would otherwise recurse without end. That gives one call and two recorded errors.
        throw std::runtime_error("listener broke");
    }));
    app->reportError("first");
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(app->errors().size(), 2u);
    EXPECT_NE(app->errors()[1].find("listener broke"), std::string::npos);
}

// Writes each call into a log shared with the test, so the order across several layers can be
// compared. The log is held by reference and must outlive the layer.
class RecordingLayer : public Layer {
public:
    RecordingLayer(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void draw(platform::render::Renderer&) override { log_.push_back("draw " + name_); }
    void pointer(const PointerInput&) override { log_.push_back("pointer " + name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(Headless, LayersDrawUpwardAndTakePointersDownward) {
    std::vector<std::string> log;
    RecordingLayer engine("engine", log), overlay("overlay", log);
    // The overlay is added first although it lies higher, so the expected order must come from the
    // z values and not from the order of adding.
    app->addLayer(&overlay, 200);
    app->addLayer(&engine, 0);
    EXPECT_EQ(app->layerAt(0), &engine);
    EXPECT_EQ(app->layerAt(Stage::kLayerZ), &app->stage());
    int stageDowns = 0;
    app->stage().addEventListener(MouseEvent::kMouseDown, EventListener([&](Event&) {
        log.push_back("pointer stage");
        ++stageDowns;
    }));
    PointerInput p;
    app->injectPointer(p);
    app->draw();
    // The stage is a layer as well and sits between 0 and 200. Pointers go from the top down and
    // drawing from the bottom up; the stage's own drawing leaves no entry in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"pointer overlay", "pointer stage", "pointer engine", "draw engine",
                                             "draw overlay"}));
    log.clear();
    app->runFrame();
    EXPECT_TRUE(log.empty()) << "headless frames do not draw";
    // The application is given plain pointers to these local layers, which are destroyed at the
    // end of the test, before TearDown destroys the application. They must be removed first or it
    // would keep dangling pointers.
    app->removeLayer(&overlay);
    app->removeLayer(&engine);
}

TEST_F(Headless, ARightClickIsAStageEventAndNoPointer) {
    std::vector<std::string> log;
    RecordingLayer engine("engine", log);
    app->addLayer(&engine, 0);
    int clicks = 0;
    // The listener is kept in a variable because removing it needs the same listener that was
    // added.
    EventListener onClick([&](Event&) { ++clicks; });
    app->stage().addEventListener(events::kRightClick, onClick);
    app->injectRightClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty()) << "no layer sees a touch";
    app->stage().removeEventListener(events::kRightClick, onClick);
    app->removeLayer(&engine);
}

// A bottom layer that paints the whole output itself is the frame's one
// clear; under any other the application clears first.
class CoveringLayer : public Layer {
public:
    explicit CoveringLayer(bool covers) : covers_(covers) {}
    void draw(platform::render::Renderer&) override {}
    bool coversOutput(const platform::render::Renderer&) const override { return covers_; }

private:
    bool covers_;
};

TEST_F(Headless, TheFrameIsClearedOnlyWhenTheBottomLayerDoesNotCoverIt) {
    for (const bool covers : {true, false}) {
        CoveringLayer bottom(covers);
        app->addLayer(&bottom, -10);
        const uint64_t before = app->renderer().drawCalls();
        app->draw();
        // The counter runs on across both passes, so the difference is taken. A clear counts as
        // one draw call and the stage is empty, so the frame costs 0 calls when the layer covers
        // the output and 1 when it does not.
        EXPECT_EQ(app->renderer().drawCalls() - before, covers ? 0u : 1u) << "covers: " << covers;
        app->removeLayer(&bottom);
    }
}

TEST_F(Headless, ScreenshotWritesAWindowSizedPng) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, 600, 1024);
    app->stage().addChild(s);
    const std::string file = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(app->screenshot(file, &error)) << error;
    SDL_Surface* img = IMG_Load(file.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, 600);
    EXPECT_EQ(img->h, 1024);
    // The format IMG_Load returns depends on the file, so the picture is converted to a known
    // 32-bit layout before a pixel is read as a word.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    // The pitch is in bytes and may include padding, so dividing by 4 gives the row step in
    // pixels. This reads the pixel at (300, 300).
    const uint32_t px = static_cast<uint32_t*>(argb->pixels)[300 * (argb->pitch / 4) + 300];
    EXPECT_EQ(px & 0xFFFFFF, 0x336699u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(img);
    // The folder "missing" was never made, and a screenshot does not create it: the call fails and
    // the message names the path.
    EXPECT_FALSE(app->screenshot((dir / "missing" / "shot.png").string(), &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// Stored paths are handed on and looked up later against the application
// folder: a relative storage folder made a stored asset module unreadable.
TEST_F(Headless, RelativeStorageAndDocumentsFoldersAreMadeAbsoluteAtStart) {
    app.reset();
    // The paths set by the fixture's application are process-wide and are cleared, so the checks
    // below see what the new one sets.
    FileStorage::reset();
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    AppOptions o = options();
    o.storageDir = "store/./here/";
    o.documentsDir = "docs";
    app = std::make_unique<Application>(o);
    // The working directory is changed back before the checks, so a path still resolved on use
    // would now point elsewhere. The result also loses the "." step and the trailing slash:
    // "store/./here/" becomes store/here under dir.
    fs::current_path(cwd);
    EXPECT_EQ(FileStorage::storageDirectory(), (dir / "store" / "here").string());
    EXPECT_EQ(FileStorage::documentsDirectory(), (dir / "docs").string());
}

TEST_F(Headless, StoresSetWithoutAFlushReachDiskAtTheCleanExitOnly) {
    EXPECT_EQ(FileStorage::storageDirectory(), (dir / "storage").string());
    auto store = LocalStore::getLocal("appTest");
    store->data()["score"] = 42;
    const std::string file = store->filePath();
    app->runFrame();
    EXPECT_FALSE(fs::exists(file)) << "not before the exit";
    // Destroying the application is what writes the store; the frame run before it left no file.
    app.reset();
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file);
    // The extra brackets around the first argument stop the line from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Value::parseJson(text).get("score").toInt(), 42);
}

TEST_F(Headless, OneApplicationAtATime) {
    EXPECT_EQ(Application::instance(), app.get());
    EXPECT_THROW(Application second(options()), std::logic_error);
    // The failed construction must leave the first application registered; destroying that one
    // then sets the instance back to null.
    EXPECT_EQ(Application::instance(), app.get());
    app.reset();
    EXPECT_EQ(Application::instance(), nullptr);
}

}  // namespace
