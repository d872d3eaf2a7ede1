// The house-advert box against a loopback feed: the list, its packaged
// fall-back, the pictures, rotation, taps and stats, hiding and shutting
// down at any time.
#include <gtest/gtest.h>

#include "WebPageFixture.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/Sprite.h"
#include "qxgamewrapper/adservices/Advert.h"
#include "qxgamewrapper/adservices/AdvertRotator.h"
#include "qxgamewrapper/adservices/InGameAd.h"

using qxgamewrapper::adservices::Advert;
using qxgamewrapper::adservices::InGameAd;
using Stats = std::vector<std::pair<int, std::string>>;

namespace {

// Appends one element of another name to the list it builds, so each count of adverts also checks
// that only advert elements are taken: three strings give four children but three adverts.
std::string advertList(const std::vector<std::string>& adverts) {
    std::string xml = "<?xml version=\"1.0\"?><adverts>";
    for (const auto& a : adverts) xml += a;
    return xml + "<other id=\"x\"/></adverts>";
}

class InGameAdTest : public WebPageFixture {
protected:
    // Made by load() and not by SetUp(), so a test can first route the feed, change the context or
    // write packaged files.
    std::unique_ptr<InGameAd> box;
    // Filled by the callback that load() installs and read by count(). It is not emptied by a
    // second load(), so the lines of both boxes add up.
    std::vector<std::string> logLines;
    // SetUp() puts this at stage index 0 and hostDisplay at index 1. The advert container has to
    // slip in between them, which makes index 1 its place and moves hostDisplay to 2.
    std::shared_ptr<platform::runtime::Sprite> module = std::make_shared<platform::runtime::Sprite>();
    std::shared_ptr<platform::runtime::Sprite> hostDisplay = std::make_shared<platform::runtime::Sprite>();

    void SetUp() override {
        WebPageFixture::SetUp();
        // The address already carries a query, so the box has to join its own parameter with an
        // ampersand: "d=desktop" becomes "d=desktop&g=tests.host".
        context->inGameAdURL = server.url("/web/selector/ads/?d=desktop");
        context->localAdURL = "ads/adverts-desktop.xml";
        stage().addChild(module);
        stage().addChild(hostDisplay);
        // Three pictures of one size differ only in colour, so a single pixel tells which advert
        // is showing. The leading FF is alpha, which pixel() leaves out: 0xFFFF0000 here reads
        // back as 0xFF0000.
        server.route("GET", "/pics/red.png", reply(png(300, 250, 0xFFFF0000u), "image/png"));
        server.route("GET", "/pics/green.png", reply(png(300, 250, 0xFF00FF00u), "image/png"));
        server.route("GET", "/pics/blue.png", reply(png(300, 250, 0xFF0000FFu), "image/png"));
    }
    void TearDown() override {
        // The box was given the stage's address and the context, so it is destroyed before the
        // base fixture's own tear-down.
        box.reset();
        WebPageFixture::TearDown();
    }
    // The route names the path alone, although the box's request carries a query. Calling this
    // again replaces the answer, which is how the rotation test changes from three adverts to one.
    void feed(const std::string& body, int status = 200) {
        server.route("GET", "/web/selector/ads/", reply(body, "text/xml", status));
    }
    // The ids 7, 8 and 9 differ from the positions 0, 1 and 2, so a stat that sent the position
    // instead of the id would be noticed. The last link has no scheme separator on purpose.
    void threeAdverts() {
        feed(advertList({R"(<advert id="7" imageUrl=")" + server.url("/pics/red.png") + R"(" link="https://store.example/red"/>)",
                         R"(<advert id="8" imageUrl=")" + server.url("/pics/green.png") + R"(" link="nookdetails://2940"/>)",
                         R"(<advert id="9" imageUrl=")" + server.url("/pics/blue.png") + R"(" link="no scheme here"/>)"}));
    }
    // With the default corner, a 300 x 250 picture covers x 150 to 449 and y 345 to 594. The tests
    // therefore probe 160, 355 inside it and 140, 355 left of it, and tap at 200, 400.
    void load(double x = 150, double y = 345) {
        box = std::make_unique<InGameAd>(&stage(), context, "tests.host");
        // Set before loading starts, so that the lines written during loadAndShowAd() are caught
        // too.
        box->log = [this](const std::string& line) { logLines.push_back(line); };
        box->loadAndShowAd(x, y);
    }
    // The list and the pictures that can arrive have arrived (decoded and shown).
    bool listSettled() {
        return settle() && runUntil([this] {
                   // Without a rotator there are no pictures to wait for, as when no list could be
                   // used or the box was shut down. Answering true here keeps the wait from
                   // running out.
                   if (!box->adRotator()) return true;
                   // A picture whose address may not be fetched gets no content, so it is passed
                   // over; waiting for it would fail the tests that list one deliberately.
                   for (const auto& advert : box->adRotator()->adverts())
                       if (Advert::fetchablePicture(advert->imageUrl()) && !advert->picture()->content()) return false;
                   return true;
               });
    }
    bool onStageAtOne() {
        // The order of the conditions matters: the container may still be null, and getChildAt(1)
        // needs at least two children on the stage.
        return box->adContainer() && stage().numChildren() > 1 && stage().getChildAt(1) == box->adContainer();
    }
    // Gives -1 when there is no rotator, which cannot be mistaken for a position in the list.
    int shownIndex() const { return box->adRotator() ? box->adRotator()->currentIndex() : -1; }
    size_t count(const std::string& line) const { return size_t(std::count(logLines.begin(), logLines.end(), line)); }
};

TEST_F(InGameAdTest, TheFeedsFirstAdvertShowsInTheSlotDirectlyAboveTheModule) {
    threeAdverts();
    load();
    // loadAndShowAd() has returned, but the reply is handled only when the loop runs in
    // listSettled(), so nothing may be on the stage yet.
    EXPECT_FALSE(onStageAtOne()) << "the box waits for its list";
    ASSERT_TRUE(listSettled());
    ASSERT_TRUE(box->adRotator());
    EXPECT_TRUE(onStageAtOne());
    EXPECT_EQ(stage().getChildAt(0), module);
    EXPECT_EQ(box->adContainer()->x(), 150);
    EXPECT_EQ(box->adContainer()->y(), 345);
    EXPECT_EQ(box->adRotator()->adverts().size(), 3u) << "only the advert elements count";
    // Stat 9 with an empty text marks the advert as seen. It is sent once for the showing, not
    // once for each of the three adverts loaded.
    EXPECT_EQ(stats, (Stats{{9, ""}}));
    EXPECT_EQ(count("Ad Loaded successfully."), 1u);
    EXPECT_EQ(count("Creating ad rotator.."), 1u);
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].path, "/web/selector/ads/");
    EXPECT_EQ(requests[0].rawQuery, "d=desktop&g=tests.host");
    // Blue belongs to the third advert, which has not been shown, so its request proves that
    // pictures are fetched with the list and not on their turn.
    EXPECT_EQ(server.count("GET", "/pics/blue.png"), 1u) << "every picture is asked for at once";
    EXPECT_EQ(pixel(160, 355), 0xFF0000u);
    EXPECT_EQ(pixel(140, 355), 0x000000u);
}

TEST_F(InGameAdTest, NextAdvertsGoRoundTheListAndAOneAdvertListShowsItAgain) {
    threeAdverts();
    load();
    ASSERT_TRUE(listSettled());
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        box->showNextAd();
        seen.push_back(shownIndex());
    }
    // Starting from 0, four steps over three adverts give 1, 2, then back to 0, then 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    // Moving on has to replace the picture in the rotator; if each step added one, five would be
    // stacked here.
    EXPECT_EQ(box->adRotator()->numChildren(), 1);
    EXPECT_EQ(pixel(160, 355), 0x00FF00u);
    // The first step back goes from 1 to 0 and the second wraps from 0 to 2.
    box->adRotator()->previousAdvert();
    box->adRotator()->previousAdvert();
    EXPECT_EQ(shownIndex(), 2) << "before the first comes the last";

    feed(advertList({R"(<advert id="1" imageUrl=")" + server.url("/pics/red.png") + R"(" link="x"/>)"}));
    load();
    ASSERT_TRUE(listSettled());
    box->showNextAd();
    EXPECT_EQ(shownIndex(), 0);
}

TEST_F(InGameAdTest, ATapSendsStatFiveThenGivesTheLinkToTheURLHandler) {
    threeAdverts();
    load();
    ASSERT_TRUE(listSettled());
    // Drops the stat 9 sent when the advert appeared, so the comparison below holds taps alone.
    stats.clear();
    tap(200, 400);
    box->showNextAd();
    box->showNextAd();
    tap(200, 400);
    // The tapped advert's id travels as the stat's text: position 0 has id 7, and two steps on,
    // position 2 has id 9.
    EXPECT_EQ(stats, (Stats{{5, "7"}, {5, "9"}}));
    // The handler gets the link split into scheme and rest. A link with no separator arrives
    // whole, and the handler records its scheme as "(none)".
    EXPECT_EQ(handler->links, (std::vector<std::string>{"https | store.example/red", "(none) | no scheme here"}));
}

TEST_F(InGameAdTest, ALinkKeepsEverythingAfterItsFirstSchemeSeparator) {
    // The link contains the separator twice. Cutting at each one would lose the address in the
    // "to" parameter, so only the first may divide it.
    feed(advertList({R"(<advert id="3" imageUrl=")" + server.url("/pics/red.png") +
                     R"(" link="https://r.example/go?to=https://store.example/a"/>)"}));
    load();
    ASSERT_TRUE(listSettled());
    tap(200, 400);
    EXPECT_EQ(handler->links, std::vector<std::string>{"https | r.example/go?to=https://store.example/a"});
}

// One way the feed and the packaged list can turn out. feedRequests is counted at the server,
// while listsRead counts the "Ad Loaded successfully." lines, so a feed that fails adds to the
// first but not to the second.
struct FallbackCase {
    std::string name;
    bool useMoreGames;
    int feedStatus;
    std::string feedBody;
    std::string packaged;  // empty: no packaged list
    bool shown;
    size_t feedRequests, listsRead;
};

class InGameAdFallback : public InGameAdTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(InGameAdFallback, LoadsThePackagedListAtMostOnceMore) {
    const auto& c = GetParam();
    context->useMoreGames = c.useMoreGames;
    feed(c.feedBody, c.feedStatus);
    std::filesystem::create_directories(appDir / "ads");
    // The packaged picture is there in each case, so a case that shows nothing does so because of
    // its list and not for want of a picture.
    writeAppFile("ads/red.png", png(300, 250, 0xFFFF0000u));
    if (!c.packaged.empty()) writeAppFile("ads/adverts-desktop.xml", c.packaged);
    load();
    ASSERT_TRUE(listSettled());
    // One more frame gives a late change to the stage time to happen before the box is judged to
    // be showing or not.
    app->runFrame();
    EXPECT_EQ(onStageAtOne(), c.shown);
    EXPECT_EQ(stats, (c.shown ? Stats{{9, ""}} : Stats{}));
    EXPECT_EQ(server.count("GET", "/web/selector/ads/"), c.feedRequests);
    EXPECT_EQ(count("Ad Loaded successfully."), c.listsRead);
    if (c.shown) {
        EXPECT_EQ(pixel(160, 355), 0xFF0000u) << "the packaged picture";
    }
}

const std::string kPackaged = R"(<adverts><advert id="1" imageUrl="ads/red.png" link="nookdetails://1"/></adverts>)";

// An empty list leads on to the packaged one, and an empty packaged list is read once more before
// the box gives up, which makes 2 reads. A body that is not XML counts as loaded, so the packaged
// list is not tried although it is there, and nothing shows.
INSTANTIATE_TEST_SUITE_P(
    Lists, InGameAdFallback,
    ::testing::Values(
        FallbackCase{"FeedFailsPackagedShows", true, 500, "", kPackaged, true, 1, 1},
        FallbackCase{"FeedEmptyPackagedShows", true, 200, "<adverts/>", kPackaged, true, 1, 2},
        FallbackCase{"FeedEmptyNoPackaged", true, 200, "<adverts/>", "", false, 1, 1},
        FallbackCase{"FeedFailsNoPackaged", true, 404, "", "", false, 1, 0},
        FallbackCase{"FeedNotXml", true, 200, "this is not a list", kPackaged, false, 1, 1},
        FallbackCase{"NoMoreGamesPackagedShows", false, 200, "", kPackaged, true, 0, 1},
        FallbackCase{"NoMoreGamesEmptyPackagedReadTwice", false, 200, "", "<adverts></adverts>", false, 0, 2},
        FallbackCase{"NoMoreGamesNoPackaged", false, 200, "", "", false, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(InGameAdTest, ABoxHiddenBeforeItsListArrivesStaysHiddenUntilShown) {
    threeAdverts();
    load();
    // Hiding before the reply does not cancel the load: the rotator is still built, but its
    // container gets no parent.
    box->hideAd();
    ASSERT_TRUE(listSettled());
    ASSERT_TRUE(box->adRotator());
    EXPECT_FALSE(box->adContainer()->parent());
    EXPECT_TRUE(stats.empty()) << "an advert nobody saw is not counted";
    // Moving on while hidden sends no stat either; the first one comes with showAd(). Hiding and
    // showing again afterwards does not count the advert a second time.
    box->showNextAd();
    box->showAd();
    EXPECT_TRUE(onStageAtOne());
    EXPECT_EQ(stats, (Stats{{9, ""}}));
    box->hideAd();
    box->showAd();
    EXPECT_EQ(stats.size(), 1u);
}

TEST_F(InGameAdTest, ShowingAndHidingAreWrittenToTheBoxsLog) {
    threeAdverts();
    load();
    ASSERT_TRUE(listSettled());
    ASSERT_TRUE(onStageAtOne());
    EXPECT_EQ(count("showingAd"), 1u);
    box->hideAd();
    box->showAd();
    EXPECT_EQ(count("hidingAd"), 1u);
    EXPECT_EQ(count("showingAd"), 2u);
    // The box writes these lines through its own log callback, so they must not turn up in the
    // host's debug lines as well.
    for (const char* line : {"showingAd", "hidingAd"})
        EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), std::string(line)), 0) << line;
}

TEST_F(InGameAdTest, AfterShutdownNothingShowsAndLateRepliesChangeNothing) {
    threeAdverts();
    load();
    // Shut down while the list request may still be open. The frames that follow let the reply
    // arrive, and it may neither build a rotator nor touch the stage, which keeps its two own
    // children.
    box->shutdownAd();
    EXPECT_TRUE(box->disposed());
    settle();
    app->runFrame();
    EXPECT_EQ(stage().numChildren(), 2);
    EXPECT_FALSE(box->adRotator());
    // After the shutdown each of these calls must return without effect; a new load must not bring
    // the box back to life.
    box->showNextAd();
    box->showAd();
    box->loadAndShowAd(0, 0);
    EXPECT_EQ(stage().numChildren(), 2);
    EXPECT_TRUE(stats.empty());
    box->shutdownAd();  // twice is fine
}

TEST_F(InGameAdTest, APictureAddressOutsideTheWebAndTheApplicationFolderIsNotFetched) {
    // Refused are a step up out of the folder, a file address, a script address and an absolute
    // path. A relative path and both web schemes pass in the list below.
    for (const char* address : {"../secret.png", "file:///etc/passwd", "javascript:alert(1)", "/etc/passwd"})
        EXPECT_FALSE(Advert::fetchablePicture(address)) << address;
    for (const char* address : {"ads/red.png", "https://cdn.example/a.png", "http://127.0.0.1:9/a.png"})
        EXPECT_TRUE(Advert::fetchablePicture(address)) << address;

    feed(advertList({R"(<advert id="1" imageUrl="../secret.png" link="x"/>)",
                     R"(<advert id="2" imageUrl=")" + server.url("/pics/green.png") + R"(" link="y"/>)"}));
    load();
    ASSERT_TRUE(listSettled());
    ASSERT_TRUE(box->adRotator());
    EXPECT_EQ(box->adRotator()->adverts().size(), 2u) << "a blank advert keeps its place";
    EXPECT_EQ(pixel(160, 355), 0x000000u);
    // The advert with the refused address holds position 0 and leaves the slot black; one step on,
    // position 1 shows green.
    box->showNextAd();
    EXPECT_EQ(pixel(160, 355), 0x00FF00u);
}

}  // namespace
