/*
 * Sends URLLoader requests to a LoopbackServer and checks which are refused, which fail and what
 * arrives at the server. A typical test registers its routes, calls fetch, which turns the loop
 * until complete or ioError fires, and then compares the Outcome with the requests the server has
 * recorded. Delayed replies depend on the loop's own clock, so a test decides when they fall due.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/URLLoader.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ServiceLoop.h"

using namespace platform::runtime;
using testsupport::LoopbackServer;
using testsupport::ServiceLoop;

namespace {

// An empty event means that nothing has fired yet; fetch waits on exactly that.
struct Outcome {
    std::string event;
    int status = 0;
    std::string text;
};

class WebRulesTest : public ::testing::Test {
protected:
    LoopbackServer server;
    // Takes the server's address, so it is declared after it: members are built in this order and
    // destroyed in reverse.
    ServiceLoop loop{&server};

    Outcome fetch(const URLRequest& request) {
        URLLoader loader;
        Outcome out;
        for (const char* type : {events::kComplete, events::kIoError}) {
            // type is captured by value because the loop variable changes; out by reference, which
            // holds as long as loader and out live in the same call.
            loader.addEventListener(type, EventListener([&out, type](Event& e) {
                out.event = type;
                out.status = e.data.get("status").toInt();
                out.text = e.data.get("text").toText();
            }));
        }
        loader.load(request);
        // If the wait gives up, the test is marked failed but fetch still returns, with event
        // empty.
        EXPECT_TRUE(loop.runUntil([&] { return !out.event.empty(); })) << request.url;
        return out;
    }
};

}  // namespace

TEST_F(WebRulesTest, PlainHttpOnlyReachesLoopbackAddresses) {
    struct Case {
        std::string url;
        bool refusedAsPlain;
    };
    const std::string port = std::to_string(server.port());
    // 127.evil.example is a host name that merely begins like a loopback address, so matching the
    // prefix "127." would let it through. The query in the first case gives the check for "secret"
    // something to find.
    const Case cases[] = {
        {"http://example.com/api/x?oudi=secret", true},
        {"http://10.0.0.1:" + port + "/x", true},
        {"http://127.evil.example/x", true},
        {"http://[::ffff:127.0.0.1]:" + port + "/x", true},  // mapped, not the loopback address itself
        {"http://127.0.0.1:" + port + "/x", false},
        {"http://127.1.2.3:" + port + "/x", false},
        {"http://[::1]:" + port + "/x", false},
    };
    for (const auto& c : cases) {
        const Outcome out = fetch(URLRequest(c.url));
        // Goes by the message and not the event, since an allowed address with nobody listening
        // may fail as well, only for another reason.
        const bool plainRefused = out.text.find("https is required") != std::string::npos;
        EXPECT_EQ(plainRefused, c.refusedAsPlain) << c.url << ": " << out.text;
        EXPECT_EQ(out.text.find("secret"), std::string::npos) << "no query in messages: " << out.text;
    }
    // The refused ones never left the process; the server listens on 127.0.0.1 alone.
    EXPECT_EQ(server.count(), 1u);
}

TEST_F(WebRulesTest, HttpsToAServerThatIsNotTlsFails) {
    server.route("GET", "/x", LoopbackServer::text("plain"));
    // The https rule is met here, but the server answers in plain HTTP, so the handshake fails and
    // there is no HTTP status to report.
    const Outcome out = fetch(URLRequest("https://127.0.0.1:" + std::to_string(server.port()) + "/x"));
    EXPECT_EQ(out.event, "ioError");
    EXPECT_EQ(out.status, 0);
}

TEST_F(WebRulesTest, RedirectsOnlyToHttpOrHttps) {
    LoopbackServer::Reply toFtp = LoopbackServer::text("", 302);
    toFtp.headers = {{"Location", "ftp://127.0.0.1/secret"}};
    server.route("GET", "/ftp", toFtp);
    LoopbackServer::Reply toFile = LoopbackServer::text("", 302);
    toFile.headers = {{"Location", "file:///etc/passwd"}};
    server.route("GET", "/file", toFile);
    for (const char* path : {"/ftp", "/file"}) {
        const Outcome out = fetch(URLRequest(server.url(path)));
        EXPECT_EQ(out.event, "ioError") << path;
    }
}

TEST_F(WebRulesTest, StatusOutsideTwoHundredIsAFailureAndNothingIsRetried) {
    struct Case {
        int status;
        const char* event;
    };
    // The 301 is given no Location, so there is nowhere to follow it to and it ends as a failure
    // with its own status.
    const Case cases[] = {{200, "complete"}, {204, "complete"}, {301, "ioError"}, {404, "ioError"},
                          {500, "ioError"},  {503, "ioError"}};
    for (const auto& c : cases) {
        const std::string path = "/s" + std::to_string(c.status);
        server.route("GET", path, LoopbackServer::json("{}", c.status));
        const Outcome out = fetch(URLRequest(server.url(path)));
        EXPECT_EQ(out.event, c.event) << c.status;
        if (std::string(c.event) == "ioError") {
            EXPECT_EQ(out.status, c.status);
        }
        // Lets remaining work finish before counting, so that a second attempt would show up. Each
        // status has its own path, which keeps the counts apart.
        EXPECT_TRUE(loop.settle());
        EXPECT_EQ(server.count("GET", path), 1u) << c.status;
    }
}

TEST_F(WebRulesTest, RefusedConnectionsFailAtOnce) {
    const Outcome out = fetch(URLRequest(LoopbackServer::refusedUrl("/x")));
    EXPECT_EQ(out.event, "ioError");
    EXPECT_EQ(out.status, 0);
}

// No test reaches the outside network: such a request fails at once, at a
// refused loopback port, whether or not the machine is online.
TEST_F(WebRulesTest, AnAddressOffThisMachineFailsAtARefusedLoopbackPort) {
    const Outcome out = fetch(URLRequest("https://www.example.com/"));
    EXPECT_EQ(out.event, "ioError");
    // The URL does not contain this address, so finding it in the error shows where the connection
    // was really sent.
    EXPECT_NE(out.text.find("127.0.0.1"), std::string::npos) << out.text;
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(WebRulesTest, ARequestLeftOpenWhenItsLoopEndsDoesNotStopTheNextLoopsRequests) {
    LoopbackServer::Reply late = LoopbackServer::json("{}");
    late.lateByMs = 5000;
    server.route("GET", "/late", late);
    server.route("GET", "/now", LoopbackServer::json("{\"ok\":1}"));
    // Declared outside the block so that it outlives the loop its request was started on. The
    // clock is never advanced by the 5000 ms, so that request is still unanswered when the loop
    // goes.
    URLLoader open;
    {
        ServiceLoop ended(&server);
        open.load(URLRequest(server.url("/late")));
        ended.run();
    }
    const Outcome out = fetch(URLRequest(server.url("/now")));
    EXPECT_EQ(out.event, "complete");
    EXPECT_EQ(server.count("GET", "/now"), 1u);
}

TEST_F(WebRulesTest, TheServerCapturesRawQueriesHeadersAndBodies) {
    server.route("POST", "/api/echo", LoopbackServer::json("{\"ok\":true}"));
    URLRequest req(server.url("/api/echo?a=b%20c&d=e+f/g"));
    req.method = "POST";
    req.data = "{\"k\":1}";
    req.header("dso-oudi", "abc");
    const Outcome out = fetch(req);
    ASSERT_EQ(out.event, "complete");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/api/echo");
    EXPECT_EQ(seen[0].rawQuery, "a=b%20c&d=e+f/g");  // as written, not decoded
    // Sent in lower case and looked up in upper case: header names match regardless of case.
    EXPECT_EQ(seen[0].header("DSO-OUDI"), "abc");
    EXPECT_EQ(seen[0].body, "{\"k\":1}");
}

TEST_F(WebRulesTest, ALateReplyWaitsForTheTestClock) {
    LoopbackServer::Reply late = LoopbackServer::json("{\"late\":1}");
    late.lateByMs = 5000;
    server.route("GET", "/late", late);
    URLLoader loader;
    bool done = false;
    loader.addEventListener(events::kComplete, EventListener([&](Event&) { done = true; }));
    loader.load(URLRequest(server.url("/late")));
    // The request must have reached the server before the clock moves, so that the steps below
    // count against a reply already waiting.
    ASSERT_TRUE(loop.runUntil([&] { return server.count("GET", "/late") == 1; }));
    loop.advanceMs(4999);
    // Many turns give a reply sent too early the chance to arrive; at 4999 of 5000 ms none may,
    // and the one millisecond after that releases it.
    for (int i = 0; i < 200; ++i) loop.run();
    EXPECT_FALSE(done);
    loop.advanceMs(1);
    ASSERT_TRUE(loop.runUntil([&] { return done; }));
    EXPECT_EQ(loader.data(), "{\"late\":1}");
}
