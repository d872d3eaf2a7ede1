// The launcher module (game.so) loaded headless and connected through its own
// game API by a recording host: the selector, its taps and the relays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/DynamicSprite.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/Stage.h"
#include "qxgameapi/TestHost.h"

using platform::runtime::DisplayObject;
using platform::runtime::DisplayObjectContainer;
using platform::runtime::Loader;
using platform::runtime::Value;
using qxgameapi::testing::TestHost;

namespace {

// Drives the launcher module on a TestDriver's stage while a TestHost records the commands and
// service calls it receives. start() loads game.so through a Loader and builds the host from the
// API class found in that module; connect() then hands over the button switches, after which the
// selector can be looked up. From there the tests tap selector children, run frames or call the
// launcher's relays, and read the outcome from the display tree or from the host's records. Tests
// that need a fresh launcher or another folder call TearDown themselves and start again.
constexpr const char* kApiClass = "com.tallowick.qxgameapi.QXGameAPI";

// Loads a launcher but leaves connect() to the test body, so that a test can add services or
// choose the switches before the hand-over.
class LauncherTest : public testing::Test {
protected:
    void SetUp() override { start(QX_APP_DIR); }
    // Loads game.so from `appDir` onto the stage, as the host's loader does.
    void start(const std::string& appDir, int width = 600, int height = 1024) {
        TestDriver::Options o;
        o.appDir = appDir;
        o.width = width;
        o.height = height;
        driver_ = std::make_unique<TestDriver>(o);
        loader_ = std::make_shared<Loader>();
        driver_->stage().addChild(loader_);
        platform::runtime::LoaderContext context;
        context.allowCodeImport = true;
        loader_->load(platform::runtime::URLRequest("game.so"), context);
        // The content may appear some frames after load(), so up to ten frames are run, stopping
        // as soon as it is there.
        for (int i = 0; i < 10 && !loader_->content(); ++i) driver_->frames(1);
        ASSERT_NE(loader_->content(), nullptr) << "game.so did not load from " << appDir;
        // The class is looked up in the loaded module's own definitions, so the host talks to the
        // very API the launcher uses.
        host_ = std::make_unique<TestHost>(loader_->contentLoaderInfo().getDefinition(kApiClass));
        ASSERT_NE(host_->api, nullptr);
    }
    // Takes things down against the order of start(): the host lets go while the module is still
    // loaded, the loader leaves the stage while the driver still owns one, and the driver goes
    // last. The null checks and resets make a second call do nothing, which matters because
    // several tests call this and gtest calls it again afterwards.
    void TearDown() override {
        if (host_) host_->dispose();
        host_.reset();
        if (loader_) {
            driver_->stage().removeChild(loader_);
            loader_->unloadAndStop();
        }
        loader_.reset();
        driver_.reset();
    }

    // The host's hand-over with the two button switches it chose.
    void connect(bool moreGames = true, bool quit = true) { host_->handOver("desktop", {quit, moreGames, true}); }

    // Null when nothing is loaded or the content is no container.
    std::shared_ptr<DisplayObjectContainer> document() const {
        return std::dynamic_pointer_cast<DisplayObjectContainer>(loader_->content());
    }
    // Null once the launcher has dropped the selector, so the tests use this to tell whether it is
    // showing.
    std::shared_ptr<DisplayObjectContainer> selector() const {
        auto doc = document();
        return doc ? std::dynamic_pointer_cast<DisplayObjectContainer>(doc->getChildByName("selector")) : nullptr;
    }
    // The launcher's document as an object whose methods are called by name, the way the relay
    // tests reach them.
    std::shared_ptr<platform::runtime::Dynamic> launcher() const {
        return platform::runtime::DynamicSprite::of(loader_->content());
    }
    // Gives a command as its name and first argument, leaving further arguments out: ShowAd with
    // 10 and 20 reads "qxShowAd 10".
    std::vector<std::string> commandNames() const {
        std::vector<std::string> names;
        for (const auto& c : host_->commands) names.push_back(c.name + (c.args.empty() ? "" : " " + c.args[0].toText()));
        return names;
    }
    // Window point of a selector child's centre.
    bool tapChild(int index) {
        auto child = selector()->getChildAt(index);
        // Bounds taken against no parent are in window coordinates, so the tap hits the centre
        // whatever the selector's scale. The selector must be showing and hold the index.
        const SDL_FRect b = child->getBounds(nullptr);
        return driver_->tap(b.x + b.w / 2, b.y + b.h / 2);
    }

    // Declared first so that it is destroyed last, the same order TearDown keeps.
    std::unique_ptr<TestDriver> driver_;
    std::shared_ptr<Loader> loader_;
    std::unique_ptr<TestHost> host_;
};

TEST_F(LauncherTest, StartsWithTheTwoLogLinesThenGameReady) {
    connect();
    const std::vector<std::string> expected{"qxLog api ready", "qxLog init selector", "qxGameReady"};
    auto names = commandNames();
    ASSERT_GE(names.size(), 3u);
    // Later commands are not this test's concern; only the first three and their order are
    // compared.
    names.resize(3);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(host_->commands[2].tag, "air.com.tallowick.tovrelscombopack");
}

// Child 0 is the background, 1 to 3 are the pictures, and the allowed buttons follow with quit
// last. The count is therefore 4 plus one for each switch that is on.
TEST_F(LauncherTest, SelectorHoldsBackgroundThreePicturesAndTheAllowedButtons) {
    struct Case {
        bool moreGames, quit;
        int children;
    };
    for (Case c : {Case{true, true, 6}, Case{false, true, 5}, Case{true, false, 5}, Case{false, false, 4}}) {
        SCOPED_TRACE(testing::Message() << "moreGames " << c.moreGames << " quit " << c.quit);
        // The launcher from the previous round is already connected, so each case gets a new one.
        TearDown();
        SetUp();
        connect(c.moreGames, c.quit);
        auto canvas = selector();
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(canvas->numChildren(), c.children);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FLOAT_EQ(canvas->getChildAt(i)->width(), 571);
            EXPECT_FLOAT_EQ(canvas->getChildAt(i)->height(), 304);
            EXPECT_FLOAT_EQ(canvas->getChildAt(i)->x(), 16);
        }
        if (c.quit) {
            // Quit is child 5 beside the more-games button and child 4 without it, yet its place
            // on the canvas stays the same.
            auto quit = canvas->getChildAt(c.children - 1);
            EXPECT_FLOAT_EQ(quit->x(), 405);
            EXPECT_FLOAT_EQ(quit->y(), 964);
        }
        if (c.moreGames) {
            EXPECT_FLOAT_EQ(canvas->getChildAt(4)->x(), 45);
        }
    }
}

TEST_F(LauncherTest, TitlePicturesFadeInOneAfterAnother) {
    connect();
    auto canvas = selector();
    ASSERT_NE(canvas, nullptr);
    auto orrick = canvas->getChildAt(1), caldrin = canvas->getChildAt(2), selvane = canvas->getChildAt(3);
    // Read before any frame is run after the hand-over, so these are the starting values of the
    // fade: transparent, and at y 0 rather than the final 14.
    EXPECT_FLOAT_EQ(orrick->alpha(), 0);
    EXPECT_FLOAT_EQ(orrick->y(), 0);
    driver_->frames(30);  // 0.5 s: Orrick half way, Caldrin not yet begun
    // The bounds are loose on purpose of the check: they need the fade to be under way, not at an
    // exact step.
    EXPECT_GT(orrick->alpha(), 0.3f);
    EXPECT_LT(orrick->alpha(), 1.f);
    EXPECT_FLOAT_EQ(caldrin->alpha(), 0);
    driver_->frames(60);  // 1.5 s: all three done
    for (auto& p : {orrick, caldrin, selvane}) EXPECT_FLOAT_EQ(p->alpha(), 1);
    EXPECT_FLOAT_EQ(orrick->y(), 14);
    EXPECT_FLOAT_EQ(caldrin->y(), 326);
    EXPECT_FLOAT_EQ(selvane->y(), 639);
}

// Each picture shows its file's pixels, every one of them, at its place's size.
TEST_F(LauncherTest, PicturesShowTheirFilesPixels) {
    connect();
    auto canvas = selector();
    ASSERT_NE(canvas, nullptr);
    // The file names below line up with children 1 to 5, which holds only with both buttons
    // allowed.
    ASSERT_EQ(canvas->numChildren(), 6);
    const char* files[] = {"orrick", "caldrin", "selvane", "moregames", "quit"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(files[i]);
        auto bitmap = std::dynamic_pointer_cast<platform::runtime::Bitmap>(canvas->getChildAt(i + 1));
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(bitmap->picture(), nullptr);
        std::ifstream in(std::string(QX_APP_DIR) + "/launcher/" + files[i] + ".png", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        platform::codec::Picture file;
        // The expected pixels are decoded here from the file itself, apart from the picture the
        // launcher loaded.
        ASSERT_TRUE(platform::codec::decodeWithoutPngFastPath(bytes.data(), bytes.size(), file));
        // The picture keeps the file's own dimensions; the 571 by 304 seen on the canvas comes
        // from scaling the bitmap.
        EXPECT_EQ(bitmap->picture()->width, file.width);
        EXPECT_EQ(bitmap->picture()->height, file.height);
        EXPECT_TRUE(bitmap->picture()->pixels == file.pixels);
    }
}

// The two axes scale independently from a 600 by 1024 layout: a stage of 800 by 600 gives about
// 1.33 across and 0.59 down.
TEST_F(LauncherTest, CanvasStretchesToTheStage) {
    connect();
    const auto& stage = driver_->stage();
    EXPECT_FLOAT_EQ(selector()->scaleX(), float(stage.stageWidth()) / 600.f);
    EXPECT_FLOAT_EQ(selector()->scaleY(), float(stage.stageHeight()) / 1024.f);
}

TEST_F(LauncherTest, ButtonsAskForMoreGamesAndQuit) {
    connect();
    driver_->frames(90);
    // Drops the start-up commands so that what is found below comes from the taps.
    host_->commands.clear();
    ASSERT_TRUE(tapChild(4));
    ASSERT_TRUE(tapChild(5));
    const auto names = commandNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "qxRequestShowMoreGames"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "qxRequestQuitGame"), names.end());
    EXPECT_NE(selector(), nullptr) << "the selector stays after the buttons";
}

TEST_F(LauncherTest, TapOutsideEveryPictureNamesTheChildCount) {
    connect();
    host_->commands.clear();
    ASSERT_TRUE(driver_->tap(5, 960));  // left of the more-games button, below the pictures
    ASSERT_FALSE(host_->commands.empty());
    // Six is the background, three pictures and two buttons. The pictures start at x 16, so a tap
    // at x 5 misses them even before their fade has run.
    EXPECT_EQ(commandNames().front(), "qxLog Click container 6");
    EXPECT_NE(selector(), nullptr);
}

// Every title picture loads its module and hands it the host's switches; a
// tap while the picture is still transparent counts.
TEST_F(LauncherTest, EachPictureLoadsItsTitleIntoTheLauncher) {
    const std::vector<std::pair<int, std::string>> table{{1, "gameorrick.so"}, {2, "gamecaldrin.so"}, {3, "gameselvane.so"}};
    for (const auto& [index, module] : table) {
        SCOPED_TRACE(module);
        TearDown();
        SetUp();
        // A new round has a new host, so the service is added again, and before the hand-over.
        host_->addService("reportGameState");
        connect();
        ASSERT_TRUE(tapChild(index));
        EXPECT_EQ(selector(), nullptr) << "the selector is dropped";
        auto doc = document();
        auto titleLoader = std::dynamic_pointer_cast<Loader>(doc->getChildAt(0));
        ASSERT_NE(titleLoader, nullptr);
        EXPECT_EQ(titleLoader->contentLoaderInfo().url(), module);
        // The loader is in place right after the tap; the title's document follows some frames
        // later as the second child.
        for (int i = 0; i < 20 && doc->numChildren() < 2; ++i) driver_->frames(1);
        ASSERT_EQ(doc->numChildren(), 2) << "the title's document sits above its loader";
        // The title starts and reaches its main menu through the launcher's relays.
        bool mainMenu = false;
        // Up to 900 frames, 15 seconds at 60 a second, ending early once the state is reported.
        for (int i = 0; i < 900 && !mainMenu; ++i) {
            driver_->frames(1);
            for (const auto& call : host_->serviceCalls)
                mainMenu = mainMenu || (call.name == "reportGameState" && !call.args.empty() && call.args[0].toText() == "main_menu");
        }
        EXPECT_TRUE(mainMenu) << "the title's main-menu state reached the host";
        const auto names = commandNames();
        EXPECT_NE(std::find(names.begin(), names.end(), "qxLog load completed"), names.end());
        // Tells the title it is quitting while it is still loaded, ahead of the TearDown that
        // unloads it.
        host_->notify("qxwGameQuitting");
    }
}

// Covers two routes: the first calls must arrive as host commands, the later ones as calls to the
// services added here. Both lists are compared whole, so an extra, missing or reordered relay
// fails.
TEST_F(LauncherTest, RelaysReachTheHostAsTheirCommandsAndServices) {
    host_->addService("reportGameState");
    host_->addService("submitScore");
    host_->addService("isPackageInstalled", Value(true));
    host_->addService("grantAchievement");
    host_->addService("displayScoreboard");
    host_->addService("showAdvertisement");
    connect();
    host_->commands.clear();
    auto main = launcher();
    main->call("ShowAd", {Value(10), Value(20)});
    main->call("ShowAd", {Value(10), Value(20)});
    main->call("RemoveAd", {});
    main->call("RemoveAd", {});  // nothing: no advert box shows
    main->call("ShowMoreGames", {});
    main->call("ShowMoreGames", {});  // nothing until dismissed
    // The dismissal re-arms the request, so three ShowMoreGames calls give two commands.
    host_->notify("qxwMoreGamesDismissed");
    main->call("ShowMoreGames", {});
    main->call("RequestQuit", {});
    main->call("log", {Value("hello")});
    main->call("OpenAppPurchasePage", {Value("air.x")});
    EXPECT_EQ(commandNames(), (std::vector<std::string>{"qxShowAd 10", "qxShowAd 10", "qxRemoveAd",
                                                        "qxRequestShowMoreGames", "qxRequestShowMoreGames",
                                                        "qxRequestQuitGame", "qxLog hello", "openAppPurchasePage air.x"}));
    main->call("ReportGameState", {Value("level_end")});
    main->call("SubmitScore", {Value("board"), Value(42), Value("n")});
    EXPECT_TRUE(main->call("IsPackageInstalled", {Value("air.y")}).toBool());
    main->call("GrantAchievement", {Value("a1")});
    main->call("DisplayScoreboard", {Value("board")});
    main->call("Show3rdPartyAd", {Value("menu")});
    // Answered from the platform name given at the hand-over; it adds no entry to the service
    // calls, which is why six are expected below.
    EXPECT_EQ(main->call("GetPlatform", {}).toText(), "desktop");
    std::vector<std::string> services;
    for (const auto& s : host_->serviceCalls) services.push_back(s.name);
    EXPECT_EQ(services, (std::vector<std::string>{"reportGameState", "submitScore", "isPackageInstalled",
                                                  "grantAchievement", "displayScoreboard", "showAdvertisement"}));
    EXPECT_EQ(host_->serviceCalls[0].args.at(0).toText(), "level_end");
    EXPECT_EQ(host_->serviceCalls[1].args.at(1).toNumber(), 42);
}

// Fractions are cut toward zero, so -7.5 gives -7 and not -8. Values beyond a signed 32-bit
// integer stop at its ends: 1e12 and infinity both give 2147483647. NaN has no nearest number and
// must cause no call.
TEST_F(LauncherTest, ScoreRelayPassesAWholeNumberHoldsTheRangeAndDropsNaN) {
    host_->addService("submitScore");
    connect();
    auto main = launcher();
    struct Case {
        double given;
        // Empty when no submission is expected.
        std::optional<double> submitted;
    };
    const double huge = 1e12, inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{42, 42}, Case{42.9, 42}, Case{-7.5, -7}, Case{huge, 2147483647.0},
                          Case{-huge, -2147483648.0}, Case{inf, 2147483647.0}, Case{-inf, -2147483648.0},
                          Case{std::nan(""), std::nullopt}}) {
        host_->serviceCalls.clear();
        main->call("SubmitScore", {Value("board"), Value(c.given), Value("n")});
        if (!c.submitted) {
            EXPECT_TRUE(host_->serviceCalls.empty()) << c.given;
            continue;
        }
        ASSERT_EQ(host_->serviceCalls.size(), 1u) << c.given;
        EXPECT_EQ(host_->serviceCalls[0].args.at(1).toNumber(), *c.submitted) << c.given;
    }
}

// No service is added here, so the relay has to supply the answer itself.
TEST_F(LauncherTest, PackageCheckIsFalseWhenTheHostLacksTheService) {
    connect();
    EXPECT_FALSE(launcher()->call("IsPackageInstalled", {Value("air.y")}).toBool());
}

// With no title loaded there is nothing to pass the pause on to, and the selector must stay.
TEST_F(LauncherTest, HostPauseBeforeATitleDoesNothing) {
    connect();
    host_->notify("qxwGamePausing");
    host_->notify("qxwGameResumed");
    EXPECT_NE(selector(), nullptr);
}

TEST_F(LauncherTest, ATitleThatCannotLoadGivesTheSelectorBackWithAMessage) {
    // An application folder with the launcher and no title modules.
    TearDown();
    // The process id keeps test processes running side by side out of each other's folder.
    const std::string dir = testing::TempDir() + "launcher-alone-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // create_symlink throws when the name is taken, so a link left by an earlier run goes first;
    // removing a missing file is no error.
    std::filesystem::remove(dir + "/game.so");
    std::filesystem::create_symlink(std::string(QX_APP_DIR) + "/game.so", dir + "/game.so");
    start(dir);
    connect();
    ASSERT_TRUE(tapChild(1));
    // The tap drops the selector, and its return is what shows that the launcher noticed the
    // failed load.
    for (int i = 0; i < 10 && !selector(); ++i) driver_->frames(1);
    ASSERT_NE(selector(), nullptr) << "the selector is back";
    auto message = driver_->findText("The game gameorrick cannot be started.");
    EXPECT_TRUE(message.has_value());
    const auto names = commandNames();
    // Matches by prefix, since the log line may go on after the module's name, and wants exactly
    // one such line.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) {
                  return n.rfind("qxLog cannot load gameorrick", 0) == 0;
              }),
              1);
    // The selector still works: another picture is tried.
    ASSERT_TRUE(tapChild(3));
    for (int i = 0; i < 10 && !driver_->findText("The game gameselvane cannot be started."); ++i) driver_->frames(1);
    EXPECT_TRUE(driver_->findText("The game gameselvane cannot be started.").has_value());
    // Unloads the launcher before its folder is deleted.
    TearDown();
    std::filesystem::remove_all(dir);
}

// The message for a title that cannot start reads whole, at its own size,
// right above the button row, whatever the window's shape.
struct Window {
    const char* name;
    int w, h;
};
void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

// Adds the window parameter to the LauncherTest fixture, keeping its helpers and its TearDown.
class LauncherMessage : public LauncherTest, public testing::WithParamInterface<Window> {
protected:
    // Left empty because the inherited one would load the full application folder at 600 by 1024;
    // the test calls start() with its own folder and size.
    void SetUp() override {}
};

TEST_P(LauncherMessage, AFailedTitleIsToldWholeAndReadableAboveTheButtons) {
    // The window's name is part of the path, so the parameterised cases do not share a folder.
    const std::string dir = testing::TempDir() + "launcher-message-" + std::to_string(getpid()) + GetParam().name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_symlink(std::string(QX_APP_DIR) + "/game.so", dir + "/game.so");
    start(dir, GetParam().w, GetParam().h);
    connect();
    ASSERT_TRUE(tapChild(3));
    const std::string text = "The game gameselvane cannot be started.";
    for (int i = 0; i < 10 && !driver_->findText(text); ++i) driver_->frames(1);
    const auto message = driver_->findText(text);
    ASSERT_TRUE(message.has_value());
    // The top of this button marks the top of the row; it exists because connect() allows more
    // games by default.
    const SDL_FRect buttons = selector()->getChildByName("moreGames")->getBounds(nullptr);
    EXPECT_GE(message->x, 0);
    EXPECT_LE(message->x + message->w, GetParam().w);
    // y grows downward, so the message's lower edge must not pass the button's upper one.
    EXPECT_LE(message->y + message->h, buttons.y) << "the message stands above the button row";
    // On a stage 600 high the selector is squashed to about 0.59, which would leave an 18-pixel
    // line near 10.5.
    EXPECT_GE(message->h, 18) << "the message is drawn at its own size, not squashed with the selector";
    {
        // Shown whole: its drawn text fits its box. (The field is the
        // launcher's: let go of it before the launcher unloads.)
        auto field = std::dynamic_pointer_cast<platform::runtime::TextField>(driver_->findStageObject("loadError"));
        ASSERT_TRUE(field);
        EXPECT_LE(field->textHeight(), field->boxHeight()) << "the message is not cut";
        EXPECT_LE(message->w, field->boxWidth());
    }
    TearDown();
    std::filesystem::remove_all(dir);
}

// The shapes stretch the 600 by 1024 layout differently: 800x600 widens and flattens it, 1280x1024
// only widens it, 562x960 shrinks both axes by nearly the same factor, and 600x1024 leaves it as
// it is.
INSTANTIATE_TEST_SUITE_P(Windows, LauncherMessage,
                         testing::Values(Window{"w800x600", 800, 600}, Window{"w1280x1024", 1280, 1024},
                                         Window{"w562x960", 562, 960}, Window{"w600x1024", 600, 1024}),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

}  // namespace
