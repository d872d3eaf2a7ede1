// The more-games page as a player meets it: a title's MORE GAMES opens the
// publisher's page (a loopback server of the test) over the title, a link
// in it goes to the desktop's opener, the page's close link closes it and
// the title screen is back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FileText.h"
#include "HostSession.h"
#include "PixelColour.h"
#include "TestDriver.h"
#include "platform/runtime/DesktopOpener.h"
#include "platform/web/WebView.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/adservices/MoreGamesShim.h"
#include "services/LoopbackServer.h"
#include "AppFrames.h"

namespace {

using pixel_colour::near;
using qxgamewrapper::QXGameWrapper;

class MoreGamesE2E : public testing::Test {
protected:
    testsupport::LoopbackServer server;
    std::unique_ptr<HostSession> session;
    // Borrowed from session, so it is valid only while that lives; TearDown nulls it first.
    TestDriver* driver = nullptr;
    std::vector<std::string> opened;

    // The publisher addresses and the opener are set before the session exists, so they are in
    // place when the host starts. HostSession's constructor leaves them alone and its destructor
    // resets them, so TearDown has nothing to restore.
    void SetUp() override {
        qxgamewrapper::PublisherSites::setMoreGamesRoot(server.url("/mg"));
        qxgamewrapper::PublisherSites::setWebRoot(server.url("/web"));
        platform::runtime::DesktopOpener::setOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        session = std::make_unique<HostSession>(TestDriver::packaged());
        driver = &session->driver();
        ASSERT_TRUE(session->host().settingsError().empty()) << session->host().settingsError();
    }
    void TearDown() override {
        driver = nullptr;
        session.reset();
    }
    // Null when there is no controller, no shim, or a shim of another type, so a test can ask at
    // any moment whether the page exists.
    std::shared_ptr<qxgamewrapper::adservices::MoreGamesShim> page() const {
        auto* c = QXGameWrapper::appController.get();
        return c ? std::dynamic_pointer_cast<qxgamewrapper::adservices::MoreGamesShim>(c->moreGamesShim()) : nullptr;
    }
};

TEST_F(MoreGamesE2E, ATitlesMoreGamesOpensThePublishersPageWhoseLinksLeaveItAndWhoseCloseLinkEndsIt) {
    // The page is built to known heights so that taps and pixels can be worked out: two links of
    // 80 each fill 0 to 160, and the 250 high picture fills 160 to 410.
    server.route("GET", "/mg/v/2/desktop/air.com.tallowick.tovrelscombopack/",
                 testsupport::LoopbackServer::text(
                     "<html><head><title>More games</title></head><body style='margin:0;background:#f3f3f3'>"
                     "<a href='https://store.example/orrick' style='display:block;height:80px;background:#204080'>"
                     "Orrick</a><a href='http://wrapper.close/' style='display:block;height:80px'>Back</a>"
                     "<img src='/mg/orrick.png' width='300' height='250' style='display:block'></body></html>"));
    testsupport::LoopbackServer::Reply picture;
    picture.body = testsupport::readFileText(std::string(QX_APP_DIR) + "/ads/house_orrick.png");
    ASSERT_FALSE(picture.body.empty()) << "the packaged house picture";
    picture.contentType = "image/png";
    server.route("GET", "/mg/orrick.png", picture);
    // The selector, Selvane's picture, its title screen.
    ASSERT_TRUE(driver->runScript("frames 300\ntap 301 791\nwait-text PLAY! 900\nframes 60\ntap-text \"MORE GAMES\"\n"))
        << driver->lastError();
    ASSERT_TRUE(page()) << "MORE GAMES opens the host's page";
    // page() is asked again on each pass, and tested before use, because the shim may not exist on
    // a given frame.
    ASSERT_TRUE(app_frames::runUntil(driver->app(), [this] { return page() && page()->webView()->stage(); }))
        << "the page is shown over the title";
    EXPECT_EQ(page()->webView()->title(), "More games");
    // The page's picture, under its two links: its top and bottom colours.
    ASSERT_TRUE(app_frames::runUntil(driver->app(), [this] { return !page()->webView()->isLoading(); }));
    ASSERT_TRUE(driver->runScript("frames 5\n")) << driver->lastError();
    EXPECT_EQ(server.count("GET", "/mg/orrick.png"), 1u);
    // Both points lie 20 inside the picture, which spans 160 to 410: y 180 is near its top and y
    // 390 near its bottom. Two different colours there show that the picture was drawn at full
    // height, not just fetched.
    EXPECT_TRUE(near(driver->pixel(20, 180), 0x0E2410)) << std::hex << driver->pixel(20, 180);
    EXPECT_TRUE(near(driver->pixel(20, 390), 0x4C8A3A)) << std::hex << driver->pixel(20, 390);

    // y 40 is the middle of the first link, which spans 0 to 80.
    ASSERT_TRUE(driver->runScript("tap 300 40\nframes 5\n")) << driver->lastError();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/orrick"});
    EXPECT_TRUE(QXGameWrapper::appController->showingMoreGames()) << "a link leaves the page open";

    // y 120 is the middle of the second link, which spans 80 to 160. Waiting for PLAY! makes the
    // script fail unless the title's own text is found again.
    ASSERT_TRUE(driver->runScript("tap 300 120\nframes 5\nwait-text PLAY! 120\n")) << driver->lastError();
    EXPECT_FALSE(QXGameWrapper::appController->showingMoreGames());
    EXPECT_FALSE(page());
    // Still one request at the end: neither following a link nor closing loaded the page a second
    // time.
    EXPECT_EQ(server.count("GET", "/mg/v/2/desktop/air.com.tallowick.tovrelscombopack/"), 1u);
}

}  // namespace
