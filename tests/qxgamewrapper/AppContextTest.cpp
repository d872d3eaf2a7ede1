/*
 * Checks how a context word picks a platform context and what that context then carries: id, name,
 * link handler, advert addresses and the direct links read from directLinks.xml. The table creates
 * one context per word, fallback cases included. The single tests mostly write a links file,
 * create a context through its factory method and read the outcome; ALSettings::applicationId
 * matters there because it ends up in the referrer of the Google links.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/urlHandlers/NabiURLHandler.h"
#include "qxgamewrapper/urlHandlers/NookURLHandler.h"
#include "qxgamewrapper/urlHandlers/SnappCloudURLHandler.h"
#include "qxgamewrapper/urlHandlers/StandardURLHandler.h"
#include "qxgamewrapper/urlHandlers/iOSURLHandler.h"

using namespace qxgamewrapper;
using namespace qxgamewrapper::urlHandlers;

namespace {

class AppContextTest : public HostFixture {};

// StandardURLHandler is tried last, so that a special handler would still be named by its own kind
// if it derived from the standard one. A null handler fails the casts and gives none.
std::string handlerKind(const IURLHandler* h) {
    if (dynamic_cast<const NookURLHandler*>(h)) return "nook";
    if (dynamic_cast<const NabiURLHandler*>(h)) return "nabi";
    if (dynamic_cast<const SnappCloudURLHandler*>(h)) return "snappcloud";
    if (dynamic_cast<const iOSURLHandler*>(h)) return "ios";
    if (dynamic_cast<const StandardURLHandler*>(h)) return "standard";
    return "none";
}

struct ContextCase {
    std::optional<std::string> word;
    int id;
    std::string name, handler;
    bool testing, useMoreGames, referrer;
    // defaultLink is the prefix a package name is appended to, or NA where there is none, as for
    // ark, whose productPageLink has no value.
    std::string defaultLink, debugLine;
    bool sizesWindow;
};

const std::string kAmazon = "https://www.amazon.com/gp/mas/dl/android?p=";
const std::string kGoogle = "https://play.google.com/store/apps/details?id=";

class ContextWords : public HostFixture, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(ContextWords, ChooseTheContext) {
    const auto& c = GetParam();
    auto ctx = AppContext::forContextWord(c.word);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->platform, c.id);
    EXPECT_EQ(ctx->getPlatformName(), c.name);
    EXPECT_EQ(handlerKind(ctx->urlHandler.get()), c.handler);
    EXPECT_EQ(ctx->testing, c.testing);
    EXPECT_EQ(ctx->useMoreGames, c.useMoreGames);
    EXPECT_EQ(ctx->usesReferrerInDirectLinks(), c.referrer);
    EXPECT_EQ(ctx->defaultDirectLink, c.defaultLink);
    // Asked of the word, not of the context: DESKTOP and an absent word also end in the desktop
    // context, yet only desktop itself sizes the window.
    EXPECT_EQ(AppContext::sizesWindow(c.word), c.sizesWindow);
    EXPECT_EQ(ctx->inGameAdURL, PublisherSites::webRoot() + "/selector/ads/?d=" + c.name);
    EXPECT_EQ(ctx->localAdURL, "ads/adverts-" + c.name + ".xml");
    EXPECT_EQ(ctx->yOffset, 0);
    EXPECT_FALSE(ctx->developer);
    ASSERT_FALSE(debugLines.empty());
    EXPECT_EQ(debugLines.front(), c.debugLine);
}

// Several words share a platform: nookhub yields nook, appebee yields googleplay, and mobiroo
// yields ark, though with more games on where ark has them off. Words are matched exactly, so
// DESKTOP is unknown, and so is mobile8, which is the name of the platform chosen by mobil8. An
// unknown or absent word gives the desktop context with testing on.
INSTANTIATE_TEST_SUITE_P(
    AllWords, ContextWords,
    ::testing::Values(
        ContextCase{"nook", 0, "nook", "nook", false, true, false, "NA", "Nook Context", false},
        ContextCase{"nookhub", 0, "nook", "nook", false, true, false, "NA", "NookHub Context", false},
        ContextCase{"amazon", 1, "amazon", "standard", false, true, false, kAmazon, "Amazon Context", false},
        ContextCase{"appworld", 4, "appworld", "standard", false, true, false, "NA", "AppWorld Context", false},
        ContextCase{"nabi", 5, "nabi", "nabi", false, true, false, "NA", "Nabi Context", false},
        ContextCase{"googleplay", 6, "googleplay", "standard", false, true, true, kGoogle, "Google Context", false},
        ContextCase{"tstore", 12, "tstore", "standard", false, true, false, "NA", "tStore Context", false},
        ContextCase{"appebee", 6, "googleplay", "standard", false, true, true, kGoogle, "appebee Context", false},
        ContextCase{"ark", 7, "ark", "standard", false, false, false, "NA", "Ark Context", false},
        ContextCase{"meep", 10, "meep", "standard", false, true, false, "meepstore://details?id=", "Meep Context", false},
        ContextCase{"mobil8", 15, "mobile8", "standard", false, false, false, "NA", "Mobil8 Context", false},
        ContextCase{"opera", 16, "opera", "standard", false, true, false, "https://apps.opera.com/en_ua/?package=",
                    "Opera Context", false},
        ContextCase{"synapsy", 13, "synapsy", "standard", false, true, false,
                    "https://download.synapsy.com/ovkmobile/apk/", "Synapsy", false},
        ContextCase{"mobiroo", 7, "ark", "standard", false, true, false, "NA", "Ark Context", false},
        ContextCase{"samsung", 3, "samsung", "standard", false, true, false, "samsungapps://ProductDetail/",
                    "Samsung Context", false},
        ContextCase{"desktop", 2, "desktop", "standard", true, true, false, kAmazon, "Desktop Context", true},
        ContextCase{"snappcloud", 8, "snappcloud", "snappcloud", false, true, false, "NA",
                    "SnappCloud Context Created", false},
        ContextCase{"ios", 9, "ios", "ios", false, true, false, "NA", "iOS Context Created", false},
        ContextCase{"DESKTOP", 2, "desktop", "standard", true, true, false, kAmazon, "Unkown Context", false},
        ContextCase{"mobile8", 2, "desktop", "standard", true, true, false, kAmazon, "Unkown Context", false},
        ContextCase{std::nullopt, 2, "desktop", "standard", true, true, false, kAmazon, "Unkown Context", false}),
    [](const auto& info) {
        const auto& w = info.param.word;
        // Returns early because dereferencing an empty optional is undefined.
        if (!w) return std::string("Absent");
        return (*w == "DESKTOP" ? std::string("Capitals") : *w == "mobile8" ? std::string("PlatformNameNotAWord") : *w);
    });

TEST_F(AppContextTest, PlatformNames) {
    const std::vector<std::string> names = {"nook", "amazon", "desktop", "samsung", "appworld", "nabi",
                                            "googleplay", "ark", "snappcloud", "ios", "meep", "mobiroo",
                                            "tstore", "synapsy", "appebee", "mobile8", "opera"};
    // Ids 0 to 16 index the 17 names; the ids just outside that range, -1 and 17, must give
    // unknown.
    for (int id = 0; id < 17; ++id) EXPECT_EQ(PlatformType::platformToString(id), names[size_t(id)]);
    EXPECT_EQ(PlatformType::platformToString(17), "unknown");
    EXPECT_EQ(PlatformType::platformToString(-1), "unknown");
}

// Tests below rely on the repeated package name, the empty amazon element and the lack of a nook
// element.
const char* kLinks =
    "<directLinks>\n"
    "  <googleplay>\n"
    "    <link name=\"air.com.tallowick.orrick\" uri=\"https://play.google.com/store/apps/details?id=air.com.tallowick.orrick\"/>\n"
    "    <link name=\"com.tallowick.caldrin\" uri=\"https://play.google.com/store/apps/details?id=com.tallowick.caldrin\"/>\n"
    "    <link name=\"com.tallowick.caldrin\" uri=\"https://example.invalid/second\"/>\n"
    "  </googleplay>\n"
    "  <ark><link name=\"a.b\" uri=\"https://ark.example/a.b\"/></ark>\n"
    "  <amazon/>\n"
    "</directLinks>\n";

TEST_F(AppContextTest, DirectLinksOfThePlatformInOrderWithTheReferrer) {
    ALSettings::applicationId = "air.com.tallowick.selvane";
    for (const std::string& bom : std::vector<std::string>{"", "\xEF\xBB\xBF"}) {
        writeAppFile("directLinks.xml", bom + kLinks);
        auto ctx = AppContext::googlePlayContext();
        // Entries are not merged by package: the two for com.tallowick.caldrin both stay, in file
        // order, so the count is 3 and index 2 is the second of them. A leading byte order mark,
        // three bytes long, must not change this.
        ASSERT_EQ(ctx->directLinks.size(), 3u) << "bom " << bom.size();
        EXPECT_EQ(ctx->directLinks[0].packageName(), "air.com.tallowick.orrick");
        EXPECT_EQ(ctx->directLinks[0].url(),
                  "https://play.google.com/store/apps/details?id=air.com.tallowick.orrick"
                  "&referrer=utm_source%3Dair.com.tallowick.selvane");
        EXPECT_EQ(ctx->directLinks[2].url(), "https://example.invalid/second&referrer=utm_source%3Dair.com.tallowick.selvane");
    }
    EXPECT_EQ(debugLines.back(), "links loaded");
}

TEST_F(AppContextTest, ReferrerTagIsPercentEncoded) {
    ALSettings::applicationId = "id&x=1 2";
    writeAppFile("directLinks.xml", kLinks);
    auto ctx = AppContext::googlePlayContext();
    ASSERT_FALSE(ctx->directLinks.empty());
    // The tag utm_source=id&x=1 2 is encoded as a whole, giving %3D for =, %26 for & and %20 for
    // the blank. Left bare, the & would split the id and start a parameter of its own.
    EXPECT_NE(ctx->directLinks[0].url().find("&referrer=utm_source%3Did%26x%3D1%202"), std::string::npos);
}

TEST_F(AppContextTest, OtherPlatformsKeepTheirLinksAsWritten) {
    writeAppFile("directLinks.xml", kLinks);
    auto mobiroo = AppContext::mobirooContext();
    // Links are looked up by platform name, and the mobiroo context has that of ark, so it reads
    // the ark element. Its address gets no referrer.
    ASSERT_EQ(mobiroo->directLinks.size(), 1u);
    EXPECT_EQ(mobiroo->directLinks[0].url(), "https://ark.example/a.b");
    EXPECT_TRUE(AppContext::amazonContext()->directLinks.empty());  // an empty element
    EXPECT_TRUE(AppContext::nookContext()->directLinks.empty());    // no element
}

TEST_F(AppContextTest, MissingOrDamagedFileLeavesNoLinks) {
    // No links file has been written yet, so the read itself fails; further down the file exists
    // but ends before its elements close. The link ahead of the break is not kept, and the two
    // failures log different lines.
    auto missing = AppContext::googlePlayContext();
    EXPECT_TRUE(missing->directLinks.empty());
    EXPECT_EQ(debugLines.back(), "Error loading direct link XML.");
    writeAppFile("directLinks.xml", "<directLinks><googleplay><link name=\"a\" uri=\"b\"/>");
    auto damaged = AppContext::googlePlayContext();
    EXPECT_TRUE(damaged->directLinks.empty());
    EXPECT_EQ(debugLines.back(), "Could not parse direct link xml data.");
}

TEST_F(AppContextTest, LinksArriveFromTheLoopAfterCreation) {
    platform::runtime::ManualClock clock;
    platform::runtime::MainLoop loop(clock);
    // With a current loop the read waits for runPending, unlike the tests above, which find the
    // links right after creation. The loop is a local, so it must stop being the current one
    // before it goes out of scope.
    platform::runtime::MainLoop::setCurrent(&loop);
    writeAppFile("directLinks.xml", kLinks);
    auto ctx = AppContext::googlePlayContext();
    EXPECT_TRUE(ctx->directLinks.empty());
    auto dropped = AppContext::googlePlayContext();
    dropped.reset();  // a context gone before its file is read reads nothing
    loop.runPending();
    platform::runtime::MainLoop::setCurrent(nullptr);
    EXPECT_EQ(ctx->directLinks.size(), 3u);
}

TEST_F(AppContextTest, ProductPageLinkEncodesThePackage) {
    // & and = become %26 and %3D, so the text after the package name stays inside one parameter
    // and cannot add a second p.
    EXPECT_EQ(AppContext::amazonContext()->productPageLink("air.com.x&p=evil"), kAmazon + "air.com.x%26p%3Devil");
    EXPECT_EQ(AppContext::arkContext()->productPageLink("a.b"), std::nullopt);
}

}  // namespace
