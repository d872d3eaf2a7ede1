/*
 * Runs DeviceSharedObject against a loopback server and checks what it fetches, posts, merges,
 * saves through LocalStore and announces. A typical test routes a reply to GET /dso/, calls
 * start() and pumps the loop until the expected events are recorded, then looks at the store, the
 * captured debug lines and the requests the server saw. Routes, service root and seeded store
 * values must be in place before start(), because prefetching works from them. Time moves through
 * loop.advanceMs(), so the twenty-second wait for a reply is tested without waiting for it.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ovk/net/DeviceSharedObject.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ServiceFixture.h"
#include "support/services/ServiceLoop.h"

using ovk::net::DeviceSharedObject;
using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::LocalStore;
using platform::runtime::Value;
using testsupport::LoopbackServer;

namespace {

// Doubles as the dso-oudi header and as the LocalStore name, so a test can seed or reread the
// device's store through this constant.
const char* kDevice = "3f2a9c0e11d44b7e";
const char* kPackage = "air.com.tallowick.selvane";
// Has all three parts a merge handles: subObjects land in data() under their own names,
// serverSettings are read through getServerSetting(), and packageNames through getPackageNames().
const char* kFullReply =
    R"({"subObjects":{"greeting":"hi"},"serverSettings":{"rate":3},"packageNames":["com.tallowick.orrick"]})";

class DeviceStoreTest : public testsupport::ServiceFixture {
protected:
    // Declared before the loop, which takes its address; members are built in this order and
    // destroyed in reverse.
    LoopbackServer server;
    testsupport::ServiceLoop loop{&server};
    std::vector<std::string> debug;
    // Event names in order of arrival. Tests compare the whole vector, so an extra or repeated
    // event fails them as well as a missing one.
    std::vector<std::string> events;

    void SetUp() override {
        ServiceFixture::SetUp();
        // The settings and the shared object are static state that outlives a fixture, so both are
        // reset before this test's values go in.
        qxgamewrapper::ALSettings::reset();
        qxgamewrapper::ALSettings::applicationId = "com.tallowick.selvane";
        qxgamewrapper::HostDebug::setWriter([this](const std::string& line) { debug.push_back(line); });
        DeviceSharedObject::reset();
        DeviceSharedObject::setServiceRoot(server.url("/dso/"));
        // The default answers carry no subObjects, so a post merges nothing and raises no event
        // unless the test routes another reply here.
        server.route("POST", "/dso/", LoopbackServer::json(R"({"ok":1})"));
        server.route("POST", "/dso/event", LoopbackServer::json(R"({"ok":1})"));
    }
    void TearDown() override {
        // Lets outstanding requests finish while the server, the listeners and the debug writer
        // still exist.
        EXPECT_TRUE(loop.settle());
        DeviceSharedObject::reset();
        // The writer captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        qxgamewrapper::HostDebug::setWriter(nullptr);
        qxgamewrapper::ALSettings::reset();
        ServiceFixture::TearDown();
    }
    // Listeners are attached after prefetch() has returned. An event raised inside prefetch()
    // would therefore go unrecorded, which matters for the desktop context, where the store is
    // already offline by then.
    std::shared_ptr<DeviceSharedObject> start(const std::string& context = "googleplay",
                                              const std::string& device = kDevice) {
        auto store = DeviceSharedObject::prefetch(device, kPackage, context);
        listen(*store);
        return store;
    }
    void listen(DeviceSharedObject& store) {
        // The type is captured by value, so each listener records the name it was registered for
        // rather than the last one of the loop.
        for (const char* type : {DeviceSharedObject::EVENT_SYNCED, DeviceSharedObject::EVENT_OFFLINE})
            store.addEventListener(type, EventListener([this, type](Event&) { events.push_back(type); }));
    }
    // Returns as soon as n events are there and does not notice later ones. Tests that must rule
    // out a further event call settle() or advance the clock afterwards and compare again.
    bool waitForEvents(size_t n) {
        return loop.runUntil([&] { return events.size() >= n; });
    }
    size_t debugCount(const std::string& text) const {
        size_t n = 0;
        // Adds 0 or 1 per line, so this counts lines holding the text, not occurrences of it.
        for (const auto& l : debug) n += l.find(text) != std::string::npos;
        return n;
    }
    // The index runs over posts to /dso/ itself; those to /dso/event are skipped. An index past
    // the end gives a null Value, so the caller's comparison fails instead of reading out of
    // range.
    Value postedBody(size_t index = 0) {
        std::vector<LoopbackServer::Request> posts;
        for (const auto& r : server.requests())
            if (r.method == "POST" && r.path == "/dso/") posts.push_back(r);
        return index < posts.size() ? Value::parseJson(posts[index].body) : Value();
    }
};

}  // namespace

TEST_F(DeviceStoreTest, AReplyIsMergedWrittenAndAnnouncedOnce) {
    server.route("GET", "/dso/", LoopbackServer::json(kFullReply));
    auto store = start();
    EXPECT_EQ(DeviceSharedObject::instance(), store);
    ASSERT_TRUE(waitForEvents(1));
    // Gives a second announcement the chance to arrive before the list is compared.
    EXPECT_TRUE(loop.settle());
    EXPECT_EQ(events, (std::vector<std::string>{"dso_synced"}));
    EXPECT_TRUE(store->synced);
    EXPECT_FALSE(store->offline());
    EXPECT_EQ(store->data().get("greeting"), Value("hi"));
    EXPECT_EQ(store->getServerSetting("rate"), Value(3));
    EXPECT_EQ(store->getPackageNames(), Value(platform::runtime::ValueArray{"com.tallowick.orrick"}));
    // Written to disk: a fresh run reads it back.
    LocalStore::closeAll();
    EXPECT_EQ(LocalStore::getLocal(kDevice)->data().get("greeting"), Value("hi"));

    // Fatal on purpose: front() below needs a request to exist, and the header checks need it to
    // be the GET.
    ASSERT_EQ(server.count("GET", "/dso/"), 1u);
    const auto get = server.requests().front();
    EXPECT_EQ(get.header("dso-oudi"), kDevice);
    EXPECT_EQ(get.header("dso-package"), kPackage);
    EXPECT_EQ(get.header("dso-ctx"), "googleplay");
    EXPECT_EQ(get.body, "");
}

TEST_F(DeviceStoreTest, AReplyWithOnlySubObjectsEmptiesThePackageListAndKeepsOlderSettings) {
    // Seeds the raw keys behind the getters: "s." plus a name for a server setting, and
    // "s:packageNames" for the list. The reply brings neither part, yet the two end differently:
    // the list is replaced by an empty one and the setting stays.
    LocalStore::getLocal(kDevice)->data()["s.old"] = 1;
    LocalStore::getLocal(kDevice)->data()["s:packageNames"] = Value(platform::runtime::ValueArray{"x"});
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{"k":true}})"));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"dso_synced"}));
    EXPECT_EQ(store->getPackageNames(), Value::array());
    EXPECT_EQ(store->getServerSetting("old"), Value(1));
    EXPECT_EQ(store->data().get("k"), Value(true));
}

TEST_F(DeviceStoreTest, TheServiceCannotOverwriteServiceKeysOrTheAdSwitchThePlayerHolds) {
    const std::string ads = "air.com.tallowick.selvane_disableAds";
    LocalStore::getLocal(kDevice)->data()[ads] = "true";
    // The subObjects try three protected keys beside the ordinary k. The rate must come out as 3
    // from serverSettings, not 9, and the package list must be empty, not "x". That k still
    // arrives shows that keys are refused one by one and not the whole reply.
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{"s.rate":9,"s:packageNames":"x",)"
                                                      R"("air.com.tallowick.selvane_disableAds":"false","k":1},)"
                                                      R"("serverSettings":{"rate":3}})"));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(store->getServerSetting("rate"), Value(3));
    EXPECT_EQ(store->getPackageNames(), Value::array());
    EXPECT_EQ(store->data().get(ads), Value("true"));
    EXPECT_EQ(store->data().get("k"), Value(1));
}

// The counterpart of the case above: with no value held locally, a "true" from the service is
// taken over under the key that disableAdsKey() builds.
TEST_F(DeviceStoreTest, TheServiceMayTurnTheAdSwitchOn) {
    server.route("GET", "/dso/",
                 LoopbackServer::json(R"({"subObjects":{"air.com.tallowick.selvane_disableAds":"true"}})"));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(store->data().get(DeviceSharedObject::disableAdsKey()), Value("true"));
}

TEST_F(DeviceStoreTest, FlushPostsTheClientKeysOnlyAndWritesTheStore) {
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{}})"));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    store->data()["plain"] = "v";
    // Both service prefixes, "s." and "s:", must be held back from the post. The merge has also
    // stored an empty s:packageNames, which the comparison of the whole body covers too.
    store->data()["s.mine"] = 1;
    store->data()["s:theirs"] = 2;
    EXPECT_EQ(store->flush(), "flushed");
    // The post travels on the loop, so the server has nothing to show until the loop has settled.
    ASSERT_TRUE(loop.settle());
    Value expected = Value::object();
    expected["plain"] = "v";
    EXPECT_EQ(postedBody(), expected);
    const auto post = server.requests().back();
    EXPECT_EQ(post.header("dso-oudi"), kDevice);
    EXPECT_NE(post.header("Content-Type"), "application/json") << "no content type of its own";
    LocalStore::closeAll();
    EXPECT_EQ(LocalStore::getLocal(kDevice)->data().get("plain"), Value("v"));
}

// setProperty() and setDirty() cause one post to /dso/ each, while transmitEvent() goes to its own
// path and is counted apart.
TEST_F(DeviceStoreTest, SetPropertySetDirtyAndEventsPost) {
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{}})"));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    store->setProperty("a", 1);
    store->setDirty("ignored");
    store->transmitEvent("level_end", "3");
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(server.count("POST", "/dso/"), 2u);
    ASSERT_EQ(server.count("POST", "/dso/event"), 1u);
    for (const auto& r : server.requests()) {
        if (r.path != "/dso/event") continue;
        Value body = Value::parseJson(r.body);
        EXPECT_EQ(body.get("event"), Value("level_end"));
        EXPECT_EQ(body.get("data"), Value("3"));
    }
    // The second post comes from setDirty("ignored") and still carries a, so a post sends the
    // client data as a whole and not just the property named in the call.
    EXPECT_EQ(postedBody(1).get("a"), Value(1));
    EXPECT_EQ(events, (std::vector<std::string>{"dso_synced"})) << "replies without subObjects after a merge change nothing";
}

TEST_F(DeviceStoreTest, RepliesToPostsAreMergedToo) {
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{}})"));
    // Takes the place of the plain answer routed in SetUp(), so the flush below receives something
    // to merge and announces a second sync.
    server.route("POST", "/dso/", LoopbackServer::json(R"({"subObjects":{"from":"post"}})"));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    store->flush();
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"dso_synced", "dso_synced"}));
    EXPECT_EQ(store->data().get("from"), Value("post"));
}

TEST_F(DeviceStoreTest, NoReplyInTwentySecondsIsOfflineAndALateReplyStillMerges) {
    LoopbackServer::Reply late = LoopbackServer::json(kFullReply);
    // The reply is due 5 seconds after the 20-second limit. The clock steps below add up to 19999
    // ms with no event, 20000 ms with the offline event, and 25000 ms when the reply is released.
    late.lateByMs = 25000;
    server.route("GET", "/dso/", late);
    auto store = start();
    // Waits until the request has reached the server, so that the clock steps are measured with
    // the fetch already under way.
    ASSERT_TRUE(loop.runUntil([&] { return server.count("GET", "/dso/") == 1; }));
    loop.advanceMs(19999);
    EXPECT_TRUE(events.empty());
    loop.advanceMs(1);
    EXPECT_EQ(events, (std::vector<std::string>{"dso_offline"}));
    EXPECT_EQ(debugCount("Manual Timeout triggered.  DSO if offline."), 1u);
    loop.advanceMs(5000);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"dso_offline", "dso_synced"}));
    EXPECT_TRUE(store->synced);
    // A late merge sets synced but does not take offline back, so both are true at the end;
    // callers cannot treat them as opposites.
    EXPECT_TRUE(store->offline());
    EXPECT_EQ(store->data().get("greeting"), Value("hi"));
}

TEST_F(DeviceStoreTest, TwoFailedRequestsAreOneOffline) {
    // Replaces the root from SetUp() with an address that refuses connections, so both the fetch
    // and the later post fail.
    DeviceSharedObject::setServiceRoot(LoopbackServer::refusedUrl("/dso/"));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    store->flush();
    ASSERT_TRUE(loop.settle());
    // Each failure writes its own debug line, hence two of those below, but the offline event is
    // raised for the first one alone.
    EXPECT_EQ(events, (std::vector<std::string>{"dso_offline"}));
    EXPECT_EQ(debugCount("DSO: IO Error event:"), 2u);
    // The timer was stopped with the first failure.
    loop.advanceMs(30000);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(debugCount("Manual Timeout"), 0u);
}

TEST_F(DeviceStoreTest, OnTheDesktopNothingIsFetchedNobodyHearsOfflineAndFlushStillPosts) {
    auto store = start("desktop");
    EXPECT_TRUE(store->offline()) << "already before prefetch returned";
    // Well past the twenty-second limit, so a timer started by mistake would have fired by now.
    loop.advanceMs(30000);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(server.count("GET", "/dso/"), 0u);
    store->data()["k"] = "v";
    store->flush();
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(server.count("POST", "/dso/"), 1u);
    EXPECT_EQ(server.requests().back().header("dso-ctx"), "desktop");
}

namespace {
// One row of the table of unusable replies: what the server answers, which log explains it and
// which events follow.
struct BadReply {
    // Also becomes the suffix of the generated test name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    LoopbackServer::Reply reply;
    const char* console;  // the console line that says why, "" for a debug line
    // Text expected on exactly one debug line, or "" when the console explains the row instead.
    const char* debug;
    // Garbled replies and failures end the first wait offline; a JSON answer
    // without client keys sends nothing at all.
    std::vector<std::string> events;
};
class DeviceStoreBadReplies : public DeviceStoreTest, public ::testing::WithParamInterface<BadReply> {};
const std::vector<std::string> kOffline{"dso_offline"};
const std::vector<std::string> kNoEvent{};
}  // namespace

TEST_P(DeviceStoreBadReplies, MergeNothingAndStopTheTimeOut) {
    const auto& c = GetParam();
    LocalStore::getLocal(kDevice)->data()["kept"] = "yes";
    server.route("GET", "/dso/", c.reply);
    auto store = start();
    // Waits for the request rather than for an event, because the rows with kNoEvent raise none.
    ASSERT_TRUE(loop.runUntil([&] { return server.count("GET", "/dso/") == 1; }));
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(store->synced);
    Value expected = Value::object();
    expected["kept"] = "yes";
    // Comparing the whole store shows that a refused reply leaves nothing behind, not even the
    // empty package list that a merge would write.
    EXPECT_EQ(store->data(), expected);
    if (*c.console) {
        EXPECT_GE(console.count(c.console), 1u) << c.name;
    }
    if (*c.debug) {
        EXPECT_EQ(debugCount(c.debug), 1u) << c.name;
    }
    loop.advanceMs(30000);
    EXPECT_EQ(events, c.events) << "the time-out is over too";
    EXPECT_EQ(debugCount("Manual Timeout"), 0u);
}

// The rows fall into three groups. A body that does not parse, or whose subObjects is no table,
// logs "Error: " and goes offline. Valid JSON without subObjects logs "API Error: " and raises
// nothing. An HTTP failure status is an IO error whatever the body: the 500 row sends the full,
// otherwise mergeable reply and still merges nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceStoreBadReplies,
    ::testing::Values(
        BadReply{"NotJson", LoopbackServer::text("<html>busy</html>"), "Error: ", "", kOffline},
        BadReply{"Empty", LoopbackServer::json(""), "Error: ", "", kOffline},
        BadReply{"SubObjectsNotATable", LoopbackServer::json(R"({"subObjects":[1]})"), "Error: ", "", kOffline},
        BadReply{"NoSubObjects", LoopbackServer::json(R"({"error":"no such device"})"), "API Error: ", "", kNoEvent},
        BadReply{"JsonList", LoopbackServer::json("[1,2]"), "API Error: ", "", kNoEvent},
        BadReply{"JsonText", LoopbackServer::json(R"("busy")"), "API Error: ", "", kNoEvent},
        BadReply{"ServerError", LoopbackServer::json(kFullReply, 500), "", "DSO: IO Error event:", kOffline},
        BadReply{"NotFound", LoopbackServer::text("", 404), "", "DSO: IO Error event:", kOffline}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceStoreTest, ARequestThePlatformRefusesIsASecurityErrorAndOffline) {
    // A folder address that leaves the application folder is refused.
    DeviceSharedObject::setServiceRoot("../outside/dso/");
    auto store = start();
    // The event is heard although start() attaches its listeners after prefetch(), so a refused
    // request is reported later through the loop and not from inside the call.
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(events, (std::vector<std::string>{"dso_offline"}));
    EXPECT_EQ(debugCount("DSO: Security Error event:"), 1u);
    EXPECT_EQ(debugCount("DSO: IO Error event:"), 0u);
    EXPECT_TRUE(store->offline());
}

TEST_F(DeviceStoreTest, CloseFlushesThenLetsGoOfTheLocalStore) {
    auto store = start("desktop");
    store->data()["k"] = "v";
    // close() has to save and post before it releases the store; the single post and the value
    // reread from disk check both halves.
    store->close();
    ASSERT_TRUE(loop.settle());
    ASSERT_EQ(server.count("POST", "/dso/"), 1u);
    EXPECT_EQ(postedBody().get("k"), Value("v"));
    LocalStore::closeAll();
    EXPECT_EQ(LocalStore::getLocal(kDevice)->data().get("k"), Value("v")) << "written before it was let go";

    // Drops the lines logged by the request above, so that the dump can be compared exactly.
    debug.clear();
    store->dump();
    EXPECT_EQ(debug, (std::vector<std::string>{"Dump--------------", "How is it null?"}));
    // data() can still be written to after close(), but the value goes nowhere: flush() answers
    // "failed" and the reopened store does not have the key.
    store->data()["late"] = 1;
    EXPECT_EQ(store->flush(), "failed");
    EXPECT_GE(console.count("is closed"), 1u);
    EXPECT_TRUE(LocalStore::getLocal(kDevice)->data().get("late").isNull());
}

TEST_F(DeviceStoreTest, AFailingLocalWriteKeepsTheMergeInMemoryAndStillSyncs) {
    // A plain file takes the name of the folder the stores are kept in, so local writes fail. It
    // has to exist before start(), since the merge already tries to write.
    std::ofstream(storageDir / "stores") << "a file where the stores folder should be";
    server.route("GET", "/dso/", LoopbackServer::json(kFullReply));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"dso_synced"}));
    EXPECT_TRUE(store->synced);
    EXPECT_EQ(store->data().get("greeting"), Value("hi"));
    EXPECT_GE(console.count("Error: "), 1u);
    // The result tells how the local write went. It is returned without waiting for the server,
    // which would answer the post normally here.
    EXPECT_EQ(store->flush(), "failed");
}

TEST_F(DeviceStoreTest, ASecondStoreForTheSameDeviceSharesTheFirstAndFetchesNothing) {
    server.route("GET", "/dso/", LoopbackServer::json(kFullReply));
    auto first = start();
    ASSERT_TRUE(waitForEvents(1));
    auto second = DeviceSharedObject::create(kDevice, kPackage, "googleplay");
    // Compares addresses, not contents: both objects must work on the same underlying data, so a
    // change through one is seen through the other.
    EXPECT_EQ(&second->data(), &first->data());
    loop.advanceMs(30000);
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(server.count("GET", "/dso/"), 1u);
    EXPECT_FALSE(second->offline()) << "no fetch, no time-out";
}

TEST_F(DeviceStoreTest, TheRequestDumpAndTheStoreDumpNeverShowTheIdOrValues) {
    server.route("GET", "/dso/", LoopbackServer::json(R"({"subObjects":{"email":"ada@example.com"}})"));
    auto store = start();
    ASSERT_TRUE(waitForEvents(1));
    // The capture starts empty in every test, so the first ten lines are the dump of the GET. Its
    // id is cut to the first four characters, while the package and the context are shown in full.
    const std::vector<std::string> head(debug.begin(), debug.begin() + 10);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "|-----------------------", "| DUMPING DSO REQUEST", "|-----------------------",
                        "| URI:     " + server.url("/dso/"), "| Method:  GET", "| Headers: (3 total)",
                        "|          dso-oudi: 3f2a...", "|          dso-package: " + std::string(kPackage),
                        "|          dso-ctx: googleplay", "|-----------------------"}));
    debug.clear();
    store->dump();
    // Values are replaced by their kind, as in <text>, or by a size for a list. The empty package
    // list appears because the merge stored it.
    EXPECT_EQ(debug, (std::vector<std::string>{"Dump--------------", "email: <text>", "s:packageNames: <list of 0>"}));
    for (const auto& l : debug) EXPECT_EQ(l.find("ada@"), std::string::npos) << l;
}

TEST_F(DeviceStoreTest, AnIdThatLooksLikeAPathStaysInTheStoresFolder) {
    // Used unchanged as a file name inside storageDir/stores, this id would climb two levels and
    // end in an "outside" folder next to storageDir, which is the place checked last.
    auto store = start("desktop", "../../outside/x");
    store->data()["k"] = 1;
    store->flush();
    const auto stores = storageDir / "stores";
    ASSERT_TRUE(std::filesystem::exists(stores));
    size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(storageDir)) {
        if (!e.is_regular_file()) continue;
        ++files;
        EXPECT_EQ(e.path().parent_path(), stores) << e.path();
    }
    // Exactly one file also proves that the loop had something to check; an empty folder would
    // pass it unnoticed.
    EXPECT_EQ(files, 1u);
    EXPECT_FALSE(std::filesystem::exists(storageDir.parent_path() / "outside"));
}

TEST_F(DeviceStoreTest, ConnectAndSendAreUnavailable) {
    auto store = start("desktop");
    try {
        store->connect("x");
        // Reached when connect() returns normally. An exception of a type other than
        // std::logic_error is not caught here and fails the test as well.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "connect() is unavailable for the DeviceSharedObject class");
    }
    try {
        store->send({});
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "send() is unavailable for the DeviceSharedObject class");
    }
}
