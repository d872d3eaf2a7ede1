/*
 * Runs QXCoinsAPI against a local server with canned replies and checks the requests, the state
 * and the callbacks. Most tests start with coinsInit, which leads from the schemas and log-in to
 * the balance, the app list and the held install credit. What went out is seen in two ways: the
 * console lines give the order with ids masked, and the server's requests give the real values.
 * The API's state is reached through static calls, so each test sets up its own client and takes
 * it away again.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apis/QXCoinsAPI.h"
#include "platform/runtime/Value.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ServiceFixture.h"
#include "support/services/ServiceLoop.h"

using apis::QXCoinsAPI;
using platform::runtime::Value;
using platform::runtime::ValueFunction;
using testsupport::LoopbackServer;

namespace {

const char* kSchemas =
    R"([{"currency":"gold","prefix":"$","suffix":""},{"currency":"gems","prefix":"","suffix":" gems"}])";
const char* kLogin = R"({"auth_hash":"h4sh","username":"ada","device_id":"srv-dev","level":3})";

class CoinsTest : public testsupport::ServiceFixture {
protected:
    LoopbackServer server;
    testsupport::ServiceLoop loop{&server};
    std::vector<std::string> moduleCalls;

    void SetUp() override {
        ServiceFixture::SetUp();
        QXCoinsAPI::setServiceRoot(server.url("/c/"));
        // Every test gets a new client, so no log-in, balance or app list carries over from the
        // one before.
        qxgamewrapper::ServiceInstance<QXCoinsAPI>::set(std::make_shared<QXCoinsAPI>());
        route("getCurrencySchemas", kSchemas);
        route("loginFromDevice", kLogin);
        route("balance", R"([{"currency_id":"gold","amount":10},{"currency_id":"gems","amount":2}])");
        route("getInstalledApps", R"([{"app_id":"app.two"}])");
        // The reply repeats a listed app and brings a currency that the balance reply lacks, so
        // the tests can see how both are merged.
        route("grantAppInstall",
              R"({"apps":[{"app_id":"app.two"},{"app_id":"app.one"}],"balance":[{"currency_id":"tokens","amount":60}]})");
        route("grantCurrency", R"({"ok":1})");
        route("spendCurrency", R"({"error":"not enough"})");
    }
    void TearDown() override {
        // Outstanding requests must finish while the client and the server are still there. EXPECT
        // rather than ASSERT lets the cleanup below run even if they do not.
        EXPECT_TRUE(loop.settle());
        qxgamewrapper::ServiceInstance<QXCoinsAPI>::set(nullptr);
        QXCoinsAPI::setServiceRoot("");
        ServiceFixture::TearDown();
    }
    // A later route for the same call replaces the reply, which tests use to change the service's
    // answer before or after coinsInit.
    void route(const std::string& call, const std::string& body) {
        server.route("GET", "/c/api/" + call, LoopbackServer::json(body));
    }
    // The host's "coinsInit": schemas, log-in, then the install credit.
    void coinsInit() {
        QXCoinsAPI::getCurrencySchemas();
        QXCoinsAPI::loginFromDevice("oudi 1", 42);
        // Set after the log-in is sent but before the loop is settled. At that moment the app list
        // is not known yet, so the credit is held back until it is.
        QXCoinsAPI::setOnAuth([](const Value&) { QXCoinsAPI::grantAppInstall("app.one"); });
        // A failed ASSERT in a helper leaves only the helper, so the test body goes on after it.
        ASSERT_TRUE(loop.settle());
    }
    // The sends in their order, as the console names them.
    std::vector<std::string> sends() const {
        std::vector<std::string> out;
        // Only the part after this prefix is kept, for example "balance?device=***&auth=***".
        // Error lines start with "[APICall]" too but lack the address, so they are not counted as
        // sends.
        const std::string prefix = "[APICall] " + server.url("/c/api/");
        for (const auto& l : console.lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
        return out;
    }
    // Gives the raw query of the latest request for this call; the result is empty both for a
    // request without a query and for no request at all.
    std::string queryOf(const std::string& call) const {
        std::string found;
        for (const auto& r : server.requests())
            if (r.path == "/c/api/" + call) found = r.rawQuery;
        return found;
    }
    Value moduleCallback(const std::string& name) {
        return Value(ValueFunction([this, name](const std::vector<Value>& a) {
            // Counts the balance requests already sent when the callback runs, which puts the
            // order of refresh and callback into the recorded text.
            const auto sent = sends();
            const size_t balances = std::count_if(sent.begin(), sent.end(),
                                                  [](const std::string& s) { return s.rfind("balance?", 0) == 0; });
            moduleCalls.push_back(name + " " + (a.empty() ? "" : a[0].toJsonText()) + " after " +
                                  std::to_string(balances) + " balance requests");
            return Value();
        }));
    }
};

}  // namespace

// The credit is asked for on log-in yet must come last, after the app list request.
TEST_F(CoinsTest, LogInTakesTheReplysIdsAndCreditsTheInstallOnceTheListIsKnown) {
    coinsInit();
    EXPECT_EQ(sends(), (std::vector<std::string>{
                           "getCurrencySchemas?",
                           "loginFromDevice?device=***",
                           "balance?device=***&auth=***",
                           "getInstalledApps?device=***&auth=***",
                           "grantAppInstall?device=***&auth=***&app_id=app.one&game_id=42",
                       }));
    // The log-in sends the caller's device id, but from then on the id from the reply is used
    // together with its auth_hash.
    EXPECT_EQ(queryOf("loginFromDevice"), "device=oudi%201");
    EXPECT_EQ(queryOf("balance"), "device=srv-dev&auth=h4sh");
    EXPECT_EQ(queryOf("getInstalledApps"), "device=srv-dev&auth=h4sh");
    EXPECT_EQ(queryOf("grantAppInstall"), "device=srv-dev&auth=h4sh&app_id=app.one&game_id=42");
    EXPECT_EQ(queryOf("getCurrencySchemas"), "");

    EXPECT_TRUE(QXCoinsAPI::loggedIn());
    EXPECT_EQ(QXCoinsAPI::username(), "ada");
    EXPECT_EQ(QXCoinsAPI::deviceId(), "srv-dev");
    EXPECT_EQ(QXCoinsAPI::gameId(), 42);
    EXPECT_EQ(QXCoinsAPI::userObject(), Value::parseJson(kLogin));
    // The list had app.two and the credit's reply names app.two and app.one: the known app is not
    // doubled and the new one is added.
    EXPECT_EQ(QXCoinsAPI::apps(), (std::vector<std::string>{"app.two", "app.one"}));
    // The install reply's balance joins the balance reply's.
    EXPECT_EQ(QXCoinsAPI::balance(),
              (std::map<std::string, Value>{{"gold", Value(10)}, {"gems", Value(2)}, {"tokens", Value(60)}}));
    EXPECT_EQ(console.count("App install! "), 1u);
    EXPECT_EQ(console.count("tokens : 60"), 1u);
    // Device id and hash must not reach the console in any form, so the log-in id is looked for
    // both plain and encoded.
    for (const char* secret : {"h4sh", "srv-dev", "oudi 1", "oudi%201"}) EXPECT_EQ(console.count(secret), 0u) << secret;
}

TEST_F(CoinsTest, FormatCurrencyUsesTheSchemaOrLeavesTheAmount) {
    coinsInit();
    EXPECT_EQ(QXCoinsAPI::formatCurrency("gold", "5"), "$5");
    EXPECT_EQ(QXCoinsAPI::formatCurrency("gems", "3"), "3 gems");
    // No schema names ruby, so the amount comes back without prefix or suffix.
    EXPECT_EQ(QXCoinsAPI::formatCurrency("ruby", "7"), "7");
}

TEST_F(CoinsTest, GrantAndSpendRefreshTheBalanceBeforeTheModuleHears) {
    coinsInit();
    // Leaves out the five sends of coinsInit, so that only the transfers and their refreshes are
    // compared.
    const size_t before = sends().size();
    QXCoinsAPI::grantCurrency("gold", 5, "level done", "lvl-3", moduleCallback("granted"), moduleCallback("refused"));
    ASSERT_TRUE(loop.settle());
    // The route answers this with an error, so the last callback must run, and the balance is
    // still asked for again.
    QXCoinsAPI::spendCurrency("gold", 500, "hint", "hint-1", moduleCallback("spent"), moduleCallback("short"));
    ASSERT_TRUE(loop.settle());
    const auto all = sends();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<std::string>{
                  "grantCurrency?device=***&auth=***&currency=gold&amount=5&reason=level%20done&trigger=lvl-3&game_id=42",
                  "balance?device=***&auth=***",
                  "spendCurrency?device=***&auth=***&currency=gold&amount=500&reason=hint&trigger=hint-1&game_id=42",
                  "balance?device=***&auth=***",
              }));
    // The log-in sent one balance request, the grant makes it two and the spend three. A callback
    // that ran before its refresh would show one less.
    EXPECT_EQ(moduleCalls, (std::vector<std::string>{R"(granted {"ok":1} after 2 balance requests)",
                                                     R"(short {"error":"not enough"} after 3 balance requests)"}));
    EXPECT_EQ(console.count("Succesful Transfer"), 1u);
    EXPECT_EQ(console.count("Transfer Error not enough"), 1u);
}

// Calls that need a log-in are dropped without a request, and neither the success nor the failure
// callback runs.
TEST_F(CoinsTest, BeforeTheLogInOnlySchemasAndLogInGoOut) {
    QXCoinsAPI::grantCurrency("gold", 5, "r", "t", moduleCallback("granted"), moduleCallback("refused"));
    QXCoinsAPI::spendCurrency("gold", 5, "r", "t", moduleCallback("spent"), moduleCallback("short"));
    QXCoinsAPI::requestBalance();
    QXCoinsAPI::getInstalledApps();
    QXCoinsAPI::grantAppInstall("app.one");
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(server.count(), 0u);
    EXPECT_TRUE(moduleCalls.empty());
    EXPECT_FALSE(QXCoinsAPI::loggedIn());
    // Nullopt means that no list has been read, which differs from an empty list.
    EXPECT_EQ(QXCoinsAPI::apps(), std::nullopt);
}

TEST_F(CoinsTest, FailedLogInStaysLoggedOutWithOneLine) {
    route("loginFromDevice", R"({"error":"unknown device"})");
    coinsInit();
    EXPECT_FALSE(QXCoinsAPI::loggedIn());
    EXPECT_EQ(console.count("[APICall] Error unknown device"), 1u);
    QXCoinsAPI::grantCurrency("gold", 5, "r", "t", moduleCallback("granted"), moduleCallback("refused"));
    ASSERT_TRUE(loop.settle());
    // Neither the balance, the app list, the install credit nor the later grant may follow a
    // refused log-in.
    EXPECT_EQ(sends(), (std::vector<std::string>{"getCurrencySchemas?", "loginFromDevice?device=***"}));
    EXPECT_TRUE(moduleCalls.empty());
}

// Only an error member with a value counts as a failure here; the game data calls treat a null one
// as a failure as well.
TEST_F(CoinsTest, NullErrorMemberIsASuccessHere) {
    route("loginFromDevice", R"({"error":null,"auth_hash":"h","username":"bo","device_id":"d"})");
    coinsInit();
    EXPECT_TRUE(QXCoinsAPI::loggedIn());
    EXPECT_EQ(QXCoinsAPI::username(), "bo");
}

TEST_F(CoinsTest, BrokenRepliesAndAnUnreachableServiceLeaveTheStateAsItWas) {
    route("getCurrencySchemas", "<html>");
    route("loginFromDevice", "not json");
    coinsInit();
    EXPECT_FALSE(QXCoinsAPI::loggedIn());
    // One line comes from the schemas and one from the log-in.
    EXPECT_EQ(console.count("[APICall] Error the reply is not JSON"), 2u);
    QXCoinsAPI::setServiceRoot(LoopbackServer::refusedUrl("/c/"));
    QXCoinsAPI::loginFromDevice("oudi", 1);
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(console.count("[APICall] Error request to"), 1u);
    // No schema was ever read, so gold has no "$" prefix.
    EXPECT_EQ(QXCoinsAPI::formatCurrency("gold", "5"), "5");
}

TEST_F(CoinsTest, ABalanceReplyNeverRemovesACurrency) {
    coinsInit();
    // This reply is an object instead of a list and names only gems: gems goes from 2 to 9, while
    // gold and tokens keep their values.
    route("balance", R"({"a":{"currency_id":"gems","amount":9}})");
    int changes = 0;
    // Set after coinsInit so that the balance changes made during log-in are not counted.
    QXCoinsAPI::setOnBalanceChange([&] { ++changes; });
    QXCoinsAPI::requestBalance();
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(QXCoinsAPI::balance(),
              (std::map<std::string, Value>{{"gold", Value(10)}, {"gems", Value(9)}, {"tokens", Value(60)}}));
}

TEST_F(CoinsTest, InstallCreditForAListedAppSendsNothing) {
    route("getInstalledApps", R"([{"app_id":"app.one"}])");
    int listChanges = 0;
    coinsInit();
    // Set after the first list was read, so the single change counted comes from the two calls
    // below.
    QXCoinsAPI::setOnAppsChange([&] { ++listChanges; });
    QXCoinsAPI::grantAppInstall("app.one");
    QXCoinsAPI::getInstalledApps();
    ASSERT_TRUE(loop.settle());
    // The held credit from coinsInit is covered as well: once the list shows app.one, neither that
    // one nor the direct call sends a request.
    EXPECT_EQ(server.count("GET", "/c/api/grantAppInstall"), 0u);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(QXCoinsAPI::apps(), std::vector<std::string>{"app.one"});
}

// A failed list request must not swallow the credit: without a list to check against, it is sent
// anyway.
TEST_F(CoinsTest, HeldInstallCreditGoesOutWhenTheListCannotBeRead) {
    route("getInstalledApps", R"({"error":"busy"})");
    coinsInit();
    EXPECT_EQ(console.count("AppsListError: busy"), 1u);
    EXPECT_EQ(queryOf("grantAppInstall"), "device=srv-dev&auth=h4sh&app_id=app.one&game_id=42");
}

TEST_F(CoinsTest, WithoutAClientNobodyIsLoggedIn) {
    // Takes away the client from SetUp; the static calls then send nothing and fall back to plain
    // results.
    qxgamewrapper::ServiceInstance<QXCoinsAPI>::set(nullptr);
    QXCoinsAPI::loginFromDevice("oudi", 1);
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(server.count(), 0u);
    EXPECT_FALSE(QXCoinsAPI::loggedIn());
    EXPECT_EQ(QXCoinsAPI::formatCurrency("gold", "5"), "5");
}
