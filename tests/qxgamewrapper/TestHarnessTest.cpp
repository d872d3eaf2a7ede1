/*
 * Tests a console window that keeps a log, shows it, and offers buttons that run commands, along
 * with the button and row layout classes it is built from. The first test runs with no
 * application, so just the log text is checked. The fixture tests add a headless application and a
 * script runner that taps and finds text, while the commands write their labels to a shared list.
 * The last test needs a real X display, because it compares actual window positions.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/runtime/Application.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/NativeWindow.h"
#include "platform/runtime/ScriptRunner.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/TestHarness.h"
#include "support/HeadlessApp.h"
#include "support/XvfbDisplay.h"
#include "ui/ButtonLayout.h"
#include "ui/SimpleButton.h"
#include "wintermoss/core/InlineCommand.h"

using namespace platform::runtime;
using qxgamewrapper::TestHarness;
using wintermoss::core::ICommand;
using wintermoss::core::InlineCommand;

namespace {

// The label is copied into the callback but the list is held by reference, so the list has to
// outlive every command made here.
std::shared_ptr<ICommand> command(const std::string& label, std::vector<std::string>& ran) {
    return std::make_shared<InlineCommand>(label, [&ran, label](const std::vector<Value>&) { ran.push_back(label); });
}

// Every visible text of a display tree, depth first.
void textsOf(const DisplayObject& o, std::vector<std::string>& out) {
    std::string t;
    if (o.visible() && o.shownText(t)) out.push_back(t);
    if (auto* c = o.asContainer()) {
        for (const auto& child : c->children()) textsOf(*child, out);
    }
}

TEST(TestHarnessAlone, WithoutNativeWindowsTheLogIsKeptAndNothingShows) {
    TestHarness harness;
    // A plain TEST has no application, so no window can be made, yet createConsole still writes
    // the opening line and log keeps adding to the text. The second argument of log is a level: 2
    // marks an error line, while 0 and the default do not.
    harness.createConsole({});
    EXPECT_EQ(harness.window(), nullptr);
    harness.log("loaded game");
    harness.log("Error loading game", 2);
    harness.log("retrying", 0);
    EXPECT_EQ(harness.text(), "[Sandbox Start]\nloaded game\nError loading game\nretrying");
    // The search gives the index of the line break itself. Here it is 27: 15 characters of
    // "[Sandbox Start]", a break, then 11 of "loaded game". Index 26 is therefore the last letter
    // of the normal line, and 27 already counts as error. In the same way the break before
    // "retrying" belongs to that normal line.
    const size_t error = harness.text().find("\nError");
    EXPECT_FALSE(harness.errorAt(error - 1));
    EXPECT_TRUE(harness.errorAt(error)) << "the line break belongs to the error line";
    EXPECT_TRUE(harness.errorAt(harness.text().find("loading")));
    EXPECT_FALSE(harness.errorAt(harness.text().find("\nretrying")));
}

struct TestHarnessTest : HeadlessApp {
    // Labels in the order their commands ran. GoogleTest builds a new fixture for each test, so
    // the list starts empty.
    std::vector<std::string> ran;
};

TEST_F(TestHarnessTest, ConsoleWindowShowsTheLogAndRunsItsCommands) {
    TestHarness harness;
    harness.createConsole({command("Show Ad", ran), command("Quit Game", ran)});
    ASSERT_NE(harness.window(), nullptr);
    EXPECT_TRUE(harness.window()->shown());
    EXPECT_EQ(harness.window()->title(), "Test Console");
    EXPECT_EQ(harness.window()->width(), 600);
    EXPECT_EQ(harness.window()->height(), 800);

    // The buttons are tapped in the reverse of the order they were created, so the recorded list
    // shows that each one runs its own command and not simply the next in line.
    auto r = runner->runText("tap-text \"Quit Game\"\ntap-text \"Show Ad\"\n");
    ASSERT_EQ(r.status, ScriptRunner::Status::Finished) << r.message;
    EXPECT_EQ(ran, (std::vector<std::string>{"Quit Game", "Show Ad"}));

    harness.log("module loaded");
    EXPECT_TRUE(runner->findWindowText("module loaded"));
    EXPECT_TRUE(runner->findWindowText("[Sandbox Start]"));
    EXPECT_TRUE(runner->findWindowText("Ready"));

    // The bar with its buttons, then the console text, at (10, 10) with the bar below at 580.
    Stage& stage = harness.window()->stage();
    ASSERT_EQ(stage.numChildren(), 2);
    EXPECT_EQ(stage.getChildAt(1), harness.consoleView());
    EXPECT_FLOAT_EQ(stage.getChildAt(0)->y(), 580);
    EXPECT_FLOAT_EQ(harness.consoleView()->x(), 10);
}

TEST_F(TestHarnessTest, ErrorLinesAreRedAndTheNextLineIsNormal) {
    TestHarness harness;
    harness.createConsole({});
    harness.log("Error loading game", 2);
    harness.log("next", 0);
    std::shared_ptr<TextField> error, next;
    // The lines sit one level down, inside a child of the console view that is itself a container.
    // Children that are not containers are passed over, and a line is recognised by its whole
    // text.
    for (const auto& c : harness.consoleView()->children()) {
        if (auto* lines = c->asContainer()) {
            for (const auto& l : lines->children()) {
                auto t = std::dynamic_pointer_cast<TextField>(l);
                if (t && t->text() == "Error loading game") error = t;
                if (t && t->text() == "next") next = t;
            }
        }
    }
    // Stops the test here if either line was not found, since the checks below dereference both
    // pointers.
    ASSERT_TRUE(error && next);
    EXPECT_EQ(error->defaultTextFormat().color, 0xFF0000u);
    EXPECT_TRUE(error->defaultTextFormat().bold);
    EXPECT_EQ(next->defaultTextFormat().color, 0x000000u);
    EXPECT_FLOAT_EQ(next->defaultTextFormat().size, 10);
}

TEST_F(TestHarnessTest, EmptyListShowsTheStatusAndNoButtons) {
    TestHarness harness;
    harness.createConsole({});
    ASSERT_NE(harness.window(), nullptr);
    EXPECT_TRUE(harness.buttons().empty());
    std::vector<std::string> texts;
    textsOf(harness.window()->stage(), texts);
    // The walk goes depth first in child order, so "Ready" from the bar, child 0, comes before the
    // console text, child 1.
    EXPECT_EQ(texts, (std::vector<std::string>{"Ready", "[Sandbox Start]"}));
}

TEST_F(TestHarnessTest, NewestLinesStayInView) {
    TestHarness harness;
    harness.createConsole({});
    for (int i = 0; i < 200; ++i) harness.log("line " + std::to_string(i));
    EXPECT_TRUE(runner->findWindowText("line 199"));
    EXPECT_FALSE(runner->findWindowText("line 0"));
    EXPECT_NE(harness.text().find("\nline 0\n"), std::string::npos) << "the text itself keeps every line";
    SDL_FRect b = harness.consoleView()->getBounds(harness.consoleView().get());
    EXPECT_LE(b.h, 572.f);
}

TEST_F(TestHarnessTest, ButtonsLineUpWithTheSpacingBeforeEach) {
    std::vector<std::shared_ptr<ui::SimpleButton>> buttons;
    ui::ButtonLayout layout(SDL_FRect{0, 20, 1024, 100}, 4);
    for (const char* label : {"A", "Longer label", "C"}) {
        buttons.push_back(std::make_shared<ui::SimpleButton>(command(label, ran)));
        // addButton returns the number of buttons so far, so the loop expects 1, 2 and 3.
        EXPECT_EQ(layout.addButton(buttons.back()), int(buttons.size()));
    }
    auto parent = std::make_shared<Sprite>();
    layout.attach(parent);
    layout.layout();
    ASSERT_EQ(parent->numChildren(), 3);
    // Follows the expected left edges: the first button is at 4, the second at 4 + width of the
    // first + 4, and so on. The same spacing applies downwards, so a row whose area starts at y 20
    // puts its buttons at 24.
    float x = 0;
    for (const auto& b : buttons) {
        x += 4;
        EXPECT_FLOAT_EQ(b->x(), x);
        EXPECT_FLOAT_EQ(b->y(), 24);
        x += b->width();
    }
    EXPECT_GT(buttons[1]->width(), buttons[0]->width()) << "a button is as wide as its label";
}

TEST_F(TestHarnessTest, ButtonIsSizedFromItsLabelAndDisposeStopsClicks) {
    auto button = std::make_shared<ui::SimpleButton>(command("Show Ad", ran));
    const float w = button->labelWidth(), h = button->labelHeight();
    ASSERT_GT(w, 0);
    SDL_FRect b = button->getBounds(button.get());
    // The background is 1.2 times the label in each direction. A label 50 wide would give 60, and
    // 62 with the outline.
    EXPECT_NEAR(b.w, 1.2f * w + 2, 0.5f);  // the 2 px outline adds 1 px each side
    EXPECT_NEAR(b.h, 1.2f * h + 2, 0.5f);
    app->stage().addChild(button);
    // The button is added to the stage without being moved, so bounds measured in its own
    // coordinates also serve as pointer positions.
    runner->move(b.x + 4, b.y + b.h / 2);
    EXPECT_TRUE(app->stage().handCursor()) << "over the button the pointer is a hand";
    runner->move(b.x + b.w + 20, b.y + b.h + 20);
    EXPECT_FALSE(app->stage().handCursor());
    ASSERT_TRUE(runner->tapText("Show Ad"));
    button->dispose();
    // The tap still finds the label, because dispose leaves the button on the stage. The list
    // keeps its single entry, which shows that the command no longer runs.
    ASSERT_TRUE(runner->tapText("Show Ad"));
    EXPECT_EQ(ran, std::vector<std::string>{"Show Ad"});
}

}  // namespace

// In a window, the console opens where its placement rule puts it beside
// the game window, not where the system would.
TEST(TestHarnessOnX11, TheConsoleOpensBesideTheGameWindowNotOverIt) {
    // The display has to be up before the application opens its window. Where it cannot start, the
    // test is skipped and not failed.
    XvfbDisplay x11;
    if (!x11.up()) GTEST_SKIP() << x11.error();
    platform::runtime::AppOptions o;
    o.windowWidth = 300;
    o.windowHeight = 200;
    // The process id keeps test processes running at the same time from sharing a storage
    // directory.
    o.storageDir = (std::filesystem::temp_directory_path() / ("qxconsole-x11-" + std::to_string(::getpid()))).string();
    auto app = std::make_unique<platform::runtime::Application>(o);
    {
        // The inner block ends the harness, and its window with it, before the application is
        // destroyed below.
        qxgamewrapper::TestHarness harness;
        harness.createConsole({});
        ASSERT_TRUE(harness.window());
        ASSERT_FALSE(harness.window()->offscreen());
        app->runFrame();
        SDL_Rect game{}, usable{};
        SDL_GetWindowPosition(app->sdlWindow(), &game.x, &game.y);
        SDL_GetWindowSize(app->sdlWindow(), &game.w, &game.h);
        // SDL returns 0 on success. The bounds are those of the display holding the game window,
        // the same area the placement rule is given.
        ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(app->sdlWindow()), &usable), 0);
        int cx = 0, cy = 0;
        SDL_GetWindowPosition(SDL_GetWindowFromID(harness.window()->windowId()), &cx, &cy);
        // The expected position comes from the placement function itself, so these two checks show
        // that the window obeys it. The right edge check below tests the result independently.
        const SDL_Point want = platform::runtime::NativeWindow::placeBeside(game, usable, harness.window()->width(),
                                                                             harness.window()->height());
        EXPECT_EQ(cx, want.x);
        EXPECT_EQ(cy, want.y);
        // This display is too narrow for the console beside the game: it keeps to the right edge.
        EXPECT_EQ(cx + harness.window()->width(), usable.x + usable.w);
    }
    app.reset();
    platform::runtime::LocalStore::closeAll();
    platform::runtime::FileStorage::reset();
}

