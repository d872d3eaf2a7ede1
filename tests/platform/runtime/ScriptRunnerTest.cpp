/*
 * Runs small text scripts against a headless application and checks what they do to it: touches,
 * keys, text input, frames stepped, the JSON dump and the status they end with. Parsing is tested
 * alone first, without an application. The other tests share a fixture that places a recording
 * layer below the stage, so a touch can be checked as raw input there or as a click on a labelled
 * sprite above. Frame counts are compared exactly, because stepping frames is how a script lets
 * time pass. A test may restart the application midway to get a fresh count or another frame
 * limit.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Application.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/ScriptRunner.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

// Covers one line at a time: blanks and tabs separate words, quotes keep blanks together, and a #
// outside quotes ends the line.
TEST(ScriptParse, SplitsWordsQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"tap 10 20", {"tap", "10", "20"}},
        {"  frames\t5  # five more", {"frames", "5"}},
        {"wait-text \"Welcome, Ada!\" 30", {"wait-text", "Welcome, Ada!", "30"}},
        {"text \"say \\\"hi\\\" \\\\ bye\"", {"text", "say \"hi\" \\ bye"}},
        {"text \"# not a comment\"", {"text", "# not a comment"}},
        {"text \"\"", {"text", ""}},
        {"text \"a\\nb\"", {"text", "a\\nb"}},  // only \" and \\ are escapes
    };
    for (const Case& c : cases) {
        std::vector<ScriptRunner::Command> out;
        std::string error;
        ASSERT_TRUE(ScriptRunner::parse(c.line, out, &error)) << c.line << ": " << error;
        ASSERT_EQ(out.size(), 1u) << c.line;
        EXPECT_EQ(out[0].words, c.words) << c.line;
    }
}

TEST(ScriptParse, KeepsLineNumbersAndNamesTheBadLine) {
    std::vector<ScriptRunner::Command> out;
    std::string error;
    ASSERT_TRUE(ScriptRunner::parse("# header\n\nframes 1\r\n   \nquit\n", out, &error));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].line, 3);
    EXPECT_EQ(out[1].line, 5);
    EXPECT_FALSE(ScriptRunner::parse("frames 1\ntext \"open\n", out, &error));
    EXPECT_EQ(error, "line 2: unterminated quote");
    // A closing quote must end the word; a character directly after it is an error, not a
    // continuation.
    EXPECT_FALSE(ScriptRunner::parse("text \"a\"b", out, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

// A label: a sprite that shows a text.
class Label : public Sprite {
public:
    explicit Label(std::string t) : text(std::move(t)) {}
    bool shownText(std::string& out) const override {
        out = text;
        return true;
    }
    std::string text;
};

// A layer below the stage that records touches and shows one text.
class FakeEngine : public Layer {
public:
    void draw(platform::render::Renderer&) override {}
    // Keeps each touch in order of arrival, so a test can compare the whole sequence a command
    // sent.
    void pointer(const PointerInput& p) override { touches.push_back(p); }
    Value dumpTree() override {
        Value v = Value::object();
        v["type"] = "Stage";
        v["name"] = "engine";
        return v;
    }
    void collectVisibleTexts(std::vector<VisibleText>& out) override {
        // An empty string means the layer reports no text at all, which is the state at the start
        // of each test. Otherwise the text fills a box of 100 by 40 at the origin.
        if (!shown.empty()) out.push_back(VisibleText{shown, 0, 0, 100, 40, 0});
    }
    std::vector<PointerInput> touches;
    std::string shown;
};

// Holds one application, the runner that drives it and the fake layer. The application knows the
// layer by address and the runner is built on the application, so teardown has to go runner,
// layer, application. The process id in the folder name keeps test processes running side by side
// apart.
struct Runner : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("qxscript-" + std::to_string(::getpid()));
    std::unique_ptr<Application> app;
    std::unique_ptr<ScriptRunner> runner;
    FakeEngine engine;

    void SetUp() override { start(-1); }
    // Builds everything anew, and may be called again within a test. The old runner goes first,
    // then the layer is detached, then the old application ends before the next one is made. A
    // limit of -1 sets no bound on the frames here, while 3 stops the application after three. The
    // fake layer itself is kept, with its recorded touches and its text.
    void start(int64_t frames) {
        runner.reset();
        if (app) app->removeLayer(&engine);
        app.reset();
        fs::create_directories(dir);
        AppOptions o;
        o.headless = true;
        o.frames = frames;
        o.storageDir = (dir / "storage").string();
        app = std::make_unique<Application>(o);
        app->addLayer(&engine, 0);
        runner = std::make_unique<ScriptRunner>(*app);
    }
    void TearDown() override {
        runner.reset();
        // A test may have removed the layer already, so removing it a second time has to be
        // harmless. It cannot be left attached, because engine is declared after app and would be
        // destroyed before it.
        if (app) app->removeLayer(&engine);
        app.reset();
        // The stores are shared by the whole process. They are closed before the folder under them
        // is deleted, and the next test starts without them.
        LocalStore::closeAll();
        FileStorage::reset();
        fs::remove_all(dir);
    }
    // Adds a text with a filled box of 100 by 20 to the main stage. The box gives the sprite its
    // bounds and the area a tap can hit; later labels lie above earlier ones.
    std::shared_ptr<Label> label(const std::string& text, float x, float y) {
        auto l = std::make_shared<Label>(text);
        l->graphics().beginFill(0xFFFFFF);
        l->graphics().drawRect(0, 0, 100, 20);
        l->setX(x);
        l->setY(y);
        app->stage().addChild(l);
        return l;
    }
};

TEST_F(Runner, TapDragAndPinchSendPhasesAndStepFrames) {
    auto r = runner->runText("tap 5 6\ndrag 0 0 30 60 3\npinch 100 100 20 60 2\n");
    ASSERT_EQ(r.status, ScriptRunner::Status::Finished) << r.message;
    // A tap takes a frame for down and one for up. The drag takes down, three moves and up, so 5.
    // The pinch takes down, two moves and up, so 4, with both fingers sharing each frame.
    EXPECT_EQ(app->frameCount(), 2 + 5 + 4);
    using P = PointerInput::Phase;
    struct Want {
        int id;
        P phase;
        float x, y;
    };
    // The drag moves by 30 / 3 = 10 and 60 / 3 = 20 a step. The pinch is centred on (100, 100) and
    // its fingers go from 20 to 60 apart, so they sit 10, 20 and then 30 to either side: 90 and
    // 110, 80 and 120, 70 and 130.
    const Want want[] = {
        {0, P::Down, 5, 6},    {0, P::Up, 5, 6},                                           // tap
        {0, P::Down, 0, 0},    {0, P::Move, 10, 20}, {0, P::Move, 20, 40}, {0, P::Move, 30, 60},
        {0, P::Up, 30, 60},                                                                // drag
        {0, P::Down, 90, 100}, {1, P::Down, 110, 100}, {0, P::Move, 80, 100}, {1, P::Move, 120, 100},
        {0, P::Move, 70, 100}, {1, P::Move, 130, 100}, {0, P::Up, 70, 100},  {1, P::Up, 130, 100},  // pinch
    };
    // Stops the test on a wrong count, since the loop below indexes touches by the size of want.
    ASSERT_EQ(engine.touches.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(engine.touches[i].id, want[i].id);
        EXPECT_EQ(engine.touches[i].phase, want[i].phase);
        EXPECT_FLOAT_EQ(engine.touches[i].x, want[i].x);
        EXPECT_FLOAT_EQ(engine.touches[i].y, want[i].y);
    }
}

TEST_F(Runner, TapTextTapsTheTopmostMatchingTextOnTheStage) {
    // The two boxes do not overlap, so the click counters tell which text was chosen and not just
    // which sprite lay on top at one point.
    auto under = label("Play", 0, 100);
    auto over = label(" Play ", 50, 300);  // added later: on top; blanks ignored
    int underClicks = 0, overClicks = 0;
    under->addEventListener(MouseEvent::kClick, EventListener([&](Event&) { ++underClicks; }));
    over->addEventListener(MouseEvent::kClick, EventListener([&](Event&) { ++overClicks; }));
    engine.shown = "Play";  // below the stage: not the topmost
    auto r = runner->runText("tap-text Play\n");
    ASSERT_EQ(r.status, ScriptRunner::Status::Finished) << r.message;
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
    // Hidden sprites drop out of the search, so the same text now leads to the lower label.
    over->setVisible(false);
    ASSERT_TRUE(runner->tapText("Play"));
    EXPECT_EQ(underClicks, 1);
    // A fully transparent sprite counts as not visible, just like a hidden one.
    under->setAlpha(0);
    auto t = runner->findText("Play");
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->w, 100) << "only the engine's text is left";
}

TEST_F(Runner, WaitTextStepsUntilShownOrFailsNamingTheLine) {
    // This sprite is never added to the stage and still gets the frame event. The local pointer
    // keeps it, and so its listener, alive during the run.
    auto s = std::make_shared<Sprite>();
    s->addEventListener(events::kEnterFrame, EventListener([&](Event&) {
        // The event comes before the frame is counted: it sees 9 during the tenth frame, and the
        // wait ends with the count at 10.
        if (app->frameCount() == 9) engine.shown = "Ready";
    }));
    auto r = runner->runText("frames 1\nwait-text Ready 20\n");
    ASSERT_EQ(r.status, ScriptRunner::Status::Finished) << r.message;
    EXPECT_EQ(app->frameCount(), 10) << "stops at the first frame that shows it";
    r = runner->runText("\n\nwait-text \"Not here\" 4\nframes 100\n", "flow.txt");
    EXPECT_EQ(r.status, ScriptRunner::Status::Failed);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.message, "flow.txt:3: wait-text: \"Not here\" not shown after 4 frames");
    EXPECT_EQ(app->frameCount(), 14) << "nothing after the failed line runs";
}

// Each case is a script of its own, so each message starts with "s:1: ". Arguments are checked
// before anything is sent or stepped, which is why the frame count is still 0 at the end.
TEST_F(Runner, BadCommandsFailWithAClearMessage) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"jump 1", "jump: unknown command \"jump\""},
        {"tap 1", "tap: expects tap X Y"},
        {"tap one 2", "tap: not a number: \"one\""},
        {"frames -1", "frames: not a whole number of at least 0: \"-1\""},
        {"drag 0 0 1 1 0", "drag: not a whole number of at least 1: \"0\""},
        {"key F1", "key: unknown key \"F1\" (Escape, Back, Space, Enter, Backspace, a letter or digit)"},
        {"tap-text Nothing", "tap-text: no visible text \"Nothing\""},
        {"quit now", "quit: expects no arguments"},
    };
    for (const Case& c : cases) {
        auto r = runner->runText(c.line, "s");
        EXPECT_EQ(r.status, ScriptRunner::Status::Failed) << c.line;
        EXPECT_EQ(r.message, std::string("s:1: ") + c.message);
    }
    EXPECT_EQ(app->frameCount(), 0);
}

// Collects all events in one log, so their order across keys, text and life cycle is checked along
// with their values.
TEST_F(Runner, KeysTextAndLifeCycle) {
    std::vector<std::string> log;
    app->stage().addEventListener(KeyboardEvent::kKeyDown, EventListener([&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        log.push_back("down " + std::to_string(k.keyCode) + "/" + std::to_string(k.charCode));
    }));
    app->stage().addEventListener(KeyboardEvent::kKeyUp, EventListener([&](Event& e) {
        log.push_back("up " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode));
    }));
    app->onTextInput([&](const std::string& t) { log.push_back("text " + t); });
    auto s = std::make_shared<Sprite>();
    s->addEventListener(events::kDeactivate, EventListener([&](Event&) { log.push_back("deactivate"); }));
    s->addEventListener(events::kActivate, EventListener([&](Event&) { log.push_back("activate"); }));
    // The letter a has the key code of the capital, 65, and the character code of the small
    // letter, 97. Key names ignore case, as "escape" shows, and a text command arrives in one
    // piece, blank included.
    auto r = runner->runText("key a\nkey 7\nkey Enter\nkey escape\ntext \"Ada L\"\ndeactivate\nactivate\n");
    ASSERT_EQ(r.status, ScriptRunner::Status::Finished) << r.message;
    EXPECT_EQ(log, (std::vector<std::string>{"down 65/97", "up 65", "down 55/55", "up 55", "down 13/13", "up 13",
                                             "down 27/27", "up 27", "text Ada L", "deactivate", "activate"}));
}

// Three ways to end early, each with a status other than Failed, so a caller can tell a stop from
// an error.
TEST_F(Runner, QuitAndTheFrameLimitStopTheScriptWithoutFailing) {
    auto r = runner->runText("frames 2\nquit\nframes 5\n");
    EXPECT_EQ(r.status, ScriptRunner::Status::Quit);
    EXPECT_EQ(app->frameCount(), 2);
    start(3);
    // Two frames leave one of the three allowed, and a tap needs two. The limit is met in the
    // middle of the tap, so the endless wait is never reached.
    r = runner->runText("frames 2\ntap 1 1\nwait-text never\n");
    EXPECT_EQ(r.status, ScriptRunner::Status::FrameLimit) << r.message;
    EXPECT_EQ(app->frameCount(), 3);
    start(-1);
    // Nothing listens for the key here, so its default action quits at once, before a frame is
    // counted.
    r = runner->runText("key Back\nframes 3\n");
    EXPECT_EQ(r.status, ScriptRunner::Status::Quit) << "the back key's default action";
    EXPECT_EQ(app->frameCount(), 0);
}

TEST_F(Runner, DumpWritesFrameWindowEngineAndStage) {
    auto l = label("Hello", 10, 20);
    l->setName("greeting");
    // Steps the frames directly, without a script. The dump command adds none, so the file has to
    // say 4.
    ASSERT_TRUE(runner->frames(4));
    const std::string file = (dir / "dump.json").string();
    // The quotes keep the path one word even if the temporary folder has blanks in its name.
    auto r = runner->runText("dump \"" + file + "\"\n");
    ASSERT_EQ(r.status, ScriptRunner::Status::Finished) << r.message;
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Value d = Value::parseJson(text);
    EXPECT_EQ(d.get("frame").toInt(), 4);
    // The fixture sets no window size, so 600 by 1024 is the default of the application options.
    EXPECT_EQ(d.get("window").at(0).toInt(), 600);
    EXPECT_EQ(d.get("window").at(1).toInt(), 1024);
    EXPECT_EQ(d.get("engine").get("name").toText(), "engine");
    const Value& stage = d.get("stage");
    EXPECT_EQ(stage.get("type").toText(), "Stage");
    ASSERT_EQ(stage.get("children").size(), 1u);
    const Value& node = stage.get("children").at(0);
    EXPECT_EQ(node.get("name").toText(), "greeting");
    EXPECT_EQ(node.get("text").toText(), "Hello");
    EXPECT_TRUE(node.get("visible").toBool());
    EXPECT_TRUE(node.get("touchable").toBool());
    EXPECT_DOUBLE_EQ(node.get("alpha").toNumber(), 1.0);
    // Bounds are x, y, width and height: the label's position followed by the size of its box.
    const Value& b = node.get("bounds");
    EXPECT_DOUBLE_EQ(b.at(0).toNumber(), 10);
    EXPECT_DOUBLE_EQ(b.at(1).toNumber(), 20);
    EXPECT_DOUBLE_EQ(b.at(2).toNumber(), 100);
    EXPECT_DOUBLE_EQ(b.at(3).toNumber(), 20);
    // The parent folders do not exist and dump does not create them, so writing fails and the
    // script with it.
    r = runner->runText("dump " + (dir / "no" / "such" / "d.json").string() + "\n");
    EXPECT_EQ(r.status, ScriptRunner::Status::Failed);
    EXPECT_NE(r.message.find("cannot write"), std::string::npos) << r.message;
}

TEST_F(Runner, WithoutAnEngineLayerTheDumpSaysNull) {
    app->removeLayer(&engine);
    EXPECT_TRUE(runner->dumpValue().get("engine").isNull());
    // The key has to be present as well, so a reader of the dump finds an explicit null and not a
    // missing entry.
    EXPECT_TRUE(runner->dumpValue().has("engine"));
}

TEST_F(Runner, AScriptFileThatCannotBeReadIsRefusedByName) {
    // Missing, a folder, and a file that opens but fails to read.
    for (const std::string& path : {(dir / "nope.txt").string(), dir.string(), std::string("/proc/self/mem")}) {
        auto r = runner->runFile(path);
        EXPECT_EQ(r.status, ScriptRunner::Status::Unreadable) << path;
        // Searching backwards from position 0 matches at the start alone, so this is a prefix
        // test. What follows the colon is left open, as the reason differs between the three
        // paths.
        EXPECT_EQ(r.message.rfind("cannot read script " + path + ": ", 0), 0u) << r.message;
    }
}

TEST_F(Runner, AnEmptyScriptFileRunsNothingAndFinishes) {
    // Opening the stream creates the file, and the temporary closes it at the end of the
    // statement, before runFile opens it.
    std::ofstream(dir / "empty.txt").flush();
    EXPECT_EQ(runner->runFile((dir / "empty.txt").string()).status, ScriptRunner::Status::Finished);
}

}  // namespace
