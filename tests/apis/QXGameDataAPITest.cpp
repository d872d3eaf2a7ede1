/*
 * Runs QXGameDataAPI against a local server and checks the encoded queries, the choice of
 * callback, the masked console lines and the timing of loaded titles. The API keeps its state in
 * statics, so the fixture resets it before and after each test, and a test must call init before
 * it sends. Requests may arrive in a different order than they were made, so queries are compared
 * sorted, while the console lines are compared in call order. The shared loop supplies the clock,
 * which lets tests advance time without waiting.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "apis/QXGameDataAPI.h"
#include "platform/runtime/Value.h"
#include "support/CaseName.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ServiceFixture.h"
#include "support/services/ServiceLoop.h"

using apis::QXGameDataAPI;
using platform::runtime::Value;
using testsupport::LoopbackServer;

namespace {

class GameDataTest : public testsupport::ServiceFixture {
protected:
    LoopbackServer server;
    testsupport::ServiceLoop loop{&server};
    std::vector<std::string> outcomes;

    void SetUp() override {
        ServiceFixture::SetUp();
        // Comes first, since it clears what an earlier test left behind; the root, service and
        // clock are set afterwards.
        QXGameDataAPI::reset();
        QXGameDataAPI::setServiceRoot(server.url("/gd/"));
        QXGameDataAPI::useWebService();
        // Play times are measured on the loop's clock, so advanceMs decides them exactly.
        QXGameDataAPI::setClock(&loop.clock());
        server.route("GET", "/gd/api/logStat", LoopbackServer::json(R"({"ok":true})"));
        server.route("GET", "/gd/api/subscribe", LoopbackServer::json(R"({"ok":true})"));
    }
    void TearDown() override {
        // Replies must be in before the reset, as their callbacks write to this fixture.
        EXPECT_TRUE(loop.settle());
        QXGameDataAPI::reset();
        ServiceFixture::TearDown();
    }
    void initMain(bool dadar = false) { QXGameDataAPI::init("com.tallowick.selvane", "x0000000-00000000", "desktop", dadar); }
    QXGameDataAPI::Callback note(const std::string& what) {
        // The text before the JSON tells which of the two callbacks ran, as in "success {"ok":1}".
        return [this, what](const Value& v) { outcomes.push_back(what + " " + v.toJsonText()); };
    }
    // Requests travel side by side: compared in a fixed order.
    std::vector<std::string> queries() {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.path + "?" + r.rawQuery);
        std::sort(out.begin(), out.end());
        return out;
    }
    // For expected lists, so that tests can write them in call order and still compare them with
    // queries().
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    bool waitForRequests(size_t n) {
        // Waiting for at least n and then settling lets surplus requests arrive too, so the exact
        // comparison that follows can catch them.
        return loop.runUntil([&] { return server.count() >= n; }) && loop.settle();
    }
};

struct QueryCase {
    const char* name;
    // The call is stored, not made, because the cases are built before any fixture has set up the
    // server and the API.
    std::function<void()> call;
    std::string query;
};

class GameDataQueryTest : public GameDataTest, public testing::WithParamInterface<QueryCase> {};

// Must match the values in initMain, which each query case is sent with.
const std::string kIdentity = "game_id=com.tallowick.selvane&device=x0000000-00000000&context=desktop";

std::string query(const std::string& call, const std::string& rest) { return "/gd/api/" + call + "?" + kIdentity + rest; }

}  // namespace

TEST_P(GameDataQueryTest, SendsTheEncodedQuery) {
    initMain();
    GetParam().call();
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(queries(), std::vector<std::string>{GetParam().query});
    // All data travels in the query: the request is a GET with an empty body.
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].body, "");
}

// The cases fix two rules: empty optional values are left out, and reserved characters are
// percent-encoded. A space becomes %20 and a plus %2B, since a bare plus could be read as a space.
INSTANTIATE_TEST_SUITE_P(
    Calls, GameDataQueryTest,
    testing::Values(
        QueryCase{"stat_without_data", [] { QXGameDataAPI::logStat(3); }, query("logStat", "&stat=3")},
        QueryCase{"empty_data_is_left_out", [] { QXGameDataAPI::logStat(6, ""); }, query("logStat", "&stat=6")},
        QueryCase{"data_encoded", [] { QXGameDataAPI::logStat(6, "example.com/a b?c=1&d=+"); },
                  query("logStat", "&stat=6&data=example.com%2Fa%20b%3Fc%3D1%26d%3D%2B")},
        QueryCase{"advert_id", [] { QXGameDataAPI::logStat(5, "ad-7"); }, query("logStat", "&stat=5&data=ad-7")},
        QueryCase{"subscribe_plus_address", [] { QXGameDataAPI::subscribe("ada+news@example.com"); },
                  query("subscribe", "&email=ada%2Bnews%40example.com")},
        QueryCase{"subscribe_with_name", [] { QXGameDataAPI::subscribe("ada@example.com", "Ada Lovelace"); },
                  query("subscribe", "&email=ada%40example.com&name=Ada%20Lovelace")}),
    [](const testing::TestParamInfo<QueryCase>& i) { return caseName(i.param.name); });

// Ids with "&" or "=" would otherwise split into extra parameters.
TEST_F(GameDataTest, IdentityValuesAreEncodedToo) {
    QXGameDataAPI::init("a&b", "dev ice", "x=y");
    QXGameDataAPI::logStat(1);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(queries(), std::vector<std::string>{"/gd/api/logStat?game_id=a%26b&device=dev%20ice&context=x%3Dy&stat=1"});
}

namespace {
struct StatReplyCase {
    const char* name;
    LoopbackServer::Reply reply;
    bool refused;
    // Compared as a prefix, because some error texts go on with details such as the address.
    std::string outcome;  // what the callbacks saw; "error" outcomes start with "error"
};

class GameDataReplyTest : public GameDataTest, public testing::WithParamInterface<StatReplyCase> {};
}  // namespace

TEST_P(GameDataReplyTest, ReplyEndsInOneCallback) {
    const auto& c = GetParam();
    // No server answers at this root, so the case's own reply is not used.
    if (c.refused) QXGameDataAPI::setServiceRoot(LoopbackServer::refusedUrl("/gd/"));
    server.route("GET", "/gd/api/logStat", c.reply);
    initMain();
    QXGameDataAPI::logStat(8, "", note("success"), note("error"));
    ASSERT_TRUE(loop.runUntil([&] { return !outcomes.empty(); }));
    // Settling after the first outcome gives a second callback the chance to show up, which the
    // count of one then rules out.
    ASSERT_TRUE(loop.settle());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].substr(0, c.outcome.size()), c.outcome) << outcomes[0];
}

// A reply is a success if it is JSON, has no error member and has no failing status. A null error
// member still counts as an error, and status 500 fails even with a good body. Failures without a
// usable reply reach the error callback as an object with an error text, so callers can handle
// both kinds alike.
INSTANTIATE_TEST_SUITE_P(
    Replies, GameDataReplyTest,
    testing::Values(StatReplyCase{"success", LoopbackServer::json(R"({"ok":1})"), false, R"(success {"ok":1})"},
                    StatReplyCase{"list_reply", LoopbackServer::json("[1,2]"), false, "success [1,2]"},
                    StatReplyCase{"error_member", LoopbackServer::json(R"({"error":"bad stat"})"), false,
                              R"(error {"error":"bad stat"})"},
                    StatReplyCase{"error_null", LoopbackServer::json(R"({"error":null,"ok":1})"), false,
                              R"(error {"error":null,"ok":1})"},
                    StatReplyCase{"not_json", LoopbackServer::text("<html>busy</html>"), false,
                              R"(error {"error":"the reply is not JSON)"},
                    StatReplyCase{"status_500", LoopbackServer::json(R"({"ok":1})", 500), false,
                              R"(error {"error":"HTTP status 500)"},
                    StatReplyCase{"refused", LoopbackServer::json("{}"), true, R"(error {"error":"request to)"}),
    [](const testing::TestParamInfo<StatReplyCase>& i) { return caseName(i.param.name); });

TEST_F(GameDataTest, FailureWithoutCallbacksLeavesNoTrace) {
    server.route("GET", "/gd/api/logStat", LoopbackServer::text("not json"));
    initMain();
    QXGameDataAPI::logStat(8);
    // Only a success callback is given, so an error reply has nowhere to go and must not end up
    // there.
    QXGameDataAPI::subscribe("ada@example.com", "", note("success"));
    server.route("GET", "/gd/api/subscribe", LoopbackServer::json(R"({"error":"full"})"));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_TRUE(outcomes.empty());
}

// The device id and the address are masked in every line, but data only for the stat that carries
// a device id: stat 7 shows its data in full.
TEST_F(GameDataTest, ConsoleLineMasksIdsAndAddresses) {
    QXGameDataAPI::init("g", "3fdf633ddd6cb643", "desktop");
    QXGameDataAPI::logStat(QXGameDataAPI::kStatDeviceId, "d48509c92754ec1b");
    QXGameDataAPI::subscribe("ada@example.com", "Ada");
    QXGameDataAPI::logStat(7, "com.tallowick.orrick");
    ASSERT_TRUE(waitForRequests(3));
    const auto root = server.url("/gd/api/");
    std::vector<std::string> lines;
    // Keeps the API's own lines, so other console output cannot upset the comparison.
    for (const auto& l : console.lines())
        if (l.rfind("[APICall]", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[APICall] " + root + "logStat?game_id=g&device=***&context=desktop&stat=36&data=***",
                         "[APICall] " + root + "subscribe?game_id=g&device=***&context=desktop&email=***&name=Ada",
                         "[APICall] " + root + "logStat?game_id=g&device=***&context=desktop&stat=7&data=com.tallowick.orrick",
                     }));
    // The address is looked for in its encoded form too, since that is how it stands in the query.
    for (const char* secret : {"3fdf633ddd6cb643", "d48509c92754ec1b", "ada@example.com", "ada%40example.com"})
        EXPECT_EQ(console.count(secret), 0u) << secret;
    // The service still gets the real values.
    EXPECT_EQ(queries()[0], "/gd/api/logStat?game_id=g&device=3fdf633ddd6cb643&context=desktop&stat=36&data=d48509c92754ec1b");
}

// The failure is an exception thrown from the call itself, not an error callback. SetUp leaves the
// API reset, so no init has happened here.
TEST_F(GameDataTest, StatOrSubscriptionBeforeInitFailsAndSendsNothing) {
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"logStat", [] { QXGameDataAPI::logStat(6, "example.com"); }},
        {"subscribe", [] { QXGameDataAPI::subscribe("ada@example.com"); }},
    };
    for (const auto& [name, call] : calls) {
        try {
            call();
            // Records the failure without leaving the loop, so the other call is still tried.
            ADD_FAILURE() << name << " did not fail";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "GameData API not initialized") << name;
        }
    }
    loop.settle();
    EXPECT_EQ(server.count(), 0u);
}

// While a title is loaded, ordinary stats carry its id, but the load and unload stats carry the
// main id, with the title in their data.
TEST_F(GameDataTest, DadarTitleTimingCarriesTheMainIdOnLoadAndUnload) {
    QXGameDataAPI::init("main", "dev", "desktop", true);
    QXGameDataAPI::dadarGameLoaded("t1");
    QXGameDataAPI::logStat(8);
    // The time is cut to whole seconds: 61900 ms is reported as 61, joined to the title by a comma
    // that is encoded as %2C.
    loop.advanceMs(61900);
    QXGameDataAPI::unloadDadarGame();
    QXGameDataAPI::logStat(3);
    // The expected list has just four requests, so this call must send nothing.
    QXGameDataAPI::unloadDadarGame();  // nothing loaded any more
    ASSERT_TRUE(waitForRequests(4));
    EXPECT_EQ(queries(), sorted({
                             "/gd/api/logStat?game_id=main&device=dev&context=desktop&stat=31&data=t1",
                             "/gd/api/logStat?game_id=t1&device=dev&context=desktop&stat=8",
                             "/gd/api/logStat?game_id=main&device=dev&context=desktop&stat=32&data=t1%2C61",
                             "/gd/api/logStat?game_id=main&device=dev&context=desktop&stat=3",
                         }));
}

// The load stat for t2 still goes out under t1, the id in force at that moment; the unload stat
// uses the main id again.
TEST_F(GameDataTest, SecondLoadWithoutUnloadIsReportedAndTheNewTitleHolds) {
    QXGameDataAPI::init("main", "dev", "desktop", true);
    QXGameDataAPI::dadarGameLoaded("t1");
    loop.advanceMs(2000);
    QXGameDataAPI::dadarGameLoaded("t2");
    // The second load restarts the timing: t2 is reported with 5 seconds from 5500 ms, not 7 from
    // the total of 7500 ms.
    loop.advanceMs(5500);
    QXGameDataAPI::unloadDadarGame();
    ASSERT_TRUE(waitForRequests(3));
    EXPECT_EQ(console.count("[QXGameDataAPI] Bad game switch, no unload called for previous dadar game."), 1u);
    EXPECT_EQ(queries(), sorted({
                             "/gd/api/logStat?game_id=main&device=dev&context=desktop&stat=31&data=t1",
                             "/gd/api/logStat?game_id=t1&device=dev&context=desktop&stat=31&data=t2",
                             "/gd/api/logStat?game_id=main&device=dev&context=desktop&stat=32&data=t2%2C5",
                         }));
}

// With the last argument of init false, loading and unloading a title are ignored, without a stat
// or an exception.
TEST_F(GameDataTest, TitleTimingOutsideTheMultiModeSendsNothing) {
    initMain(false);
    QXGameDataAPI::dadarGameLoaded("t1");
    QXGameDataAPI::unloadDadarGame();
    loop.settle();
    EXPECT_EQ(server.count(), 0u);
}
