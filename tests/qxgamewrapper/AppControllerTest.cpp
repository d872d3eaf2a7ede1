/*
 * Starts the host with a test module loaded and checks what the two exchange: pause and resume on
 * activation, the back key, the more-games page, adverts and quitting. The evidence is in two
 * logs: the journal, from which heard() picks the module's own lines, and tracked, filled by a
 * fake tracking service. startWithModule() clears the journal after the handshake, so a test then
 * acts through the application or the controller and compares only the lines that follow. Time
 * moves by advanceMs, and work that depends on loading is awaited with runUntil.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostStartupFixture.h"
#include "platform/web/WebView.h"
#include "qxgamewrapper/adservices/MoreGamesShim.h"
#include "Picture.h"
#include "PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Loader.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/adservices/Advert.h"
#include "qxgamewrapper/adservices/AdvertRotator.h"
#include "qxgamewrapper/adservices/InGameAd.h"
#include "ServiceFakes.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/MouseEvent.h"
#include "qxgamewrapper/ApiProxy.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/TestHarness.h"
#include "ui/SimpleButton.h"

using platform::runtime::KeyInput;
using qxgamewrapper::AppController;
using qxgamewrapper::QXGameWrapper;

namespace {

std::string png(int w, int h, uint32_t argb) {
    const auto bytes = contentgen::PngFile::encode(contentgen::Picture(w, h, argb));
    return std::string(bytes.begin(), bytes.end());
}

// The host started with the test module named game loaded and shaken
// hands with; `heard()` is what the module has heard from the host.
class AppControllerTest : public HostStartupFixture {
protected:
    fakes::Journal tracked;

    void SetUp() override {
        HostStartupFixture::SetUp();
        // create_symlink fails if the name is taken, so an earlier entry is removed first; remove
        // raises no error when there is none.
        std::filesystem::remove(appDir / "game.so");
        std::filesystem::create_symlink(std::filesystem::path(QX_HOST_TEST_APP_DIR) / "game.so", appDir / "game.so");
        qxgamewrapper::ServiceInstance<qxgamewrapper::tracking::TrackingManager>::set(
            std::make_shared<fakes::Tracking>(tracked));
    }
    void TearDown() override {
        // The base teardown runs while the fake is still installed. The service is cleared
        // afterwards, because the fake writes into tracked, a member that goes away with this
        // fixture.
        HostStartupFixture::TearDown();
        qxgamewrapper::ServiceInstance<qxgamewrapper::tracking::TrackingManager>::set(nullptr);
    }

    void startWithModule(const std::string& texts = "") {
        start(text("dso", "skip") + text("spl", "false") + text("dbg", "logcat") + texts);
        advanceMs(1000);
        ASSERT_TRUE(controller());
        // The handshake needs frames to run. At most 30 are given, and the loop stops once the
        // journal shows the handshake, so a module that does not answer fails the check below
        // instead of hanging the test.
        for (int i = 0; i < 30 && !loaded(); ++i) app->runFrame();
        ASSERT_TRUE(loaded()) << "the module did not shake hands";
        journal.clear();
    }
    AppController* controller() const { return QXGameWrapper::appController.get(); }
    bool loaded() const { return indexOf("device API created successfully.") != journal.size(); }

    // Keeps the journal lines that start with the mark, in order, and cuts the mark off: "device
    // Log From API:module: paused" becomes "paused". rfind with position 0 can match only at the
    // start of a line.
    std::vector<std::string> heard() const {
        std::vector<std::string> out;
        const std::string mark = "device Log From API:module: ";
        for (const auto& e : journal)
            if (e.rfind(mark, 0) == 0) out.push_back(e.substr(mark.size()));
        return out;
    }
    void deactivate() { app->setActive(false); }
    void activate() { app->setActive(true); }
    // The back key as the device sends it; true when the key's default
    // action (leaving the application) was not prevented.
    bool backKey() {
        KeyInput k;
        k.keyCode = AppController::BACK_KEY;
        app->injectKey(k);
        // Read from the application and not from the event, so it tells about this key only if the
        // application was not quitting already.
        return app->quitting();
    }
    void handlesBack(bool on) {
        // The flag is set by name on the class object behind the proxy, which must exist, so this
        // is called after startWithModule().
        auto* proxy = controller()->gameWrapper().apiProxy();
        ASSERT_TRUE(proxy);
        ASSERT_TRUE(proxy->apiClass()->set("gameHandlesBackButton", platform::runtime::Value(on)));
    }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(AppControllerTest, TheLaunchActivationSendsNothingAndAResumeComesAQuarterSecondAfterActivation) {
    startWithModule();
    // No deactivation came before, so there is nothing to resume, even after 300 ms, which is
    // longer than the 250 ms wait.
    activate();
    advanceMs(300);
    EXPECT_TRUE(heard().empty());
    deactivate();
    EXPECT_EQ(heard(), V{"paused"});
    activate();
    advanceMs(249);
    EXPECT_EQ(heard(), V{"paused"});
    advanceMs(1);
    EXPECT_EQ(heard(), (V{"paused", "resumed"}));
    EXPECT_NE(std::find(tracked.begin(), tracked.end(), "tracking.event(GameDeactivate,null)"), tracked.end());
}

TEST_F(AppControllerTest, TwoDeactivationsSendOnePause) {
    startWithModule();
    deactivate();
    // The game is paused already, so this second deactivation adds nothing. In the test below an
    // activation comes in between, and the next deactivation counts again.
    deactivate();
    activate();
    advanceMs(250);
    EXPECT_EQ(heard(), (V{"paused", "resumed"}));
}

TEST_F(AppControllerTest, ADeactivationWithinTheResumeWaitLeavesTheResumeToCome) {
    startWithModule();
    deactivate();
    activate();
    advanceMs(100);
    // The activation 100 ms ago already allows a new pause, though its resume is still waiting.
    // That wait is neither restarted nor cancelled: the resume is sent 100 + 149 + 1 = 250 ms
    // after the activation.
    deactivate();
    EXPECT_EQ(heard(), (V{"paused", "paused"}));
    advanceMs(149);
    EXPECT_EQ(heard(), (V{"paused", "paused"}));
    // The wait started at the activation runs out after the second pause.
    advanceMs(1);
    EXPECT_EQ(heard(), (V{"paused", "paused", "resumed"}));
    advanceMs(1000);
    EXPECT_EQ(heard(), (V{"paused", "paused", "resumed"})) << "once";
    // This activation sends a resume although no pause was sent since the last one.
    activate();
    advanceMs(250);
    EXPECT_EQ(heard(), (V{"paused", "paused", "resumed", "resumed"}));
}

TEST_F(AppControllerTest, TapToResumeWaitsForTheTapAtEveryActivation) {
    startWithModule(text("tap", "true"));
    for (int round = 0; round < 2; ++round) {
        journal.clear();
        deactivate();
        activate();
        // Four times the usual wait passes, so a resume sent by the timer would show up here.
        advanceMs(1000);
        EXPECT_EQ(heard(), V{"paused"}) << "round " << round;
        auto overlay = controller()->resumeOverlaySprite();
        ASSERT_TRUE(overlay);
        ASSERT_TRUE(overlay->parent()) << "round " << round;
        // The last child is drawn on top, so the overlay lies above the module and can take the
        // tap.
        EXPECT_EQ(app->stage().getChildAt(app->stage().numChildren() - 1), overlay);
        platform::runtime::Event tap(platform::runtime::MouseEvent::kClick);
        overlay->dispatchEvent(tap);
        EXPECT_EQ(heard(), (V{"paused", "resumed"})) << "round " << round;
        EXPECT_FALSE(overlay->parent());
    }
}

TEST_F(AppControllerTest, TapToResumeIsNotUsedWithNoScaleForced) {
    startWithModule(text("tap", "true") + text("stg", "noScaleForced"));
    deactivate();
    activate();
    advanceMs(250);
    EXPECT_EQ(heard(), (V{"paused", "resumed"}));
    // With noScaleForced the tap setting has no effect: the timed resume applies and no overlay is
    // made.
    EXPECT_FALSE(controller()->resumeOverlaySprite());
}

TEST_F(AppControllerTest, TheBackKeyGoesToAModuleThatHandlesIt) {
    startWithModule();
    handlesBack(true);
    EXPECT_FALSE(backKey());
    EXPECT_EQ(heard(), V{"back"});
}

TEST_F(AppControllerTest, TheBackKeyIsTheSystemsWhenTheModuleDoesNotHandleIt) {
    startWithModule();
    handlesBack(false);
    journal.clear();
    EXPECT_TRUE(backKey());
    EXPECT_TRUE(heard().empty());
    EXPECT_NE(indexOf("idle normal"), journal.size());
}

TEST_F(AppControllerTest, TheBackKeyClosesTheMoreGamesPageFirst) {
    startWithModule();
    handlesBack(true);
    controller()->showMoreGames();
    EXPECT_TRUE(controller()->showingMoreGames());
    // The page takes the key even though the module has asked for it; the key closes the page and
    // the application stays.
    EXPECT_FALSE(backKey());
    EXPECT_FALSE(controller()->showingMoreGames());
    EXPECT_EQ(heard(), (V{"more games", "more games closed"}));  // and no back key
    EXPECT_NE(indexOf("device Back Button Pressed:16777238"), journal.size());
}

TEST_F(AppControllerTest, WithoutAModuleTheBackKeyLeavesTheBridgeAlone) {
    start(text("dso", "skip"));
    advanceMs(1000);
    // With the game shut down there is no module to ask, so the key must fall through to leaving
    // the application.
    QXGameWrapper::appController->gameWrapper().shutdownGame();
    EXPECT_TRUE(backKey());
}

TEST_F(AppControllerTest, TheTestConsoleSimulatesTheBackButtonInTheDesktopContext) {
    startWithModule(text("ctx", "desktop"));
    handlesBack(true);
    auto* console = controller()->harness();
    ASSERT_TRUE(console);
    ASSERT_EQ(console->buttons().size(), 1u);
    EXPECT_EQ(console->buttons()[0]->command()->getLabel(), "Simulate Back Button");
    console->buttons()[0]->command()->execute();
    EXPECT_EQ(heard(), V{"back"});
    EXPECT_NE(console->text().find("Simulating Device Back Button."), std::string::npos);
}

TEST_F(AppControllerTest, OtherContextsHaveNoTestConsole) {
    startWithModule(text("ctx", "amazon"));
    EXPECT_FALSE(controller()->harness());
}

TEST_F(AppControllerTest, MoreGamesShowsThePageAndReportsItsStates) {
    startWithModule();
    std::vector<std::string> pages;
    // Set before showMoreGames, which calls it to make the page. It notes the size, id and base
    // address it is given and returns a bare sprite, so no web page is involved.
    controller()->moreGamesFactory = [&](SDL_Rect rect, std::function<void()>, auto, const std::string& id,
                                         const std::string& base) {
        pages.push_back(std::to_string(rect.w) + "x" + std::to_string(rect.h) + " " + id + " [" + base + "]");
        return std::make_shared<platform::runtime::Sprite>();
    };
    controller()->showMoreGames("puzzle", "https://example.test/more");
    EXPECT_EQ(pages, V{"600x1024 tests.host [https://example.test/more]"});
    ASSERT_TRUE(controller()->moreGamesShim());
    EXPECT_TRUE(controller()->moreGamesShim()->parent());
    EXPECT_NE(indexOf("device Passing the game state to GameServices of:Game Service Manager"), journal.size());
    controller()->closeMoreGames();
    EXPECT_FALSE(controller()->moreGamesShim());
    EXPECT_EQ(heard(), (V{"more games", "more games closed"}));
}

TEST_F(AppControllerTest, OnTheDesktopThePageIsThePublishersSiteOverTheModuleAndACloseLinkEndsIt) {
    // The page is a single link, 90 pixels high, so the tap below at x 100, y 40 lands on it.
    server.route("GET", "/mg/v/2/desktop/tests.host/",
                 testsupport::LoopbackServer::text("<html><body style='margin:0'>"
                                                   "<a href='http://wrapper.close/' style='display:block;height:90px'>"
                                                   "Close</a></body></html>"));
    startWithModule();
    controller()->showMoreGames();
    auto page = std::dynamic_pointer_cast<qxgamewrapper::adservices::MoreGamesShim>(controller()->moreGamesShim());
    ASSERT_TRUE(page) << "the desktop's components make the more-games page";
    // The web view is not on the stage at once, so the test waits for it before tapping.
    ASSERT_TRUE(runUntil([&] { return page->webView()->stage() != nullptr; }));
    EXPECT_EQ(page->webView()->location(), server.url("/mg/v/2/desktop/tests.host/"));
    app->injectPointer({0, platform::runtime::PointerInput::Phase::Down, 100, 40});
    app->runFrame();
    app->injectPointer({0, platform::runtime::PointerInput::Phase::Up, 100, 40});
    app->runFrame();
    EXPECT_FALSE(controller()->showingMoreGames());
    // page still holds the object, so its web view can be examined after the controller has closed
    // the page.
    EXPECT_EQ(page->webView()->stage(), nullptr);
    EXPECT_EQ(heard(), (V{"more games", "more games closed"}));
}

TEST_F(AppControllerTest, OnTheDesktopAnAdvertRequestShowsTheFeedsHouseAdvertAboveTheModule) {
    server.route("GET", "/pics/house.png", testsupport::LoopbackServer::Reply{
                                               200, png(300, 250, 0xFF2080C0u), "image/png", {}, 0});
    server.route("GET", "/web/selector/ads/",
                 testsupport::LoopbackServer::text("<adverts><advert id=\"4\" imageUrl=\"" + server.url("/pics/house.png") +
                                                   "\" link=\"https://store.example/caldrin\"/></adverts>"));
    startWithModule();
    controller()->services().api().inGameAd().show(150, 345, false);
    auto box = controller()->services().api().inGameAd().inGameAd();
    ASSERT_TRUE(std::dynamic_pointer_cast<qxgamewrapper::adservices::InGameAd>(box));
    // The feed and then its picture have to arrive first; drawing earlier would leave no advert
    // colour to read back.
    ASSERT_TRUE(runUntil([&] { return box->adRotator() && box->adRotator()->currentAdvert()->picture()->content(); }));
    EXPECT_EQ(app->stage().getChildAt(1), box->adContainer()) << "directly above the module";
    app->draw();
    const auto pixels = app->renderer().readPixels();
    // Rows are 600 pixels wide, so index 400 * 600 + 200 = 240200 is the pixel at x 200, y 400.
    // The mask drops the top byte and leaves the colour alone.
    EXPECT_EQ(pixels[size_t(400) * 600 + 200] & 0xFFFFFFu, 0x2080C0u);
    const auto feed = server.requests();
    EXPECT_TRUE(std::any_of(feed.begin(), feed.end(), [](const auto& r) {
        return r.path == "/web/selector/ads/" && r.rawQuery == "d=desktop&g=tests.host";
    }));
    controller()->services().api().inGameAd().shutdown();
    EXPECT_FALSE(box->adContainer());
}

TEST_F(AppControllerTest, TheHualeNetworkShowsItsOwnPageWithoutTellingTheModule) {
    startWithModule(text("hua", "1"));
    int opened = 0;
    // While this call returns normally, the host's own page stays closed and the module hears
    // nothing. An exception from it, as set further down, makes showMoreGames open that page
    // instead.
    controller()->hualeMoreGames = [&] { ++opened; };
    controller()->showMoreGames();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(controller()->showingMoreGames());
    EXPECT_TRUE(heard().empty());
    // A failing network falls back to the host's own page.
    controller()->hualeMoreGames = [] { throw std::runtime_error("no network"); };
    controller()->showMoreGames();
    EXPECT_TRUE(controller()->showingMoreGames());
    EXPECT_NE(indexOf("device Hua not active.  Showing regular more games."), journal.size());
}

TEST_F(AppControllerTest, AQuitFromTheModuleEndsTheApplicationAfterItsQuitMessage) {
    startWithModule();
    auto* loader = controller()->gameWrapper().gameLoader();
    ASSERT_TRUE(loader);
    // The module's "Quit" text, tapped.
    auto quit = app->stage().getChildAt(0);
    ASSERT_TRUE(quit);
    bool tapped = false;
    // A std::function, because the lambda calls itself. The search goes depth first, and tapped
    // ends it at the first match, so the click that sets off the quit is sent only once.
    std::function<void(platform::runtime::DisplayObject&)> find = [&](platform::runtime::DisplayObject& o) {
        if (tapped) return;
        if (o.name() == "quit") {
            platform::runtime::Event click(platform::runtime::MouseEvent::kClick, true);
            o.dispatchEvent(click);
            tapped = true;
            return;
        }
        if (auto* c = o.asContainer())
            for (int i = 0; i < c->numChildren(); ++i) find(*c->getChildAt(i));
    };
    find(*quit);
    ASSERT_TRUE(tapped);
    // No frame runs between the tap and these checks: the module's two lines, the quit and the
    // removal of the loader must be complete when the click returns.
    EXPECT_EQ(heard(), (V{"quit requested", "quitting"}));
    EXPECT_TRUE(app->quitting());
    EXPECT_EQ(app->exitStatus(), 0);
    EXPECT_FALSE(controller()->gameWrapper().gameLoader());
    // Compared as a whole, so a second tracked event of whatever kind would fail the test.
    EXPECT_EQ(tracked, (fakes::Journal{"tracking.event(GameQuit,null)"}));
}
