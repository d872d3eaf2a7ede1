/*
 * Checks a second native window next to the main one in three settings: headless, where it is
 * offscreen and reached through script commands, the dump and a screenshot; on an SDL video
 * driver, where queued close events drive it; and as pure arithmetic for its position. The
 * headless tests put a filled, text-bearing sprite on the window's own stage and then look for it
 * by text, by click or by pixel colour. The SDL tests push an event and run one frame so that the
 * application handles it. The placement cases need neither an application nor a window.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/runtime/Application.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/NativeWindow.h"
#include "platform/runtime/ScriptRunner.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"
#include "support/HeadlessApp.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

class WindowLabel : public Sprite {
public:
    explicit WindowLabel(std::string t) : text(std::move(t)) {}
    // Returning true marks the sprite as having a text, which lets the script commands find it by
    // what it shows.
    bool shownText(std::string& out) const override {
        out = text;
        return true;
    }
    std::string text;
};

struct NativeWindowTest : HeadlessApp {
    // Puts an 80 by 30 filled box on the stage of the given window, not on the application's main
    // stage. The fill gives the click something to hit and the screenshot a colour to find.
    std::shared_ptr<WindowLabel> button(NativeWindow& w, const std::string& text, float x, float y) {
        auto l = std::make_shared<WindowLabel>(text);
        l->graphics().beginFill(0x3DA745);
        l->graphics().drawRect(0, 0, 80, 30);
        l->setX(x);
        l->setY(y);
        w.stage().addChild(l);
        return l;
    }
};

// A plain TEST without the fixture, so no Application exists while it runs. Opening must then
// return nothing and explain itself through the error string.
TEST(NativeWindowAlone, NeedsARunningApplication) {
    std::string error;
    EXPECT_FALSE(NativeWindow::isSupported());
    EXPECT_FALSE(NativeWindow::open({"Console", 600, 800, false}, &error));
    EXPECT_NE(error.find("no application"), std::string::npos) << error;
}

TEST_F(NativeWindowTest, HeadlessWindowIsInTheDumpAndInReachOfTheScript) {
    ASSERT_TRUE(NativeWindow::isSupported());
    std::string error;
    auto w = NativeWindow::open({"Console", 600, 800, false}, &error);
    ASSERT_TRUE(w) << error;
    EXPECT_TRUE(w->offscreen());
    auto b = button(*w, "Show Ad", 20, 600);
    int clicks = 0;
    b->addEventListener(MouseEvent::kClick, EventListener([&](Event&) { ++clicks; }));

    // Not shown yet: the script does not see it.
    EXPECT_FALSE(runner->findWindowText("Show Ad"));
    // Activation is what makes the window count as shown; the same lookup that failed above
    // succeeds from here on.
    w->activate();
    auto r = runner->runText("wait-text \"Show Ad\" 1\ntap-text \"Show Ad\"\n");
    ASSERT_EQ(r.status, ScriptRunner::Status::Finished) << r.message;
    EXPECT_EQ(clicks, 1);

    const Value dump = runner->dumpValue();
    ASSERT_TRUE(dump.get("windows").isArray());
    ASSERT_EQ(dump.get("windows").asArray()->size(), 1u);
    // A reference into dump, so dump has to stay alive for as long as node is read.
    const Value& node = (*dump.get("windows").asArray())[0];
    EXPECT_EQ(node.get("title").toText(), "Console");
    EXPECT_TRUE(node.get("shown").toBool());
    EXPECT_EQ(node.get("stage").get("children").asArray()->size(), 1u);

    // Releasing the handle takes the window out of the application's list. The key stays in the
    // dump as an empty array.
    w.reset();
    EXPECT_TRUE(runner->dumpValue().get("windows").asArray()->empty());
}

TEST_F(NativeWindowTest, ScreenshotDrawsTheWindowsOwnStage) {
    auto w = NativeWindow::open({"Console", 200, 100, false});
    ASSERT_TRUE(w);
    button(*w, "A", 10, 10);
    const fs::path png = dir / "window.png";
    std::string error;
    ASSERT_TRUE(w->screenshot(png.string(), &error)) << error;
    SDL_Surface* raw = IMG_Load(png.c_str());
    ASSERT_TRUE(raw) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(s);
    auto at = [&](int x, int y) {
        // The pitch is in bytes and a pixel takes four, hence the division to step by rows. The
        // mask drops alpha, leaving plain RGB to compare.
        return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
    };
    EXPECT_EQ(s->w, 200);
    // The box covers x 10 to 90 and y 10 to 40, so (20, 20) lies inside it and (150, 80) well
    // outside.
    EXPECT_EQ(at(20, 20), 0x3DA745u);   // the button
    EXPECT_EQ(at(150, 80), 0xFFFFFFu);  // the window's background
    SDL_FreeSurface(s);
}

}  // namespace

namespace {

// With a display (the dummy video driver has windows too): a second SDL window.
struct WindowedNativeWindow : ::testing::Test {
    std::unique_ptr<Application> app;
    void SetUp() override {
        AppOptions o;
        o.windowWidth = 300;
        o.windowHeight = 200;
        o.storageDir = (fs::temp_directory_path() / ("qxnative-win-" + std::to_string(::getpid()))).string();
        try {
            app = std::make_unique<Application>(o);
        } catch (const std::exception& e) {
            // Skipping here keeps the test body from running, but TearDown still runs, with app
            // empty.
            GTEST_SKIP() << "no window here: " << e.what();
        }
    }
    void TearDown() override {
        app.reset();
        LocalStore::closeAll();
        FileStorage::reset();
    }
    // Queues a window event as the system would send it; nothing reacts until the next runFrame.
    // It returns void because ASSERT_EQ needs that, and a failed assertion leaves just this
    // helper, not the calling test.
    static void push(Uint32 windowId, Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Finds the main window by trying ids upwards from 1 and passing over the one already known.
    // SDL never gives a window the id 0, so 0 can mean that none was found.
    Uint32 mainWindowId(Uint32 other) const {
        for (Uint32 id = 1; id < 10000; ++id) {
            if (id != other && SDL_GetWindowFromID(id)) return id;
        }
        return 0;
    }
};

TEST_F(WindowedNativeWindow, ClosingItHidesItAndClosingTheMainWindowQuits) {
    auto w = NativeWindow::open({"Console", 200, 100, false});
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->offscreen());
    w->activate();
    push(w->windowId(), SDL_WINDOWEVENT_CLOSE);
    app->runFrame();
    EXPECT_FALSE(w->shown());
    EXPECT_FALSE(app->quitting()) << "the application goes on";

    int deactivations = 0;
    auto s = std::make_shared<Sprite>();
    s->addEventListener(events::kDeactivate, EventListener([&](Event&) { ++deactivations; }));
    // The application has to be active first, so that closing the main window has an active state
    // to leave.
    app->setActive(true);
    const Uint32 mainId = mainWindowId(w->windowId());
    ASSERT_NE(mainId, 0u);
    push(mainId, SDL_WINDOWEVENT_CLOSE);
    app->runFrame();
    EXPECT_TRUE(app->quitting());
    EXPECT_EQ(deactivations, 1) << "a close saves as going to the background does";
}

}  // namespace


namespace {

// One case: the main window's rectangle, the display's rectangle, the size of the new window and
// the corner expected for it.
struct Placement {
    const char* name;
    SDL_Rect main, display;
    int w, h;
    SDL_Point at;
};
// googletest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class NativeWindowPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(NativeWindowPlacement, GoesBesideTheMainWindowWhereTheDisplayHasRoom) {
    const Placement& p = GetParam();
    const SDL_Point at = NativeWindow::placeBeside(p.main, p.display, p.w, p.h);
    EXPECT_EQ(at.x, p.at.x);
    EXPECT_EQ(at.y, p.at.y);
}

// The choices go right, below, then the display's right edge. In the first case 100 + 600 = 700
// and 700 + 600 = 1300 fits in 1600. In the third, 1100 + 600 = 1700 does not, but 300 + 800 =
// 1100 fits in 1200. In the fourth both fail, so x is 1600 - 600 = 1000, overlapping the main
// window. In the last the window is taller than the display and keeps y at 0.
INSTANTIATE_TEST_SUITE_P(
    Displays, NativeWindowPlacement,
    ::testing::Values(
        Placement{"RightOfTheGame", {100, 50, 600, 800}, {0, 0, 1600, 1200}, 600, 800, {700, 50}},
        Placement{"RightOnASecondDisplay", {1920, 0, 600, 1024}, {1920, 0, 1280, 1024}, 600, 800, {2520, 0}},
        Placement{"BelowWhenTheRightIsFull", {500, 0, 600, 300}, {0, 0, 1600, 1200}, 600, 800, {500, 300}},
        Placement{"RightEdgeWhenNeitherFits", {500, 88, 600, 1024}, {0, 0, 1600, 1200}, 600, 800, {1000, 88}},
        Placement{"KeptOnATooSmallDisplay", {0, 0, 800, 600}, {0, 0, 1024, 700}, 600, 800, {424, 0}}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

}  // namespace
