/*
 * Runs DeviceStoreStartup::startDSO against a loopback HTTP server and scripted extensions, then
 * checks what the store holds, what was posted back and which callback fired. A test sets the
 * application description and the server's GET reply first, starts the store, and pumps the loop
 * until `notices` gains an entry. Server replies arrive through the loop, so checks on synced data
 * belong after that wait. LocalStore, DeviceSharedObject and the ServiceInstance registration are
 * static state that outlives a test, which is why SetUp and TearDown put them back to a known
 * state.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "ServiceFakes.h"
#include "ovk/net/DeviceSharedObject.h"
#include "ovk/oudi/OUDI.h"
#include "platform/runtime/LocalStore.h"
#include "qxgamewrapper/DeviceStoreStartup.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ScriptedExtension.h"
#include "support/services/ServiceLoop.h"

using ovk::net::DeviceSharedObject;
using platform::runtime::LocalStore;
using platform::runtime::Value;
using qxgamewrapper::ALSettings;
using qxgamewrapper::DeviceStoreStartup;
using testsupport::LoopbackServer;
using testsupport::ScriptedExtension;

namespace {

// The id the scripted extension answers with. The debug output may show its first four characters,
// "3f2a...", and the test of the first sync checks that the whole id stays out of the device log.
const char* kDevice = "3f2a9c0e11d44b7e";
const char* kMessageKey = "air.com.tallowick.selvane_message";

class DeviceStoreStartupTest : public HostFixture {
protected:
    // Declared before `loop`, which is given its address and must be destroyed before it.
    LoopbackServer server;
    testsupport::ServiceLoop loop{&server};
    fakes::Journal journal;
    std::unique_ptr<ScriptedExtension> oudi, tools;
    std::vector<std::string> notices;

    // The old stores are closed and the shared object reset before the service root is set, so
    // that a store left by an earlier test can't reach this one. The root points at this test's
    // own server, and the default POST reply is an empty object without `subObjects`; a test that
    // needs another reply routes the path again.
    void SetUp() override {
        HostFixture::SetUp();
        LocalStore::closeAll();
        DeviceSharedObject::reset();
        DeviceSharedObject::setServiceRoot(server.url("/dso/"));
        server.route("POST", "/dso/", LoopbackServer::json("{}"));
        oudi = std::make_unique<ScriptedExtension>(ovk::oudi::OUDI::kExtensionId);
        oudi->answer("getOUDI", Value(kDevice)).answer("getPackageName", Value("air.com.tallowick.selvane"));
        tools = std::make_unique<ScriptedExtension>("com.brellan.wrappertools");
        tools->answer("logDebug", Value());
        qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::set(
            std::make_shared<fakes::Overlays>(journal));
    }
    // The loop is settled while the server, the extensions and the overlay fake are still in
    // place, so work in flight finishes against them. The overlay registration is then cleared,
    // because the fake holds a reference to `journal`, which goes away with the fixture.
    void TearDown() override {
        EXPECT_TRUE(loop.settle());
        qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::set(nullptr);
        DeviceSharedObject::reset();
        LocalStore::closeAll();
        tools.reset();
        oudi.reset();
        HostFixture::TearDown();
    }
    // Wraps the given text elements in a minimal application descriptor and loads it. A failed
    // ASSERT here returns from this helper alone, so the calling test is marked as failed but goes
    // on.
    void settings(const std::string& texts) {
        std::string error;
        ASSERT_TRUE(ALSettings::loadXML("<application><id>com.tallowick.selvane</id><description>" + texts +
                                            "</description></application>",
                                        "app.xml", &error))
            << error;
    }
    // Both callbacks append to one list, so a test can see which one fired, how often and in what
    // order.
    std::shared_ptr<DeviceSharedObject> start() {
        return DeviceStoreStartup::startDSO({[this] { notices.push_back("ready"); },
                                             [this] { notices.push_back("failed"); }});
    }
    // Compares whole lines, so a longer line that merely contains the text does not count.
    bool debugHas(const std::string& line) const {
        return std::find(debugLines.begin(), debugLines.end(), line) != debugLines.end();
    }
};

}  // namespace

TEST_F(DeviceStoreStartupTest, TheFirstSyncFillsDefaultsPassesTheMessageOnAndFlushes) {
    // Defaults are `name,value` entries parted by semicolons. "bad" has no comma and the last
    // semicolon leaves an empty entry, and neither may keep the sync from reporting ready.
    settings(R"(<text lang="ctx">googleplay</text><text lang="dso">seen,0;music,on;bad;</text>)");
    // Puts a value on the device before the start, so the default "on" must lose to the stored
    // "off", while `seen`, which has no value, takes its default "0".
    LocalStore::getLocal(kDevice)->data()["music"] = "off";
    server.route("GET", "/dso/",
                 LoopbackServer::json(R"({"subObjects":{"air.com.tallowick.selvane_message":"spring_sale"}})"));
    auto store = start();
    ASSERT_TRUE(store);
    EXPECT_TRUE(debugHas("Starting DSO with context:googleplay"));
    EXPECT_TRUE(debugHas("oudi:3f2a...")) << "never the whole id";
    ASSERT_TRUE(loop.runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, (std::vector<std::string>{"ready"}));
    EXPECT_EQ(store->data().get("seen"), Value("0"));
    EXPECT_EQ(store->data().get("music"), Value("off"));
    EXPECT_TRUE(debugHas("Variable:seen does not exist yet.  Setting default value of :0"));
    EXPECT_TRUE(debugHas("Variable:music already exists. With a value of:off"));
    EXPECT_EQ(journal, (fakes::Journal{"overlays.check(spring_sale)"}));
    // Once the message has been handed to the overlays its key is overwritten, so the stored value
    // is no longer "spring_sale".
    EXPECT_EQ(store->data().get(kMessageKey), Value("complete"));
    EXPECT_TRUE(debugHas("No Message Found"));
    EXPECT_TRUE(debugHas("Dump--------------"));
    // The flush posted the defaults and the message's new state.
    ASSERT_TRUE(loop.settle());
    ASSERT_EQ(server.count("POST", "/dso/"), 1u);
    // The POST has to be the last request made, because the body is taken from the end of the
    // list.
    const Value posted = Value::parseJson(server.requests().back().body);
    EXPECT_EQ(posted.get("seen"), Value("0"));
    EXPECT_EQ(posted.get(kMessageKey), Value("complete"));
    for (const auto& call : tools->calls()) EXPECT_EQ(call.args.at(1).toText().find(kDevice), std::string::npos);
    EXPECT_EQ(tools->count("logDebug"), 1u) << "the oudi line goes to the device log in any case";
}

TEST_F(DeviceStoreStartupTest, OnlyTheFirstSyncRunsTheSteps) {
    settings(R"(<text lang="dso">seen,0</text>)");
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{}})"));
    // This reply carries `subObjects`, so it counts as a sync of its own. If the steps ran on it
    // again, they would flush again and the POST count would pass 1.
    server.route("POST", "/dso/", LoopbackServer::json(R"({"subObjects":{}})"));
    auto store = start();
    ASSERT_TRUE(loop.runUntil([&] { return notices.size() == 1; }));
    ASSERT_TRUE(loop.settle());  // the flush's reply synced again
    EXPECT_EQ(notices, (std::vector<std::string>{"ready"}));
    EXPECT_EQ(server.count("POST", "/dso/"), 1u);
}

TEST_F(DeviceStoreStartupTest, WithoutDefaultsTheSyncOnlyTellsTheController) {
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{"air.com.tallowick.selvane_message":"x"}})"));
    // No description was loaded, so there is no `dso` text. The message in the reply is then
    // neither passed to the overlays nor followed by a flush.
    auto store = start();
    ASSERT_TRUE(loop.runUntil([&] { return !notices.empty(); }));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(server.count("POST", "/dso/"), 0u);
    EXPECT_FALSE(debugHas("Found dso default values"));
}

TEST_F(DeviceStoreStartupTest, ClrMarksThePromotionAfterTheMessage) {
    settings(R"(<text lang="dso">a,1</text><text lang="clr">true</text>)");
    // With an empty `subObjects` no message takes part, so the key can get "promotion.xml" from
    // the `clr` setting alone, where a handled message leaves "complete".
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{}})"));
    auto store = start();
    ASSERT_TRUE(loop.runUntil([&] { return !notices.empty(); }));
    EXPECT_TRUE(journal.empty()) << "no message was left";
    EXPECT_EQ(store->data().get(kMessageKey), Value("promotion.xml"));
}

TEST_F(DeviceStoreStartupTest, OfflineDumpsAndTellsTheController) {
    settings(R"(<text lang="dso">a,1</text>)");
    // Replaces the root chosen in SetUp and must come before start(), so that the first request is
    // refused.
    DeviceSharedObject::setServiceRoot(LoopbackServer::refusedUrl("/dso/"));
    auto store = start();
    ASSERT_TRUE(loop.runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(debugHas("DSO is offline.  Dumping values."));
    EXPECT_TRUE(store->data().get("a").isNull()) << "defaults wait for a sync";
}

TEST_F(DeviceStoreStartupTest, SkipMakesNoStore) {
    settings(R"(<text lang="dso">skip</text>)");
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(DeviceSharedObject::instance(), nullptr);
    EXPECT_EQ(tools->count("logDebug"), 0u);
    // rfind with position 0 matches at the start of the line only, which makes it a prefix test.
    for (const auto& l : debugLines) EXPECT_EQ(l.rfind("oudi:", 0), std::string::npos) << l;
}

TEST_F(DeviceStoreStartupTest, WithoutTheExtensionTheStoreIsNamedUnknown) {
    // Must come before start(), which asks the extension for the id.
    oudi->absent();
    auto store = start();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->oudi, "unknown");
    EXPECT_TRUE(debugHas("oudi:unknown"));
}
