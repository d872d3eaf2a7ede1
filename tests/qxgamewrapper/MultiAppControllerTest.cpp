/*
 * Runs the real host in its multi mode, with the built picker module and a small test title, and
 * checks how picker, title, adverts, web pages and back key take turns on the stage. A test starts
 * the host, moves the clock past the picker's half-second wait, and clicks buttons found by name.
 * Hooks that the load uses, such as the advert factory, content updater and log, must be set
 * between the start and the end of that wait. Results are read from the controller's state, the
 * debug lines and the journal of the fake advert boxes.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostStartupFixture.h"
#include "platform/codec/Digest.h"
#include "support/AppFrames.h"
#include "platform/web/WebView.h"
#include "qxgamewrapper/urlHandlers/WebViewReviews.h"
#include "ServiceFakes.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/MouseEvent.h"
#include "qxgamewrapper/ApiProxy.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/LocalLoader.h"
#include "qxgamewrapper/MultiAppController.h"
#include "qxgamewrapper/PickerScreen.h"
#include "qxgamewrapper/WrapperAPI.h"

namespace {

namespace fs = std::filesystem;
using platform::runtime::DisplayObject;
using platform::runtime::DisplayObjectContainer;
using platform::runtime::KeyInput;
using platform::runtime::Stage;
using qxgamewrapper::MultiAppController;
using qxgamewrapper::QXGameWrapper;

// The host in the multi mode with the real picker module, and a test
// module that shakes hands standing in for the title the picker starts.
class MultiApp : public HostStartupFixture {
protected:
    fakes::Journal boxes;
    // Shares ownership of the boxes with the host. Its size also numbers them: with none made yet,
    // 0 + 1 gives box1.
    std::vector<std::shared_ptr<fakes::AdBox>> made;

    // The links give the host its modules under the names it asks for. A click on
    // btn_loadgame_gameselvane asks for gameselvane.so and so gets the test module
    // hs_ready_ctor.so.
    void SetUp() override {
        HostStartupFixture::SetUp();
        fs::create_symlink(fs::path(QX_APP_DIR) / "combopicker.so", appDir / "combopicker.so");
        fs::create_symlink(fs::path(QX_APP_DIR) / "combopicker", appDir / "combopicker");
        fs::create_symlink(fs::path(QX_TEST_MODULE_DIR) / "hs_ready_ctor.so", appDir / "gameselvane.so");
    }

    std::string settings(const std::string& more) {
        return text("dso", "skip") + text("spl", "false") + text("mod", "multi") + text("dbg", "true") + more;
    }
    // The host up to its controller's start; the picker's wait has begun.
    void startHost(const std::string& more = "", int width = 600, int height = 1024) {
        // The 1000 ms carry the host through its own start-up; the picker's 500 ms wait comes
        // after them. The advert factory is replaced while that wait is still open, because the
        // first page asks for its box as soon as the picker is read.
        start(settings(more), width, height);
        advanceMs(1000);
        ASSERT_NE(controller(), nullptr) << "the multi mode made no picker controller";
        controller()->services().api().inGameAdFactory = [this](Stage*, auto, const std::string& id) {
            boxes.push_back("box for " + id);
            made.push_back(std::make_shared<fakes::AdBox>(boxes, int(made.size()) + 1));
            return made.back();
        };
    }
    // The end of the wait only begins the load, so the host keeps running until the picker is
    // there. A failed ASSERT leaves this helper alone, not the test that called it.
    void waitForPicker() {
        advanceMs(500);
        ASSERT_TRUE(runUntil([this] { return controller()->picker().dadarPicker() != nullptr; }))
            << "the picker did not load";
    }
    void startPicker(const std::string& more = "", int width = 600, int height = 1024) {
        startHost(more, width, height);
        waitForPicker();
    }
    MultiAppController* controller() const {
        return dynamic_cast<MultiAppController*>(QXGameWrapper::appController.get());
    }
    Stage& stage() { return app->stage(); }
    DisplayObject& pickerChild(const std::string& page, const std::string& name) {
        auto p = controller()->picker().dadarPicker()->getChildByName(page);
        if (!p || !p->asContainer()) throw std::runtime_error("no page " + page);
        auto c = p->asContainer()->getChildByName(name);
        if (!c) throw std::runtime_error("no child " + name);
        return *c;
    }
    static void click(DisplayObject& target) {
        platform::runtime::MouseEvent e(platform::runtime::MouseEvent::kClick, true, true);
        target.dispatchEvent(e);
    }
    // The proxy is there from the handshake until the title quits, so it marks both ends of a
    // title's run.
    bool gameConnected() { return controller()->gameWrapper().apiProxy() != nullptr; }
    void startTitle() {
        click(pickerChild("page_1", "btn_loadgame_gameselvane"));
        ASSERT_TRUE(runUntil([this] { return gameConnected(); })) << "the title did not shake hands";
    }
    // The back key; true when its default action (leaving) was left to happen.
    bool backKey() {
        KeyInput k;
        k.keyCode = MultiAppController::BACK_KEY;
        app->injectKey(k);
        return app->quitting();
    }
};

// At 499 ms there is no loader yet; waitForPicker adds 500 ms and so crosses the mark. Child 0 is
// the bottom of the stage.
TEST_F(MultiApp, ThePickerLoadsHalfASecondAfterTheStartAtTheBottomOfTheStage) {
    startHost();
    EXPECT_TRUE(debugHas("starting wait timer"));
    advanceMs(499);
    EXPECT_EQ(controller()->dadarPickerLoader(), nullptr);
    waitForPicker();
    EXPECT_EQ(stage().getChildAt(0).get(), controller()->dadarPickerLoader());
    EXPECT_TRUE(controller()->pickerOnStage());
    EXPECT_TRUE(debugHas("Dadar Picker has loaded."));
    EXPECT_EQ(controller()->picker().currentPage()->name(), "page_1");
    EXPECT_THAT(boxes, ::testing::ElementsAre("box for picker", "box1.loadAndShowAd(150,668)"));
}

// The fake updater keeps its callback instead of calling it, so the end of the wait alone must not
// make a loader. The first report makes one; the second must leave the same pointer in place, or
// the picker would be loaded twice.
TEST_F(MultiApp, WithDupThePickerWaitsForTheContentUpdaterToReportOnce) {
    startHost(text("dup", "1"));
    std::function<void()> report;
    std::string folder;
    controller()->contentUpdater = [&](Stage*, const std::string& name, std::function<void()> done) {
        folder = name;
        report = std::move(done);
    };
    advanceMs(500);
    ASSERT_TRUE(report);
    EXPECT_EQ(folder, "fdr");
    EXPECT_EQ(controller()->dadarPickerLoader(), nullptr);
    report();
    auto* first = controller()->dadarPickerLoader();
    EXPECT_NE(first, nullptr);
    report();
    EXPECT_EQ(controller()->dadarPickerLoader(), first);
}

TEST_F(MultiApp, APickerThatCannotLoadLeavesALineAndNoPicker) {
    fs::remove(appDir / "combopicker.so");
    startHost();
    std::vector<std::string> lines;
    controller()->log = [&](const std::string& text, int level) { lines.push_back(std::to_string(level) + " " + text); };
    advanceMs(500);
    ASSERT_TRUE(runUntil([&] { return !lines.empty(); }));
    // rfind from position 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(lines[0].rfind("2 [ERROR] could not load the picker combopicker.so: ", 0), 0u) << lines[0];
    EXPECT_EQ(controller()->picker().dadarPicker(), nullptr);
}

// --- placement ---

struct Placement {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* test;
    int width, height;       // the stage when the picker loads
    int startW, startH;      // the stage measured at host start-up
    const char* settings;    // extra app.xml texts
    float x, y, scaleX, scaleY;
    const char* mode;        // the stage's scale mode after the load
};

class PickerPlacement : public MultiApp, public ::testing::WithParamInterface<Placement> {};

TEST_P(PickerPlacement, FollowsTheStageSettingsAndSize) {
    const Placement& p = GetParam();
    startHost(p.settings, p.width, p.height);
    // Puts the row's start-up size in place of the measured one. It must be there before the load,
    // when the picker's position is worked out.
    QXGameWrapper::originalScreenRect = SDL_Rect{0, 0, p.startW, p.startH};
    waitForPicker();
    auto* loader = controller()->dadarPickerLoader();
    EXPECT_FLOAT_EQ(loader->x(), p.x);
    EXPECT_FLOAT_EQ(loader->y(), p.y);
    EXPECT_FLOAT_EQ(loader->scaleX(), p.scaleX);
    EXPECT_FLOAT_EQ(loader->scaleY(), p.scaleY);
    EXPECT_STREQ(Stage::scaleModeName(stage().scaleMode()), p.mode);
    EXPECT_EQ(controller()->combiPickerStageState(), stage().scaleMode());
    if (p.y != 0) {
        EXPECT_EQ(QXGameWrapper::ctx->yOffset, int(p.y));
        EXPECT_TRUE(debugHas("Y offset to center content:" + platform::runtime::Value(double(p.y)).toText()));
    }
}

// The rows in range keep noScale and split the missing height evenly: (590 - 600) / 2 = -5 and
// (1010 - 1024) / 2 = -7. At 579 the height is out of range, so the picker is stretched from y 0.
// cox sets scaleX and coy scaleY, each staying 1 when absent. noScaleForced stops the stretching
// that 800 x 1024 would get otherwise. With csc the landscape art of 1024 x 600 is fitted: 512 /
// 1024 and 300 / 600 both give 0.5.
const Placement kPlacements[] = {
    {"LandscapeInRangeIsCentred", 1024, 590, 1024, 600, "", 0, -5, 1, 1, "noScale"},
    {"LandscapeBelowRangeStretches", 1024, 579, 1024, 600, "", 0, 0, 1, 1, "exactFit"},
    {"PortraitInRangeIsCentred", 600, 1010, 600, 1024, "", 0, -7, 1, 1, "noScale"},
    {"OtherSizeStretches", 800, 1024, 800, 1024, "", 0, 0, 1, 1, "exactFit"},
    {"SettingsScaleTheLoader", 600, 1024, 600, 1024,
     "<text lang=\"cox\">0.5</text><text lang=\"coy\">2</text>", 0, 0, 0.5f, 2, "noScale"},
    {"NoScaleForcedKeepsTheScales", 800, 1024, 800, 1024,
     "<text lang=\"stg\">noScaleForced</text><text lang=\"cox\">0.5</text>", 0, 0, 0.5f, 1, "noScale"},
    {"NoScaleForcedWithCscFitsTheLandscapeArt", 512, 300, 512, 300,
     "<text lang=\"stg\">noScaleForced</text><text lang=\"csc\">true</text>", 0, 0, 0.5f, 0.5f, "noScale"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PickerPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.test); });

// --- a title from the picker ---

TEST_F(MultiApp, ATitleButtonLoadsTheTitleAndHidesThePickerAndItsBox) {
    startPicker();
    // Cleared so that hideAd stands alone: the box is hidden and not shut down, which lets the
    // same one return later.
    boxes.clear();
    startTitle();
    EXPECT_FALSE(controller()->pickerOnStage());
    EXPECT_THAT(boxes, ::testing::ElementsAre("box1.hideAd()"));
    EXPECT_EQ(controller()->gameWrapper().gameURL(), "gameselvane.so");
}

// A stage of 1024 x 579 gives ExactFit, which differs from the NoScale set during the title, so
// only a real restore passes. The hidden box steps to its next advert before it shows, and no new
// box is made. The application stays open, since a title's quit means back to the picker.
TEST_F(MultiApp, TheTitlesQuitBringsThePickerBackWithItsScaleModeAndTheNextAdvert) {
    startPicker("", 1024, 579);
    ASSERT_EQ(controller()->combiPickerStageState(), Stage::ScaleMode::ExactFit);
    startTitle();
    stage().setScaleMode(Stage::ScaleMode::NoScale);
    boxes.clear();
    controller()->gameWrapper().onGameApiEvent(qxgamewrapper::GameWrapper::REQUEST_QUIT_GAME, "tests", {});
    app->runFrame();
    EXPECT_FALSE(gameConnected());
    EXPECT_TRUE(controller()->pickerOnStage());
    EXPECT_EQ(stage().getChildAt(0).get(), controller()->dadarPickerLoader());
    EXPECT_EQ(stage().scaleMode(), Stage::ScaleMode::ExactFit);
    EXPECT_THAT(boxes, ::testing::ElementsAre("box1.showNextAd()", "box1.showAd()"));
    EXPECT_FALSE(app->quitting());
}

// Going to page_2 shuts the first page's box down, so there is none to bring back. loadGame and
// hidePicker are called directly, in the order a title button calls them.
TEST_F(MultiApp, AfterATitleFromAPageWithoutABoxNoBoxComesBack) {
    startPicker();
    click(pickerChild("page_1", "btn_showpage_2"));
    EXPECT_THAT(boxes, ::testing::Contains("box1.shutdownAd()"));
    boxes.clear();
    controller()->loadGame("gameselvane.so");
    controller()->hidePicker();
    ASSERT_TRUE(runUntil([this] { return gameConnected(); }));
    controller()->gameWrapper().onGameApiEvent(qxgamewrapper::GameWrapper::REQUEST_QUIT_GAME, "tests", {});
    app->runFrame();
    EXPECT_TRUE(controller()->pickerOnStage());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MultiApp, TheQuitButtonEndsTheApplication) {
    startPicker();
    click(pickerChild("page_1", "btn_quit"));
    EXPECT_TRUE(app->quitting());
}

// --- the back key ---

TEST_F(MultiApp, BackWithThePickerShownAndNoGameKeepsTheSystemsAction) {
    startPicker();
    EXPECT_TRUE(backKey());
    EXPECT_TRUE(debugHas("Back Button Pressed:" + std::to_string(MultiAppController::BACK_KEY)));
}

// The title has not asked for the key, so the controller uses it to close the title, and the
// application stays open.
TEST_F(MultiApp, BackDuringATitleThatDoesNotHandleItReturnsToThePicker) {
    startPicker();
    startTitle();
    EXPECT_FALSE(backKey());
    app->runFrame();
    EXPECT_TRUE(debugHas("Game is not handling handling back button so we default to normal behaviour."));
    EXPECT_FALSE(gameConnected());
    EXPECT_TRUE(controller()->pickerOnStage());
}

TEST_F(MultiApp, BackDuringATitleThatHandlesItGoesToTheTitle) {
    startPicker();
    startTitle();
    // Can be set only after the handshake, as there is no proxy before it.
    ASSERT_TRUE(controller()->gameWrapper().apiProxy()->apiClass()->set("gameHandlesBackButton",
                                                                       platform::runtime::Value(true)));
    EXPECT_FALSE(backKey());
    EXPECT_TRUE(debugHas("its set to true.  We tell the game back was pressed and stop propigation."));
    EXPECT_TRUE(gameConnected());
    EXPECT_FALSE(controller()->pickerOnStage());
}

// hidePicker without loadGame leaves neither a title nor a picker on the stage. Back must then
// restore the picker instead of quitting.
TEST_F(MultiApp, BackWithAPickerThatHasNoGameButIsOffTheStageBringsItBack) {
    startPicker();
    controller()->hidePicker();
    EXPECT_FALSE(backKey());
    EXPECT_TRUE(controller()->pickerOnStage());
}

TEST_F(MultiApp, BackWhileTheMoreGamesPageShowsClosesIt) {
    startPicker();
    click(pickerChild("page_1", "btn_moregames"));
    ASSERT_TRUE(controller()->showingMoreGames());
    EXPECT_FALSE(backKey());
    EXPECT_FALSE(controller()->showingMoreGames());
    EXPECT_TRUE(controller()->pickerOnStage());
}

// Asks the screen for a web view directly, with the route set up beforehand. A view without a
// stage has been taken off the display but still exists, so the same object can come back when the
// back key closes the more-games page.
TEST_F(MultiApp, ThePickersNewsfeedIsTheDesktopsWebViewHiddenUnderTheMoreGamesPage) {
    server.route("GET", "/web/newsfeed/desktop/news",
                 testsupport::LoopbackServer::text("<html><body style='background:#123456'>News</body></html>"));
    startPicker();
    controller()->picker().onShowWebView(SDL_Rect{20, 600, 300, 200}, server.url("/web/newsfeed/desktop/news"));
    auto feed = std::dynamic_pointer_cast<qxgamewrapper::urlHandlers::WebViewReviews>(
        controller()->picker().webViewReview());
    ASSERT_TRUE(feed) << "the desktop's components make the picker's web view";
    ASSERT_TRUE(runUntil([&] { return feed->webViewLoaded(); }));
    EXPECT_TRUE(feed->webView()->stage());
    click(pickerChild("page_1", "btn_moregames"));
    EXPECT_FALSE(feed->webView()->stage()) << "the more-games page covers the newsfeed";
    EXPECT_FALSE(backKey());
    EXPECT_TRUE(feed->webView()->stage());
}

// Runs the desktop's own updater against the local server. The index carries the MD5 of the very
// bytes the second route serves, so index and file agree. The loader may appear only once the file
// has been fetched.
TEST_F(MultiApp, WithDupTheDesktopsUpdaterFetchesAChangedFileBeforeThePickerLoads) {
    const std::string news = "<news v=\"2\"/>";
    const std::string tag = platform::codec::Digest::md5Hex(reinterpret_cast<const uint8_t*>(news.data()), news.size());
    server.route("GET", "/web/gamedata/daily_level/fdr/",
                 testsupport::LoopbackServer::text("<index><file name=\"news.xml\" md5=\"" + tag + "\"/></index>"));
    server.route("GET", "/web/gamedata/daily_level/fdr/news.xml", testsupport::LoopbackServer::text(news));
    startHost(text("dup", "1"));
    advanceMs(500);
    ASSERT_TRUE(app_frames::runUntilKeepingTime(*app, [this] { return controller()->dadarPickerLoader() != nullptr; }));
    std::ifstream in(storageDir / "news.xml", std::ios::binary);
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), news);
    EXPECT_TRUE(debugHas("[DailyUpdater] Need to update 1 files"));
    EXPECT_TRUE(debugHas("[DailyUpdater] Load complete"));
    ASSERT_TRUE(runUntil([this] { return controller()->picker().dadarPicker() != nullptr; }));
    for (int i = 0; i < stage().numChildren(); ++i)
        EXPECT_NE(stage().getChildAt(i)->name(), "dailyLevelUpdater") << "the panel is gone";
}

}  // namespace
