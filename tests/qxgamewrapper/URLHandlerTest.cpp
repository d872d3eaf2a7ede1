/*
 * Tests how links are split, reported and opened for each store context. A link is parsed into
 * scheme and rest, then goes to the URL handler of the context, which may report it, open it
 * through the system or call a device extension. The fixture replaces the extensions with
 * recorders, so a table of cases can compare the reports, opened links, extension calls and debug
 * lines. Separate tests cover the parser, refused links, and a reporter, extension or opener that
 * is not available.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "android/AndroidOS.h"
#include "android/NookDeviceTools.h"
#include "brellan/wrappertools/WrapperTools.h"
#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/urlHandlers/LinkOpener.h"
#include "qxgamewrapper/urlHandlers/SimpleURL.h"

using namespace qxgamewrapper;
using namespace qxgamewrapper::urlHandlers;
using platform::runtime::ExtensionContext;
using platform::runtime::Value;

namespace {

// Records every call of the device extensions the handlers use.
class URLHandlerTest : public HostFixture {
protected:
    // One entry per extension call: the function name, a space and its first argument, such as
    // "launchNabiStore com.x".
    std::vector<std::string> nativeCalls;

    void SetUp() override {
        HostFixture::SetUp();
        // The reporter has to be initialised for reports to reach stats.
        // ReporterNotReadyStillOpens undoes this step to test the other case.
        apis::QXGameDataAPI::init("air.com.tallowick.selvane", "device", "desktop");
        record(android::NookDeviceTools::kExtensionId, "showProductDetails");
        record(brellan::wrappertools::WrapperTools::kExtensionId, "launchNabiStore");
        record(android::AndroidOS::kExtensionId, "launchViewIntent");
    }
    // Registers a factory, so the recording function is set on whichever context is created later
    // for this id. Both lambdas hold the fixture pointer and must not run after the fixture is
    // gone. A call without arguments would throw at args.at(0).
    void record(const std::string& id, const std::string& function) {
        ExtensionContext::registerFactory(id, [this, function](const std::string& extId, const std::string& type) {
            auto ctx = std::make_shared<ExtensionContext>(extId, type);
            ctx->setFunction(function, [this, function](const std::vector<Value>& args) {
                nativeCalls.push_back(function + " " + args.at(0).toText());
                return Value();
            });
            return ctx;
        });
    }
};

// One row of the table: a context word, a link, and what handling that link must leave behind. The
// name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. Rows that expect no debug lines can leave out the last field.
struct HandlerCase {
    const char* name;
    std::string ctx, link;
    std::vector<std::pair<int, std::string>> stats;
    std::vector<std::string> opened, nativeCalls;
    std::vector<std::string> debug = {};
};

class HandlerTable : public URLHandlerTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(HandlerTable, HandlesTheLink) {
    const auto& c = GetParam();
    auto context = AppContext::forContextWord(c.ctx);
    // Cleared after the context is made, so that only lines written while handling the link are
    // compared.
    debugLines.clear();
    context->urlHandler->handleURL(SimpleURL::parseString(c.link));
    EXPECT_EQ(debugLines, c.debug);
    EXPECT_EQ(stats, c.stats);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(nativeCalls, c.nativeCalls);
}

const std::string kPage = "https://play.example/details?id=air.com.tallowick.orrick";

INSTANTIATE_TEST_SUITE_P(
    Contexts, HandlerTable,
    ::testing::Values(
        HandlerCase{"StandardOpensWebLinks", "desktop", kPage, {{6, "play.example/details?id=air.com.tallowick.orrick"}}, {kPage}, {}},
        HandlerCase{"StandardRefusesAnotherStoresScheme", "amazon", "nookdetails://2940", {{6, "2940"}}, {}, {}},
        HandlerCase{"StandardOpensStoreSchemes", "samsung", "samsungapps://ProductDetail/a.b", {{6, "ProductDetail/a.b"}},
                    {"samsungapps://ProductDetail/a.b"}, {}},
        HandlerCase{"NookShowsTheShopPage", "nook", "nookdetails://2940123", {{6, "2940123"}}, {},
                    {"showProductDetails 2940123"}},
        HandlerCase{"NookSchemeInCapitalsIsOpened", "nookhub", "NOOKDETAILS://29", {{6, "29"}}, {}, {}},
        HandlerCase{"NookOpensWebLinks", "nook", kPage, {{6, "play.example/details?id=air.com.tallowick.orrick"}}, {kPage}, {}},
        HandlerCase{"NabiOpensTheStore", "nabi", "nabidetails://com.x", {{6, "com.x"}}, {}, {"launchNabiStore com.x"},
                    {"opening package:com.x"}},
        HandlerCase{"SnappCloudUsesTheIntentWithoutReport", "snappcloud", "appplace://app/1", {}, {},
                    {"launchViewIntent appplace://app/1"}, {"appplace://app/1"}},
        HandlerCase{"SnappCloudOpensWebLinksWithoutReport", "snappcloud", kPage, {}, {kPage}, {}},
        HandlerCase{"IOSOwnSchemeDoesNothing", "ios", "something://x", {}, {}, {}},
        HandlerCase{"IOSOpensWebLinks", "ios", kPage, {}, {kPage}, {}},
        HandlerCase{"TextWithoutSchemeIsReportedWhole", "desktop", "www.example.com/a", {{6, "www.example.com/a"}}, {}, {}},
        HandlerCase{"RedirectKeepsTheRest", "desktop", "https://a.example/r?to=https://b.example/",
                    {{6, "a.example/r?to=https://b.example/"}}, {"https://a.example/r?to=https://b.example/"}, {}},
        HandlerCase{"FileLinksAreRefused", "desktop", "file:///etc/passwd", {{6, "/etc/passwd"}}, {}, {}},
        HandlerCase{"ScriptLinksAreRefused", "desktop", "javascript://alert(1)", {{6, "alert(1)"}}, {}, {}},
        HandlerCase{"BlanksAreRefused", "desktop", "https://a.example/ --help", {{6, "a.example/ --help"}}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the first "://" divides the text, so a later one stays in the rest. A text without a
// separator has no protocol, while "://x" has an empty one. The difference matters to toString,
// which writes the separator back only in the second case.
TEST(SimpleURLTest, SplitsAtTheFirstSeparator) {
    auto a = SimpleURL::parseString("meepstore://details?id=a://b");
    EXPECT_EQ(a.protocol(), "meepstore");
    EXPECT_EQ(a.rest(), "details?id=a://b");
    EXPECT_EQ(a.toString(), "meepstore://details?id=a://b");
    auto b = SimpleURL::parseString("no scheme");
    EXPECT_FALSE(b.protocol());
    EXPECT_EQ(b.rest(), "no scheme");
    EXPECT_EQ(b.toString(), "no scheme");
    auto c = SimpleURL::parseString("://x");
    EXPECT_EQ(c.protocol(), "");
    EXPECT_EQ(c.toString(), "://x");
}

TEST_F(URLHandlerTest, RefusedLinkWritesOneLineNamingIt) {
    platform::runtime::Trace::Capture capture;
    EXPECT_FALSE(LinkOpener::open("file:///etc/passwd"));
    // The refused address appears in the trace exactly once, and open returns false.
    EXPECT_EQ(capture.count("file:///etc/passwd"), 1u);
    EXPECT_TRUE(opened.empty());
    // The scheme is accepted in capitals, and the address is passed on unchanged, not put into
    // lower case.
    EXPECT_TRUE(LinkOpener::open("HTTPS://example.com/"));
    EXPECT_EQ(opened, std::vector<std::string>{"HTTPS://example.com/"});
}

TEST_F(URLHandlerTest, ReporterNotReadyStillOpens) {
    apis::QXGameDataAPI::reset();
    platform::runtime::Trace::Capture capture;
    AppContext::desktopContext()->urlHandler->handleURL(SimpleURL::parseString(kPage));
    EXPECT_EQ(opened, std::vector<std::string>{kPage});
    EXPECT_EQ(capture.count("GameData API not initialized"), 1u);
}

TEST_F(URLHandlerTest, WithoutExtensionsNativeSchemesDoNothing) {
    // Removes the recorders registered in SetUp, so the handlers find no extension to call.
    ExtensionContext::unregisterAll();
    AppContext::nookContext()->urlHandler->handleURL(SimpleURL::parseString("nookdetails://1"));
    AppContext::nabiContext()->urlHandler->handleURL(SimpleURL::parseString("nabidetails://1"));
    AppContext::snappCloudContext()->urlHandler->handleURL(SimpleURL::parseString("appplace://1"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(nativeCalls.empty());
    // The nook and nabi handlers report before they need their extension, so two reports remain.
    // The snappcloud handler never adds one, as in the table.
    EXPECT_EQ(stats.size(), 2u);
}

TEST_F(URLHandlerTest, OpenerFailureIsLoggedNotThrown) {
    // This opener always fails, so the web link passes the scheme check and is turned down at the
    // last step. The failure comes back as false with one trace line.
    platform::runtime::DesktopOpener::setOpener([](const std::string&) { return false; });
    platform::runtime::Trace::Capture capture;
    EXPECT_FALSE(LinkOpener::open(kPage));
    EXPECT_EQ(capture.count("link not opened"), 1u);
}

}  // namespace
