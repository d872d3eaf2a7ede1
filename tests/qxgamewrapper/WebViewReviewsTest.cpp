// The publisher's page in a rectangle of the stage (the picker's newsfeed):
// shown once loaded unless hidden, its other links handed to the URL
// handler, a line about the connection when it cannot load.
#include <gtest/gtest.h>

#include "WebPageFixture.h"
#include "platform/runtime/TextField.h"
#include "platform/web/WebView.h"
#include "qxgamewrapper/urlHandlers/WebViewReviews.h"

using qxgamewrapper::urlHandlers::WebViewReviews;

namespace {

// Covers x 50 to 350 and y 100 to 300 of the stage. Page coordinates are offset by this corner.
constexpr SDL_Rect kRect{50, 100, 300, 200};

class WebViewReviewsTest : public WebPageFixture {
protected:
    // Works on a raw pointer to the stage, so it must be released before the application.
    std::unique_ptr<WebViewReviews> reviews;

    void SetUp() override {
        WebPageFixture::SetUp();
        // The two links are 50 pixels high and stacked from the top, so on the stage they cover y
        // 100 to 150 and 150 to 200. Below them only the background colour shows.
        server.route("GET", "/newsfeed/desktop/news",
                     reply("<html><body style='margin:0;background:#22aa44'>"
                           "<a href='/elsewhere' style='display:block;height:50px'>Elsewhere</a>"
                           "<a href='/newsfeed/desktop/news' style='display:block;height:50px'>Again</a></body></html>",
                           "text/html"));
    }
    void TearDown() override {
        // Goes first because the base teardown destroys the application and its stage.
        reviews.reset();
        WebPageFixture::TearDown();
    }
    void open(const std::string& address) {
        reviews = std::make_unique<WebViewReviews>(&stage(), kRect, handler, address);
    }
    // Waits for loading to end, whether it succeeded or failed, so the failure test can use it
    // too.
    bool loaded() {
        return runUntil([this] { return !reviews->webView()->isLoading(); });
    }
};

TEST_F(WebViewReviewsTest, LoadsAtOnceAndShowsThePageInItsRectangleOnceLoaded) {
    open(server.url("/newsfeed/desktop/news"));
    EXPECT_FALSE(onStage(reviews->webView().get()));
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(reviews->webViewLoaded());
    EXPECT_TRUE(onStage(reviews->webView().get()));
    // The point (250, 250) lies below both links and shows the page colour. The next one, at y
    // 310, is just outside the rectangle and shows the empty stage.
    EXPECT_EQ(pixel(kRect.x + 200, kRect.y + 150), 0x22AA44u);
    EXPECT_EQ(pixel(kRect.x + 200, kRect.y + kRect.h + 10), 0x000000u);
}

TEST_F(WebViewReviewsTest, HiddenWhileLoadingItStaysHiddenUntilShown) {
    open(server.url("/newsfeed/desktop/news"));
    // Called before any frame has run, so the end of loading must respect the hidden state and not
    // add the view.
    reviews->hide();
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(onStage(reviews->webView().get()));
    EXPECT_FALSE(onStage(reviews->statusText().get()));
    reviews->show();
    EXPECT_TRUE(onStage(reviews->webView().get()));
    reviews->hide();
    EXPECT_FALSE(onStage(reviews->webView().get()));
}

TEST_F(WebViewReviewsTest, ALinkElsewhereGoesToTheHandlerAndItsOwnAddressReloadsInside) {
    open(server.url("/newsfeed/desktop/news"));
    ASSERT_TRUE(loaded());
    // Stage y 120 falls on the first link, and y 170 further down falls on the second.
    tap(kRect.x + 20, kRect.y + 20);
    EXPECT_EQ(handler->links,
              std::vector<std::string>{"http | 127.0.0.1:" + std::to_string(server.port()) + "/elsewhere"});
    EXPECT_FALSE(reviews->webView()->isLoading());

    tap(kRect.x + 20, kRect.y + 70);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(handler->links.size(), 1u);
    // One request for the first load and one for the reload. The other link was never fetched,
    // only handed over.
    EXPECT_EQ(server.count("GET", "/newsfeed/desktop/news"), 2u);
    EXPECT_EQ(server.count("GET", "/elsewhere"), 0u);
}

TEST_F(WebViewReviewsTest, APageThatCannotLoadAsksForTheConnectionAndShowsNoView) {
    open(testsupport::LoopbackServer::refusedUrl("/newsfeed/desktop/news"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(reviews->statusText()->text(), WebViewReviews::kNoConnection);
    EXPECT_TRUE(onStage(reviews->statusText().get()));
    EXPECT_FALSE(onStage(reviews->webView().get()));
    // After a failed load, show must not bring up the view.
    reviews->show();
    EXPECT_FALSE(onStage(reviews->webView().get()));
    // Keeps the text alive past dispose, so it can still be asked whether it left the stage.
    auto text = reviews->statusText();
    reviews->dispose();
    EXPECT_FALSE(onStage(text.get()));
    EXPECT_FALSE(reviews->webView());
}

}  // namespace
