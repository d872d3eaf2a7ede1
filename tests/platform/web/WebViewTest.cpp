// The web view against a loopback server: a small page with its style sheet
// and picture drawn in its rectangle (headless, and the same pixels in a
// window under Xvfb), links raising cancellable location changes, redirects,
// load errors and scrolling.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Stage.h"
#include "platform/web/WebView.h"
#include "support/AppFrames.h"
#include "support/HeadlessApp.h"
#include "support/XvfbDisplay.h"
#include "support/services/LoopbackServer.h"

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::PointerInput;
using platform::web::WebView;
using testsupport::LoopbackServer;

namespace {

// PNG bytes of one colour.
std::string pngOf(int w, int h, uint32_t argb) {
    // SDL does not copy these pixels into the surface, so the vector has to outlive it; the last
    // argument but one, w * 4, is the length of a row in bytes.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), argb);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    // Room for the uncompressed pixels plus 4096 bytes for the PNG's own structure: an 8 x 6
    // picture gets 192 + 4096 = 4288 bytes.
    std::vector<uint8_t> buf(size_t(w) * size_t(h) * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    // The 0 keeps the stream open after saving. Its position is then the number of bytes written,
    // which has to be read before the close.
    IMG_SavePNG_RW(s, rw, 0);
    const auto written = size_t(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buf.begin(), buf.begin() + ptrdiff_t(written));
}

LoopbackServer::Reply reply(const std::string& body, const std::string& type, int status = 200) {
    LoopbackServer::Reply r;
    r.body = body;
    r.contentType = type;
    r.status = status;
    return r;
}

// The addresses are relative, so they resolve against /site/, where SetUp puts the files. The
// script would turn the body yellow if it ran, which the drawing test uses to show that it does
// not.
constexpr const char* kPage = R"html(<!DOCTYPE html>
<html><head><title>Our games</title><link rel="stylesheet" href="style.css">
<script>document.body.style.background = "yellow";</script></head>
<body><div id="box"></div><img src="pics/green.png" width="40" height="30">
<a id="next" href="next.html">Next page</a></body></html>)html";

// The pixel and tap positions in the tests follow from these sizes: the box takes page rows 0 to
// 39, the picture 50 to 79 after its margin, and the link 80 to 109. Changing a size here means
// changing those sums.
constexpr const char* kStyle = R"css(
body { margin: 0; background: #ff0000; }
#box { width: 50px; height: 40px; background: #0000ff; }
img { display: block; margin-top: 10px; }
#next { display: block; width: 120px; height: 30px; font-size: 20px; color: #000000; }
)css";

// Where the view sits on the 600 x 1024 stage.
constexpr SDL_Rect kPort{10, 20, 200, 160};

class WebViewTest : public HeadlessApp {
protected:
    LoopbackServer server;
    std::shared_ptr<WebView> view = std::make_shared<WebView>();
    std::vector<std::string> events, locations;
    bool cancelNavigation = false;

    // The base fixture comes first, then the routes, and the listeners last, so a test only has to
    // pick an address. The view is not put on the stage here; tests that draw or tap do that
    // themselves.
    void SetUp() override {
        HeadlessApp::SetUp();
        server.route("GET", "/site/page.html", reply(kPage, "text/html"));
        server.route("GET", "/site/style.css", reply(kStyle, "text/css"));
        server.route("GET", "/site/pics/green.png", reply(pngOf(8, 6, 0xFF00FF00u), "image/png"));
        server.route("GET", "/site/next.html",
                     reply("<html><head><title>Second</title></head><body>Two</body></html>", "text/html"));
        view->setViewPort(kPort);
        view->addEventListener(WebView::kComplete, EventListener([this](Event&) { events.push_back("complete"); }));
        view->addEventListener(WebView::kError, EventListener([this](Event& e) {
                                   events.push_back("error: " + e.data.get("text").toText());
                               }));
        // The address is noted before the decision to cancel, so locations holds refused changes
        // as well as followed ones.
        view->addEventListener(WebView::kLocationChanging, EventListener([this](Event& e) {
                                   locations.push_back(e.data.get("location").toText());
                                   if (cancelNavigation) e.preventDefault();
                               }));
    }
    void TearDown() override {
        // The view goes before the base fixture does, because it may still be on the app's stage
        // and its listeners point into this fixture.
        view->dispose();
        view.reset();
        HeadlessApp::TearDown();
    }

    bool runUntil(const std::function<bool()>& done) { return app_frames::runUntil(*app, done); }
    // True once loading has stopped, whatever the reason: a failed or cancelled load counts too.
    // Tests therefore look at events or location afterwards to learn how it ended.
    bool loaded() {
        return runUntil([this] { return !view->isLoading(); });
    }
    std::vector<uint32_t> shot() {
        app->draw();
        return app->renderer().readPixels();
    }
    // Pixels are stored row by row, so the index is y * width + x, and both must lie inside the
    // frame. The mask drops alpha, leaving 0xRRGGBB to compare with the style sheet's colours.
    uint32_t px(const std::vector<uint32_t>& v, int x, int y) {
        return v[size_t(y) * size_t(app->renderer().width()) + size_t(x)] & 0xFFFFFFu;
    }
    void tap(float x, float y) { app_frames::tap(*app, x, y); }
};

TEST_F(WebViewTest, DrawsThePageWithItsStyleSheetAndPictureInsideItsRectangle) {
    view->setStage(&app->stage());
    view->loadURL(server.url("/site/page.html"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_EQ(view->title(), "Our games");
    EXPECT_EQ(view->location(), server.url("/site/page.html"));

    const auto v = shot();
    EXPECT_EQ(px(v, kPort.x + 20, kPort.y + 20), 0x0000FFu) << "the box of the style sheet";
    EXPECT_EQ(px(v, kPort.x + 150, kPort.y + 20), 0xFF0000u) << "the body, not the script's yellow";
    // Page row 65 is the middle of the picture's rows 50 to 79. The file is only 8 x 6, so green
    // here, 20 pixels in, shows that the width and height attributes are applied.
    EXPECT_EQ(px(v, kPort.x + 20, kPort.y + 40 + 10 + 15), 0x00FF00u) << "the picture, scaled to 40 x 30";
    EXPECT_EQ(px(v, kPort.x + 60, kPort.y + 40 + 10 + 15), 0xFF0000u) << "beside the picture";
    EXPECT_EQ(px(v, kPort.x - 5, kPort.y + 20), 0x000000u) << "left of the rectangle";
    EXPECT_EQ(px(v, kPort.x + 20, kPort.y + kPort.h + 5), 0x000000u) << "below the rectangle";
    // The link's text, set in the platform's font, darkens its line.
    int dark = 0;
    // Black text on red changes only the red channel, and a value below 0x400000 means red has
    // dropped under a quarter of its range. Counting such pixels over the link's 120 x 30 area,
    // and asking for just over 40 of 3600, avoids depending on exact glyph shapes.
    for (int y = kPort.y + 80; y < kPort.y + 110; ++y)
        for (int x = kPort.x; x < kPort.x + 120; ++x) dark += px(v, x, y) < 0x400000u;
    EXPECT_GT(dark, 40);
}

TEST_F(WebViewTest, AClickOnALinkRaisesACancellableLocationChange) {
    view->setStage(&app->stage());
    view->loadURL(server.url("/site/page.html"));
    ASSERT_TRUE(loaded());
    // Page row 90, ten pixels into the link, which begins at row 80.
    const float linkX = kPort.x + 30, linkY = kPort.y + 40 + 10 + 30 + 10;

    cancelNavigation = true;
    tap(linkX, linkY);
    ASSERT_EQ(locations, std::vector<std::string>{server.url("/site/next.html")});
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->location(), server.url("/site/page.html"));
    // One more frame gives a request that was started in spite of the cancel the chance to show up
    // in the server's count.
    app->runFrame();
    EXPECT_EQ(server.count("GET", "/site/next.html"), 0u);

    cancelNavigation = false;
    tap(linkX, linkY);
    ASSERT_TRUE(loaded());
    // Two, because the cancelled attempt was recorded as well; the server's count of one shows
    // that only the second tap fetched the page.
    EXPECT_EQ(locations.size(), 2u);
    EXPECT_EQ(view->location(), server.url("/site/next.html"));
    EXPECT_EQ(view->title(), "Second");
    EXPECT_EQ(server.count("GET", "/site/next.html"), 1u);
}

TEST_F(WebViewTest, AClickAwayFromLinksAndADragFollowNothing) {
    std::string tall = "<html><body style='margin:0'><a href='far.html' style='display:block;height:100px'>x</a>";
    for (int i = 0; i < 40; ++i) tall += "<p>line " + std::to_string(i) + "</p>";
    server.route("GET", "/site/tall.html", reply(tall + "</body></html>", "text/html"));
    view->setStage(&app->stage());
    view->loadURL(server.url("/site/tall.html"));
    ASSERT_TRUE(loaded());
    ASSERT_GT(view->contentHeight(), kPort.h);

    // Page row 150 is below the link, which fills the first 100 rows.
    tap(kPort.x + 100, kPort.y + 150);
    EXPECT_TRUE(locations.empty());

    // Pressed on the link, dragged up: the page scrolls, the link is not followed.
    app->injectPointer(PointerInput{0, PointerInput::Phase::Down, float(kPort.x + 20), float(kPort.y + 50)});
    app->runFrame();
    for (int step = 1; step <= 4; ++step) {
        app->injectPointer(PointerInput{0, PointerInput::Phase::Move, float(kPort.x + 20), float(kPort.y + 50 - 10 * step)});
        app->runFrame();
    }
    // Released where the last move ended, so this adds no scrolling. With the page scrolled by 40,
    // row 10 of the view shows page row 50, the same spot of the link that was pressed; only the
    // movement in between keeps this from being a click.
    app->injectPointer(PointerInput{0, PointerInput::Phase::Up, float(kPort.x + 20), float(kPort.y + 10)});
    app->runFrame();
    EXPECT_EQ(view->scrollY(), 40);
    EXPECT_TRUE(locations.empty());
    // Far beyond the end on purpose: the offset is limited so that the last rows of the page sit
    // at the bottom of the view.
    view->setScrollY(1 << 20);
    EXPECT_EQ(view->scrollY(), view->contentHeight() - kPort.h);
}

TEST_F(WebViewTest, ARedirectIsALocationChangeToo) {
    LoopbackServer::Reply moved = reply("", "text/html", 302);
    moved.headers = {{"Location", server.url("/site/next.html")}};
    server.route("GET", "/site/old.html", moved);

    cancelNavigation = true;
    view->loadURL(server.url("/site/old.html"));
    ASSERT_TRUE(loaded());
    // Only the redirect's target is listed. The address given to loadURL itself raises no location
    // change.
    EXPECT_EQ(locations, std::vector<std::string>{server.url("/site/next.html")});
    EXPECT_TRUE(events.empty()) << "a cancelled page neither completes nor fails";

    cancelNavigation = false;
    view->loadURL(server.url("/site/old.html"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_EQ(view->location(), server.url("/site/next.html"));
}

struct ErrorCase {
    std::string name;
    // A function rather than a string, because the cases are built before any fixture exists and
    // the server's addresses can be asked for only once it does.
    std::function<std::string(LoopbackServer&)> address;
};

class WebViewErrorTest : public WebViewTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(WebViewErrorTest, APageThatCannotBeLoadedRaisesOneErrorAndShowsNothing) {
    // The reply has a body that could be drawn, so the black pixel checked at the end shows that
    // the status decides, not the content.
    server.route("GET", "/site/broken.html", reply("gone", "text/html", 500));
    view->setStage(&app->stage());
    view->loadURL(GetParam().address(server));
    ASSERT_TRUE(loaded());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("error: ", 0), 0u) << events[0];
    // The prefix alone is 7 characters, so a longer entry means the event carried a text.
    EXPECT_GT(events[0].size(), 7u) << "the error names what failed";
    const auto v = shot();
    EXPECT_EQ(px(v, kPort.x + 20, kPort.y + 20), 0x000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebViewErrorTest,
    ::testing::Values(ErrorCase{"NobodyListens", [](LoopbackServer&) { return LoopbackServer::refusedUrl("/x.html"); }},
                      ErrorCase{"ServerError", [](LoopbackServer& s) { return s.url("/site/broken.html"); }},
                      ErrorCase{"NotFound", [](LoopbackServer& s) { return s.url("/site/missing.html"); }},
                      ErrorCase{"FileOutsideTheApplication", [](LoopbackServer&) { return std::string("../../etc/passwd"); }},
                      ErrorCase{"OtherScheme", [](LoopbackServer&) { return std::string("wrapper://close/"); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(WebViewTest, AMissingPictureOrStyleSheetDoesNotStopThePage) {
    server.route("GET", "/site/bare.html",
                 reply("<html><head><link rel=stylesheet href=none.css></head><body style='margin:0;background:#00ff00'>"
                       "<img src='none.png' width=10 height=10><img src='javascript:alert(1)'></body></html>",
                       "text/html"));
    view->setStage(&app->stage());
    view->loadURL(server.url("/site/bare.html"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    // Green comes from the inline style and the point is well clear of the 10 x 10 picture, so the
    // page was drawn although its style sheet and picture were not found.
    EXPECT_EQ(px(shot(), kPort.x + 100, kPort.y + 100), 0x00FF00u);
    EXPECT_EQ(server.count("GET", "/site/none.png"), 1u);
}

TEST_F(WebViewTest, AWindowUnderXvfbShowsTheSamePixelsAsHeadless) {
    view->setStage(&app->stage());
    view->loadURL(server.url("/site/page.html"));
    ASSERT_TRUE(loaded());
    const auto headless = shot();

    XvfbDisplay x11;
    if (!x11.up()) GTEST_SKIP() << x11.error();
    SDL_Window* window = SDL_CreateWindow("web view", 0, 0, 600, 1024, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block ends the renderer's life before SDL_DestroyWindow is called on the
        // window it draws to.
        auto windowed = platform::render::Renderer::createForWindow(window, false);
        ASSERT_NE(windowed, nullptr);
        windowed->clear({0, 0, 0, 255});
        // The window has no stage of its own, so the view is drawn directly and the translation
        // puts it where the stage had it.
        view->render(*windowed, platform::runtime::Matrix::translation(float(kPort.x), float(kPort.y)), 1);
        const auto win = windowed->readPixels();
        size_t differing = 0;
        for (int y = kPort.y; y < kPort.y + kPort.h; ++y)
            for (int x = kPort.x; x < kPort.x + kPort.w; ++x)
                differing += (win[size_t(y) * 600 + size_t(x)] & 0xFFFFFFu) != px(headless, x, y);
        EXPECT_EQ(differing, 0u) << "on " << windowed->driverInfo();
        // Two equally empty pictures would also agree, so one pixel of the blue box is checked by
        // value.
        EXPECT_EQ(win[size_t(kPort.y + 20) * 600 + size_t(kPort.x + 20)] & 0xFFFFFFu, 0x0000FFu);
    }
    SDL_DestroyWindow(window);
}

}  // namespace
