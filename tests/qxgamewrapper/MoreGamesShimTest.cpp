// The more-games page: its address, the web form against a loopback
// server (shown once loaded, close links, every other navigation handed to
// the URL handler, redirects, load errors) and the offline picture.
#include <gtest/gtest.h>

#include "WebPageFixture.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/TextField.h"
#include "platform/web/WebView.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/adservices/MoreGamesShim.h"
#include "wintermoss/core/InlineCommand.h"

using qxgamewrapper::adservices::MoreGamesShim;

namespace {

// The inputs of createUrl() and the address expected. The developer can be absent, empty or
// "default", and in all three cases the address ends after the game id.
struct AddressCase {
    std::string name, base, platform, gameId;
    std::optional<std::string> developer;
    std::string address;
};

class MoreGamesAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MoreGamesAddress, IsBuiltFromTheBaseVersionPlatformGameAndDeveloper) {
    const auto& c = GetParam();
    EXPECT_EQ(MoreGamesShim::createUrl(c.base, c.platform, c.gameId, c.developer), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoreGamesAddress,
    ::testing::Values(
        AddressCase{"NoDeveloper", "https://mg.example", "googleplay", "air.a", std::nullopt,
                    "https://mg.example/v/2/googleplay/air.a/"},
        AddressCase{"Developer", "https://mg.example", "googleplay", "air.a", "D7", "https://mg.example/v/2/googleplay/air.a/D7/"},
        AddressCase{"DefaultDeveloper", "https://mg.example", "nook", "air.a", "default", "https://mg.example/v/2/nook/air.a/"},
        AddressCase{"EmptyDeveloper", "https://mg.example", "nook", "air.a", "", "https://mg.example/v/2/nook/air.a/"},
        AddressCase{"BaseWithSlash", "https://mg.example/", "amazon", "air.a", std::nullopt,
                    "https://mg.example//v/2/amazon/air.a/"},
        AddressCase{"IdsCannotAddStepsOrAQuery", "https://mg.example", "desktop", "../x?y=1", "a/b",
                    "https://mg.example/v/2/desktop/..%2Fx%3Fy%3D1/a%2Fb/"}),
    [](const auto& info) { return info.param.name; });

TEST(MoreGamesCloseLink, IsOneOfThreeInAnyLetterCase) {
    // The whole link is compared without regard to letter case. The http form may lack its final
    // slash, but the wrapper form needs it, and a further path or the https scheme makes it an
    // ordinary link, as the second list shows.
    for (const char* link : {"http://wrapper.close", "http://wrapper.close/", "wrapper://close/", "HTTP://WRAPPER.CLOSE",
                             "Wrapper://Close/"})
        EXPECT_TRUE(MoreGamesShim::isCloseLink(link)) << link;
    for (const char* link : {"http://wrapper.close/x", "wrapper://close", "https://wrapper.close/", ""})
        EXPECT_FALSE(MoreGamesShim::isCloseLink(link)) << link;
}

class MoreGamesPage : public WebPageFixture {
protected:
    // Counts the runs of the close command that open() gives the page.
    int closes = 0;
    std::shared_ptr<MoreGamesShim> page;

    // What createUrl() builds for the desktop platform and the game id "tests.host" with no
    // developer. It has to match the route in servePage() to the letter, final slash included.
    std::string pageUrl() const { return server.url("/mg/v/2/desktop/tests.host/"); }
    // The layout is fixed so that tests can aim by pixel: the link fills the top 100 rows, and the
    // 4 x 4 picture, stretched to 50 x 50, sits below it at the left. So 300, 50 hits the link,
    // 20, 120 the picture and 300, 600 the bare background.
    void servePage(const std::string& href) {
        server.route("GET", "/mg/v/2/desktop/tests.host/",
                     reply("<html><head><title>More</title></head><body style='margin:0;background:#336699'>"
                           "<a href='" + href + "' style='display:block;height:100px;background:#ffcc00'>Go</a>"
                           "<img src='/pics/a.png' width=50 height=50></body></html>",
                           "text/html"));
        server.route("GET", "/pics/a.png", reply(png(4, 4, 0xFF00FF00u), "image/png"));
    }
    // Puts the page on the stage with a command that takes it off again, as a host would when
    // closing. An empty base makes the page use the context's address, so a test changes that
    // before calling this.
    void open(const std::string& base = "") {
        auto close = std::make_shared<wintermoss::core::InlineCommand>("Close", [this](const auto&) {
            ++closes;
            if (page && page->parent()) page->parent()->removeChild(page);
        });
        page = std::make_shared<MoreGamesShim>(SDL_Rect{0, 0, 600, 1024}, close, context, "tests.host", base);
        stage().addChild(page);
    }
    // An error also ends the wait, so a failed load is reported at once; the second check then
    // turns it into false.
    bool shown() {
        return runUntil([this] { return onStage(page->webView().get()) || page->hadError(); }) &&
               onStage(page->webView().get());
    }
    void TearDown() override {
        page.reset();
        // The orientation is a static, so it is put back here; otherwise one test's value would
        // decide the picture of a later one.
        qxgamewrapper::QXGameWrapper::ORIENTATION = "unknown";
        WebPageFixture::TearDown();
    }
};

TEST_F(MoreGamesPage, LoadsOnlyOnTheStageAndShowsThePageOverItOnceLoaded) {
    servePage("https://store.example/a");
    auto close = std::make_shared<wintermoss::core::InlineCommand>("Close", [](const auto&) {});
    page = std::make_shared<MoreGamesShim>(SDL_Rect{0, 0, 600, 1024}, close, context, "tests.host", "");
    // A frame runs with the page built but not on the stage: neither a request nor a stat may come
    // from building it alone.
    app->runFrame();
    EXPECT_EQ(server.count(), 0u) << "nothing loads before the page is on the stage";
    EXPECT_TRUE(stats.empty());

    // Joining the stage is what starts the load and sends stat 3. The loading text is already
    // there when addChild() returns.
    stage().addChild(page);
    EXPECT_EQ(page->statusText()->text(), MoreGamesShim::kLoading);
    ASSERT_TRUE(shown());
    EXPECT_EQ(page->remoteURL(), pageUrl());
    EXPECT_EQ(stats, (std::vector<std::pair<int, std::string>>{{3, ""}}));
    EXPECT_EQ(pixel(300, 50), 0xFFCC00u) << "the link's block";
    EXPECT_EQ(pixel(20, 120), 0x00FF00u) << "the page's picture";
    EXPECT_EQ(pixel(300, 600), 0x336699u) << "the page's background";

    stage().removeChild(page);
    EXPECT_FALSE(onStage(page->webView().get())) << "taken off, the page takes its web view along";
}

// A link on the page and what tapping it must do: either run the close command or hand the address
// to the URL handler, but not both.
struct NavigationCase {
    std::string name, href;
    bool closes;
    std::vector<std::string> handed;  // what reaches the URL handler
};

class MoreGamesNavigation : public MoreGamesPage, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(MoreGamesNavigation, CloseLinksCloseAndEveryOtherAddressGoesToTheURLHandler) {
    const auto& c = GetParam();
    servePage(c.href);
    open();
    ASSERT_TRUE(shown());
    tap(300, 50);
    EXPECT_EQ(closes, c.closes ? 1 : 0);
    // The server's port differs from run to run.
    std::vector<std::string> handed = handler->links;
    for (auto& l : handed) {
        const std::string port = ":" + std::to_string(server.port());
        if (auto at = l.find(port); at != std::string::npos) l.erase(at, port.size());
    }
    EXPECT_EQ(handed, c.handed);
    // The tap's navigation has to be stopped inside the web view, not just reported, so the view
    // keeps its address.
    EXPECT_EQ(page->webView()->location(), pageUrl()) << "the page's own address stays";
    // Lets a request that had been sent by mistake reach the server before its count is checked.
    settle();
    EXPECT_EQ(server.count("GET", "/other.html"), 0u);
    EXPECT_EQ(onStage(page.get()), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Links, MoreGamesNavigation,
    ::testing::Values(
        NavigationCase{"CloseLink", "http://wrapper.close", true, {}},
        NavigationCase{"CloseLinkSlash", "http://wrapper.close/", true, {}},
        NavigationCase{"CloseLinkCapitals", "HTTP://WRAPPER.CLOSE", true, {}},
        NavigationCase{"CloseScheme", "wrapper://close/", true, {}},
        NavigationCase{"WebLink", "https://store.example/app?id=1", false, {"https | store.example/app?id=1"}},
        NavigationCase{"StoreScheme", "nookdetails://2940", false, {"nookdetails | 2940"}},
        NavigationCase{"OtherPageOfTheSite", "/other.html", false, {"http | 127.0.0.1/other.html"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(MoreGamesPage, ALinkToItsOwnAddressReloadsInsideThePage) {
    // The link leads to the very address the page was loaded from, which is the one navigation
    // left to the web view. It shows as a second request at the server and nothing at the URL
    // handler.
    servePage("/mg/v/2/desktop/tests.host/");
    open();
    ASSERT_TRUE(shown());
    tap(300, 50);
    // The tap starts the reload; the request count is final only once it has ended.
    ASSERT_TRUE(runUntil([this] { return !page->webView()->isLoading(); }));
    EXPECT_TRUE(handler->links.empty());
    EXPECT_EQ(server.count("GET", "/mg/v/2/desktop/tests.host/"), 2u);
    EXPECT_EQ(closes, 0);
}

TEST_F(MoreGamesPage, ARedirectEvenToTheAddressWithoutItsSlashIsHandedOn) {
    // The target differs from the page's address only by the final slash. The comparison is exact,
    // so even this counts as another address.
    testsupport::LoopbackServer::Reply moved = reply("", "text/html", 302);
    moved.headers = {{"Location", server.url("/mg/v/2/desktop/tests.host")}};
    server.route("GET", "/mg/v/2/desktop/tests.host/", moved);
    // The target has an answer of its own, so if the redirect were followed, the view would load
    // and appear on the stage, and the last check would fail.
    server.route("GET", "/mg/v/2/desktop/tests.host", reply("<html><body>elsewhere</body></html>", "text/html"));
    open();
    ASSERT_TRUE(runUntil([this] { return !handler->links.empty(); }));
    EXPECT_EQ(handler->links, std::vector<std::string>{"http | 127.0.0.1:" + std::to_string(server.port()) +
                                                       "/mg/v/2/desktop/tests.host"});
    settle();
    EXPECT_FALSE(onStage(page->webView().get()));
}

TEST_F(MoreGamesPage, WithoutTheSiteItShowsTheOfflineMessageAndATapCloses) {
    // An address that refuses connections gives a load error without a wait for a slow server.
    context->moreGamesBaseURL = testsupport::LoopbackServer::refusedUrl("/mg");
    open();
    ASSERT_TRUE(runUntil([this] { return page->hadError(); }));
    // A desktop has no back button; the page names the tap that closes it.
    EXPECT_EQ(page->statusText()->text(), MoreGamesShim::kOfflineDesktop);
    EXPECT_FALSE(onStage(page->webView().get()));
    // The stat counts the opening of the page, so it is sent although the load failed.
    EXPECT_EQ(stats, (std::vector<std::pair<int, std::string>>{{3, ""}}));
    EXPECT_TRUE(std::any_of(debugLines.begin(), debugLines.end(),
                            [](const std::string& l) { return l == "load error on more games page."; }));
    // After an error the page itself takes the tap, with no web view over it, and any spot such as
    // this one near the bottom runs the close command.
    tap(300, 900);
    EXPECT_EQ(closes, 1);
}

TEST_F(MoreGamesPage, OnADeviceTheOfflineMessageNamesItsBackButton) {
    // Set before open(), because the wording depends on the platform in the context.
    context->platform = qxgamewrapper::PlatformType::GOOGLEPLAY;
    context->moreGamesBaseURL = testsupport::LoopbackServer::refusedUrl("/mg");
    open();
    ASSERT_TRUE(runUntil([this] { return page->hadError(); }));
    EXPECT_EQ(page->statusText()->text(), MoreGamesShim::kOffline);
}

TEST_F(MoreGamesPage, LoadingShowsOnlyUntilThePageHasArrived) {
    servePage("/mg/v/2/desktop/tests.host/");
    open();
    EXPECT_EQ(page->statusText()->text(), MoreGamesShim::kLoading);
    ASSERT_TRUE(shown());
    EXPECT_EQ(page->statusText()->text(), "") << "nothing loads any more";
}

TEST_F(MoreGamesPage, ClosedBeforeItsPageArrivedItNeverShowsIt) {
    servePage("https://store.example/a");
    open();
    // Taken off while its load may still be running. The frames that follow let the reply come in,
    // and the finished load must not put the web view on a stage that the page has left.
    stage().removeChild(page);
    settle();
    app->runFrame();
    EXPECT_FALSE(onStage(page->webView().get()));
    EXPECT_EQ(stage().numChildren(), 0);
}

// A reason for the page to stay offline and the picture it should choose: P or L by the
// orientation. An empty loc leaves that setting unwritten.
struct OfflineCase {
    std::string name;
    bool useMoreGames;
    std::string loc, orientation, picture;
};

class MoreGamesOffline : public MoreGamesPage, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(MoreGamesOffline, ShowsThePackagedPictureThatClosesWhenTapped) {
    const auto& c = GetParam();
    // Both pictures are present in different colours, so a wrong choice shows up as the wrong
    // pixel. They hold PNG data under a .jpg name, so decoding has to go by the content.
    writeAppFile("moregamesP.jpg", png(600, 1024, 0xFF804020u));
    writeAppFile("moregamesL.jpg", png(600, 1024, 0xFF204080u));
    context->useMoreGames = c.useMoreGames;
    if (!c.loc.empty()) settings({{"loc", c.loc}});
    qxgamewrapper::QXGameWrapper::ORIENTATION = c.orientation;
    servePage("https://store.example/a");
    open();
    ASSERT_TRUE(page->offline());
    // Having a second child is not enough, as the picture may not be drawn yet; the wait also
    // needs the middle pixel to differ from the page's own 0xF3F3F3.
    ASSERT_TRUE(runUntil([this] { return page->numChildren() > 1 && pixel(300, 500) != 0xF3F3F3u; }));
    EXPECT_EQ(pixel(300, 500), c.picture == "P" ? 0x804020u : 0x204080u);
    // The web page is routed and could be fetched, so a count of 0 shows that it was not even
    // asked for.
    EXPECT_EQ(server.count(), 0u) << "no web page is loaded";
    EXPECT_EQ(stats, (std::vector<std::pair<int, std::string>>{{3, ""}}));
    tap(300, 500);
    EXPECT_EQ(closes, 1);
}

// The last case leaves more games switched on and turns the page offline through the loc setting
// alone.
INSTANTIATE_TEST_SUITE_P(Contexts, MoreGamesOffline,
                         ::testing::Values(OfflineCase{"NoMoreGamesPortrait", false, "", "portrait", "P"},
                                           OfflineCase{"NoMoreGamesLandscape", false, "", "landscape", "L"},
                                           OfflineCase{"LocSwitch", true, "true", "portrait", "P"}),
                         [](const auto& info) { return info.param.name; });

// The packaged picture fits the page, whole and centred, whatever its shape
// and the page's; nothing says "Loading..." over it.
struct FitCase {
    std::string name;
    int pictureW, pictureH;
    std::vector<std::pair<int, int>> picture, margin;  // page pixels inside and outside the picture
};

// Googletest would otherwise print the struct's raw bytes as the parameter of a failed case.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class MoreGamesPictureFit : public MoreGamesPage, public ::testing::WithParamInterface<FitCase> {};

TEST_P(MoreGamesPictureFit, ThePictureFitsThePageWholeAndCentred) {
    const auto& c = GetParam();
    writeAppFile("moregamesP.jpg", png(c.pictureW, c.pictureH, 0xFF204080u));
    context->useMoreGames = false;
    qxgamewrapper::QXGameWrapper::ORIENTATION = "portrait";
    open();
    // The middle of the page lies inside the fitted picture for each of the shapes, so its colour
    // changes once the picture is drawn.
    ASSERT_TRUE(runUntil([this] { return page->numChildren() > 1 && pixel(300, 512) != 0xF3F3F3u; }));
    for (const auto& [x, y] : c.picture) EXPECT_EQ(pixel(x, y), 0x204080u) << "picture at " << x << ", " << y;
    for (const auto& [x, y] : c.margin) EXPECT_EQ(pixel(x, y), 0xF3F3F3u) << "page at " << x << ", " << y;
    EXPECT_EQ(page->statusText()->text(), "");
    tap(300, 512);
    EXPECT_EQ(closes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MoreGamesPictureFit,
    ::testing::Values(
        // 1024 x 600 on a 600 x 1024 page: 600 x 352 across the middle.
        FitCase{"WidePictureOnATallPage", 1024, 600, {{2, 340}, {597, 512}, {300, 684}}, {{300, 100}, {300, 900}}},
        // Half the page's size: doubled, it fills the page.
        FitCase{"SmallPicture", 300, 512, {{2, 2}, {597, 1021}}, {}},
        // Taller than the page: 300 x 1024 in the middle.
        FitCase{"TallPicture", 300, 1024, {{152, 10}, {447, 1013}}, {{100, 512}, {500, 512}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(MoreGamesPage, WithoutItsPictureTheOfflinePageSaysHowBackAndATapCloses) {
    // No picture is written to the application folder, so loading it fails and the page falls back
    // on the text used when the site is out of reach.
    context->useMoreGames = false;
    qxgamewrapper::QXGameWrapper::ORIENTATION = "portrait";
    open();
    ASSERT_TRUE(page->offline());
    // The failure is reported only after some frames, so the text is waited for instead of being
    // read at once.
    ASSERT_TRUE(runUntil([this] { return page->statusText()->text() == MoreGamesShim::kOfflineDesktop; }))
        << "the page's picture is missing: " << page->statusText()->text();
    EXPECT_TRUE(std::any_of(debugLines.begin(), debugLines.end(),
                            [](const std::string& l) { return l == "load error on more games picture."; }));
    tap(300, 900);
    EXPECT_EQ(closes, 1);
}

}  // namespace
