/*
 * Runs real HTTP requests against a loopback server on threads of this process and checks what a
 * loader reports. load() begins a request, but events come from the main loop, so a test attaches
 * a Recorder, loads, and runs frames until complete or ioError is logged. One server serves the
 * suite and keeps its counters and paths across tests; clock and loop are new for each. Network
 * traffic takes real time, so waits are bounded by the steady clock, not the manual one.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <gtest/gtest.h>

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/URLLoader.h"

using namespace platform::runtime;

namespace {

// A local HTTP server on 127.0.0.1 and a free port, for the whole suite.
class Server {
public:
    // The handlers run on the server's threads while the tests read from their own, so what both
    // sides touch is atomic or held under the mutex. All routes are set before the listening
    // thread starts.
    Server() {
        svr_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        svr_.Get("/bytes", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigBody(), "application/octet-stream");
        });
        svr_.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("dso-oudi") + "|" + req.get_header_value("dso-ctx"), "text/plain");
        });
        svr_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("dso-package") + "|" +
                                req.body,
                            "application/octet-stream");
        });
        svr_.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            ++missingHits;
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        svr_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("down", "text/plain");
        });
        svr_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        svr_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            // Holds the reply until the server is torn down. The 20 s limit is longer than the 15
            // s a test waits, so no reply slips in during a test.
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // One byte each time the test ticks, for as long as it ticks.
        svr_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                std::unique_lock<std::mutex> lock(mutex_);
                // The count is taken under the lock, so a tick that comes after it ends the wait.
                // Several ticks between two calls still give one byte, and a wait that runs out
                // sends one too.
                const int seen = ticks_;
                released_.wait_for(lock, std::chrono::seconds(20), [&] { return release_ || ticks_ != seen; });
                // Returning false breaks off the reply, which lets the server stop while a client
                // is still reading.
                if (release_) return false;
                return sink.write("x", 1);
            });
        });
        // A body of n bytes, with its length declared or chunked.
        svr_.Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = std::stoul(req.get_param_value("n"));
            // Shared with the content provider, which is called after this handler has returned.
            auto body = std::make_shared<std::string>(n, 'x');
            if (req.get_param_value("chunked") != "1") {
                res.set_content(*body, "application/json");
                return;
            }
            // Sends pieces of at most 4096 bytes with no length stated up front. For n = 1001 the
            // first call writes it all, and the call at offset 1001 ends the body.
            res.set_chunked_content_provider("application/json", [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                return sink.write(body->data() + offset, std::min<size_t>(4096, body->size() - offset));
            });
        });
        svr_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex_);
            // The path comes without its query, so tests can compare it with a plain route.
            paths_.push_back(req.path);
        });
        // One request per connection: no kept-alive reads hold up stop().
        svr_.set_keep_alive_max_count(1);
        // Binding before the thread starts means port_ is known to the tests and is not written
        // again while requests run.
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and join() would hang.
        auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!svr_.is_running() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
    }
    ~Server() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The waiting handlers are released first. Otherwise join() would sit out the rest of
            // their 20 s.
            release_ = true;
        }
        released_.notify_all();
        svr_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    static const std::string& bigBody() {
        static const std::string body = [] {
            std::string b(300000, '\0');
            // Byte i is i * 7 modulo 256: byte 1 is 7 and byte 37 is 259 - 256 = 3. Neighbours
            // differ and every byte value occurs, zero included, so a lost or shifted piece shows.
            for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 7) & 0xFF);
            return b;
        }();
        return body;
    }
    std::vector<std::string> paths() {
        // Hands out a copy made under the lock, so the caller can walk it while requests are still
        // being logged.
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_;
    }
    std::atomic<int> missingHits{0};
    void tick() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++ticks_;
        }
        released_.notify_all();
    }

private:
    httplib::Server svr_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    int ticks_ = 0;
    std::vector<std::string> paths_;
};

// Logs how a load ended and the data of that event, with progress kept apart. The listeners hold
// the Recorder's address, so it must not move once attached; a vector of them has to be at full
// size first.
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::pair<int64_t, int64_t>> progress;
    Value lastData;
    void attach(URLLoader& l) {
        for (const char* type : {events::kComplete, events::kIoError}) {
            l.addEventListener(type, EventListener([this, type](Event& e) {
                events.push_back(type);
                lastData = e.data;
            }));
        }
        l.addEventListener(events::kProgress, EventListener([this](Event& e) {
            progress.emplace_back(e.data.get("bytesLoaded").toInt(), e.data.get("bytesTotal").toInt());
        }));
    }
    bool finished() const { return !events.empty(); }
};

class URLLoaderTest : public ::testing::Test {
protected:
    // Shared by the tests of the suite, so a test that counts requests has to allow for those of
    // its neighbours.
    static void SetUpTestSuite() { server_ = new Server(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { MainLoop::setCurrent(&loop); }
    void TearDown() override {
        // The loaders are locals of the test bodies and are gone by now. A request still counted
        // here would have outlived its loader.
        EXPECT_EQ(URLLoader::activeCount(), 0u);
        MainLoop::setCurrent(nullptr);
    }
    // Runs frames until `done` or a generous guard runs out (a hang fails, it never blocks).
    bool frameUntil(const std::function<bool()>& done) {
        // The guard runs on real time, while each pass moves the manual clock by a sixtieth of a
        // second without sleeping. A time-out measured on the manual clock can therefore pass much
        // sooner than its length suggests.
        auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard) return false;
            clock.advance(1.0 / 60.0);
            loop.runPending();
            std::this_thread::yield();
        }
        return true;
    }
    Server& server() { return *server_; }

    ManualClock clock;
    MainLoop loop{clock};
    static Server* server_;
};
Server* URLLoaderTest::server_ = nullptr;

}  // namespace

TEST_F(URLLoaderTest, GetDeliversTheTextAfterLoadReturns) {
    URLLoader loader;
    Recorder rec;
    loader.load(URLRequest(server().url("/hello")));
    rec.attach(loader);  // listeners added after load() still hear everything
    EXPECT_TRUE(loader.busy());
    ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(loader.data(), "hello world");
    EXPECT_EQ(loader.status(), 200);
    EXPECT_FALSE(loader.busy());
}

TEST_F(URLLoaderTest, BytesArriveExactlyWithRisingProgress) {
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    loader.load(URLRequest(server().url("/bytes")));
    ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
    ASSERT_EQ(rec.events, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(loader.data(), Server::bigBody());
    EXPECT_EQ(loader.bytes().size(), Server::bigBody().size());
    EXPECT_EQ(loader.bytes()[1], 7);
    ASSERT_FALSE(rec.progress.empty());
    const int64_t size = static_cast<int64_t>(Server::bigBody().size());
    EXPECT_EQ(rec.progress.back(), std::make_pair(size, size));
    // Equal neighbours are allowed: the count may repeat but must not fall.
    for (size_t i = 1; i < rec.progress.size(); ++i) EXPECT_LE(rec.progress[i - 1].first, rec.progress[i].first);
    EXPECT_EQ(loader.bytesLoaded(), static_cast<uint64_t>(size));
}

TEST_F(URLLoaderTest, GetSendsRequestHeaders) {
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    URLRequest req(server().url("/headers"));
    req.header("dso-oudi", "x0000000-00000000").header("dso-ctx", "desktop");
    loader.load(req);
    ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
    EXPECT_EQ(loader.data(), "x0000000-00000000|desktop");
}

TEST_F(URLLoaderTest, PostSendsTheBodyBytesAndContentType) {
    struct Case {
        std::string contentType, expectedType;
    };
    // An empty content type stands for the form default, and a given one must arrive unchanged.
    const Case cases[] = {
        {"", "application/x-www-form-urlencoded"},
        {"application/json", "application/json"},
    };
    for (const auto& c : cases) {
        URLLoader loader;
        Recorder rec;
        rec.attach(loader);
        URLRequest req(server().url("/echo"));
        req.method = "POST";
        // The length is spelled out, 7 + 1 + 1 + 5 = 14, because the body holds a zero byte. The
        // echo then shows that neither it nor the byte 0xFF cuts or changes the body.
        req.data = std::string("{\"a\":1}\0\xff tail", 14);
        req.contentType = c.contentType;
        req.header("dso-package", "com.tallowick.selvane");
        loader.load(req);
        ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
        ASSERT_EQ(rec.events, (std::vector<std::string>{"complete"})) << rec.lastData.toJsonText();
        EXPECT_EQ(loader.data(), c.expectedType + "|com.tallowick.selvane|" + req.data);
    }
}

TEST_F(URLLoaderTest, NonSuccessStatusesAreFailuresWithTheStatusAndNoRetry) {
    struct Case {
        const char* path;
        int status;
        const char* body;
    };
    const Case cases[] = {{"/missing", 404, "nope"}, {"/broken", 500, "down"}};
    // Other tests ask for this route as well, and the counter lives as long as the suite.
    server().missingHits = 0;
    for (const auto& c : cases) {
        URLLoader loader;
        Recorder rec;
        rec.attach(loader);
        loader.load(URLRequest(server().url(std::string(c.path) + "?oudi=secret")));
        ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
        EXPECT_EQ(rec.events, (std::vector<std::string>{"ioError"})) << c.path;
        EXPECT_EQ(rec.lastData.get("status").toInt(), c.status);
        EXPECT_EQ(loader.status(), c.status);
        // A failed reply still hands over its body, so the caller can read what the server said.
        EXPECT_EQ(loader.data(), c.body);
        const std::string text = rec.lastData.get("text").toText();
        EXPECT_NE(text.find(std::to_string(c.status)), std::string::npos) << text;
        EXPECT_EQ(text.find("secret"), std::string::npos) << "the query stays out of messages: " << text;
    }
    // Gives a repeated request the chance to show itself before the hits are counted.
    for (int i = 0; i < 30; ++i) loop.runPending();
    EXPECT_EQ(server().missingHits.load(), 1);
}

TEST_F(URLLoaderTest, RedirectsAreFollowed) {
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    loader.load(URLRequest(server().url("/moved")));
    ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(loader.data(), "hello world");
}

TEST_F(URLLoaderTest, ASilentServerTimesOut) {
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    URLRequest req(server().url("/slow"));
    // Far below the 20 s the server holds back its reply, so the loader has to give up first. The
    // status stays 0 because no reply came.
    req.idleTimeoutMs = 150;
    loader.load(req);
    ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"ioError"}));
    EXPECT_EQ(rec.lastData.get("status").toInt(), 0);
    EXPECT_NE(rec.lastData.get("text").toText().find("timed out"), std::string::npos);
}

TEST_F(URLLoaderTest, NobodyListeningIsAnIoError) {
    // A port the system hands out and takes back: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is 0, which asks the system for a free one; getsockname() then tells which
    // it was.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int freePort = ntohs(addr.sin_port);
    ::close(fd);
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    loader.load(URLRequest("http://127.0.0.1:" + std::to_string(freePort) + "/x"));
    ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"ioError"}));
    EXPECT_EQ(rec.lastData.get("status").toInt(), 0);
}

TEST_F(URLLoaderTest, RequestsThatMustNotBeSentFailFromTheLoop) {
    struct Case {
        const char* label;
        // Spoils one thing in a request that is otherwise in order, so the failure can only come
        // from that.
        std::function<void(URLRequest&)> spoil;
        const char* mentions;
    };
    const Case cases[] = {
        {"file scheme", [](URLRequest& r) { r.url = "file:///etc/passwd"; }, "unsupported address"},
        {"ftp scheme", [](URLRequest& r) { r.url = "ftp://127.0.0.1/x"; }, "unsupported address"},
        {"method", [](URLRequest& r) { r.method = "DELETE"; }, "unsupported method"},
        {"header value", [](URLRequest& r) { r.header("dso-oudi", "x\r\nX-Injected: 1"); }, "request header"},
        {"header name", [](URLRequest& r) { r.header("bad name:", "1"); }, "request header"},
    };
    // A path of this test's own: requests other tests left in flight may still arrive.
    const std::string path = "/never-sent";
    for (const auto& c : cases) {
        URLLoader loader;
        Recorder rec;
        rec.attach(loader);
        URLRequest req(server().url(path));
        c.spoil(req);
        loader.load(req);
        EXPECT_FALSE(rec.finished()) << c.label << ": never from inside load()";
        // One run is enough, since the refusal waits for no network. The listeners hear it here
        // and not inside load(), where a caller may not be ready for it.
        loop.runPending();
        ASSERT_EQ(rec.events, (std::vector<std::string>{"ioError"})) << c.label;
        EXPECT_NE(rec.lastData.get("text").toText().find(c.mentions), std::string::npos)
            << c.label << ": " << rec.lastData.get("text").toText();
    }
    const auto reached = server().paths();
    EXPECT_EQ(std::count(reached.begin(), reached.end(), path), 0) << "nothing reached the server";
}

TEST_F(URLLoaderTest, CloseStopsARequestAndNoEventFollows) {
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    loader.load(URLRequest(server().url("/hello")));
    loader.close();
    // Both checks come before the loop runs: close() must take effect at once, not at the next
    // frame.
    EXPECT_FALSE(loader.busy());
    EXPECT_EQ(URLLoader::activeCount(), 0u);
    for (int i = 0; i < 60; ++i) loop.runPending();
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(URLLoaderTest, ALoadReplacesTheRunningOneAndListenersMayReloadOrDestroy) {
    auto loader = std::make_unique<URLLoader>();
    std::vector<std::string> bodies;
    // The listener captures the pointer by reference, so it sees the loader it reloads and later
    // destroys. The first body starts another load, and the second ends the loader, which is also
    // what ends the wait below.
    loader->addEventListener(events::kComplete, EventListener([&](Event&) {
        bodies.push_back(loader->data());
        if (bodies.size() == 1)
            loader->load(URLRequest(server().url("/hello")));  // again, from the listener
        else
            loader.reset();  // destroyed by its own listener
    }));
    loader->load(URLRequest(server().url("/bytes")));
    loader->load(URLRequest(server().url("/moved")));  // replaces the first
    ASSERT_TRUE(frameUntil([&] { return loader == nullptr; }));
    ASSERT_EQ(bodies.size(), 2u);
    // The body of /bytes would be 300000 bytes long. Finding the redirected greeting first shows
    // that the replaced load delivered nothing.
    EXPECT_EQ(bodies[0], "hello world");
    EXPECT_EQ(bodies[1], "hello world");
}

TEST_F(URLLoaderTest, SeveralRequestsRunAtOnce) {
    std::vector<std::unique_ptr<URLLoader>> loaders;
    // Made at full size before attaching, so no Recorder moves while listeners point at it.
    std::vector<Recorder> recs(4);
    const char* paths[] = {"/hello", "/bytes", "/missing", "/moved"};
    for (int i = 0; i < 4; ++i) {
        loaders.push_back(std::make_unique<URLLoader>());
        recs[i].attach(*loaders[i]);
        loaders[i]->load(URLRequest(server().url(paths[i])));
    }
    ASSERT_TRUE(frameUntil([&] {
        for (auto& r : recs)
            if (!r.finished()) return false;
        return true;
    }));
    EXPECT_EQ(recs[0].events.front(), "complete");
    EXPECT_EQ(recs[1].events.front(), "complete");
    EXPECT_EQ(recs[2].events.front(), "ioError");
    EXPECT_EQ(recs[3].events.front(), "complete");
}

namespace {

// The loaders measure time-outs on the test's clock while it lives.
struct LoaderClock {
    // The loaders keep a pointer to this clock, so it has to outlive the guard. Clearing it at the
    // end keeps later tests off a clock that is gone.
    explicit LoaderClock(const Clock& c) { URLLoader::setClock(&c); }
    ~LoaderClock() { URLLoader::setClock(nullptr); }
};

// Lists one level only, in no fixed order, which is enough to ask whether a folder is empty.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST_F(URLLoaderTest, ATricklingServerFailsAtTheDeadline) {
    LoaderClock own(clock);
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    URLRequest req(server().url("/trickle"));
    // Measured on the manual clock: at a sixtieth of a second per frame it takes about 120 frames.
    req.deadlineMs = 2000;
    req.idleTimeoutMs = 1e9;  // bytes keep moving: only the deadline can end it
    loader.load(req);
    // The clock stands still until the first bytes are in: they are moving.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // This loop runs the main loop without moving the clock, so the deadline cannot pass before
    // the first byte. The frames after it move the clock and keep ticking, which leaves the
    // deadline to end a transfer that is still alive.
    while (rec.progress.empty() && !rec.finished() && std::chrono::steady_clock::now() < guard) {
        server().tick();
        loop.runPending();
        std::this_thread::yield();
    }
    ASSERT_FALSE(rec.progress.empty()) << "no byte came";
    EXPECT_GT(rec.progress.back().first, 0);
    ASSERT_TRUE(frameUntil([&] {
        server().tick();
        return rec.finished();
    })) << "a trickling server held the request open";
    EXPECT_EQ(rec.events, (std::vector<std::string>{"ioError"}));
    EXPECT_EQ(rec.lastData.get("status").toInt(), 0);
    EXPECT_NE(rec.lastData.get("text").toText().find("did not finish within 2000 ms"), std::string::npos)
        << rec.lastData.get("text").toText();
    // The clock counts in seconds, so 2.0 is the deadline; failing earlier would mean another
    // limit ended the request.
    EXPECT_GE(clock.now(), 2.0);
}

TEST_F(URLLoaderTest, RepliesLargerThanTheirLimitFailWhetherDeclaredOrNot) {
    struct Case {
        size_t bytes;
        bool chunked;
        uint64_t limit;
        bool fits;
    };
    const uint64_t service = URLRequest::kServiceReplyBytes;
    // The sizes sit on the limit and one byte past it, each with a declared length and chunked. A
    // reply of exactly the limit fits.
    const Case cases[] = {
        {1000, false, 1000, true},          {1001, false, 1000, false},
        {1000, true, 1000, true},           {1001, true, 1000, false},
        {service + 1, false, service, false}, {service + 1, true, service, false},
    };
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.bytes) + (c.chunked ? " chunked" : " declared");
        URLLoader loader;
        Recorder rec;
        rec.attach(loader);
        URLRequest req(server().url("/sized?n=" + std::to_string(c.bytes) + "&chunked=" + (c.chunked ? "1" : "0")));
        if (c.limit != service) req.maxBytes = c.limit;  // else the default, a service reply's
        loader.load(req);
        ASSERT_TRUE(frameUntil([&] { return rec.finished(); })) << label;
        if (c.fits) {
            EXPECT_EQ(rec.events, (std::vector<std::string>{"complete"})) << label;
            EXPECT_EQ(loader.data().size(), c.bytes) << label;
            continue;
        }
        EXPECT_EQ(rec.events, (std::vector<std::string>{"ioError"})) << label;
        EXPECT_NE(rec.lastData.get("text").toText().find("is larger than " + std::to_string(c.limit) + " bytes"),
                  std::string::npos)
            << label << ": " << rec.lastData.get("text").toText();
        EXPECT_TRUE(loader.data().empty()) << label << ": nothing of an oversized reply is kept";
        // The count stops at the limit even though the server offers one byte more.
        EXPECT_LE(loader.bytesLoaded(), c.limit) << label;
    }
}

TEST_F(URLLoaderTest, ABodyForAFileArrivesInAFileOfThatFolderOnly) {
    const auto dir = std::filesystem::temp_directory_path() / ("qx-url-file-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    URLRequest req(server().url("/bytes"));
    // Sends the body to a file in this folder in place of data(), while bytesLoaded() goes on
    // counting.
    req.saveInFolder = dir.string();
    req.maxBytes = URLRequest::kContentFileBytes;
    loader.load(req);
    ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
    ASSERT_EQ(rec.events, (std::vector<std::string>{"complete"})) << rec.lastData.toJsonText();
    EXPECT_TRUE(loader.data().empty()) << "the body is not held in memory";
    EXPECT_EQ(loader.bytesLoaded(), Server::bigBody().size());
    // Takes over the file: from here on the caller has to delete it, and a second call gives an
    // empty path.
    const std::string file = loader.takeFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::path(file).parent_path(), dir);
    std::ifstream in(file, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not two bodies of 300000
    // bytes.
    EXPECT_TRUE(got == Server::bigBody()) << got.size() << " bytes";
    EXPECT_TRUE(loader.takeFile().empty()) << "handed over once";
    std::filesystem::remove(file);
    std::filesystem::remove_all(dir);
}

TEST_F(URLLoaderTest, ABodyFileNobodyTakesIsRemoved) {
    struct Case {
        const char* label;
        const char* path;
        std::function<void(URLLoader&)> after;  // what happens once the request has ended or started
    };
    // Covers the ways a file can be left without a taker: the request fails, it is closed midway,
    // or it completes and the loader is then used again or closed.
    const Case cases[] = {
        {"failed reply", "/missing", [](URLLoader&) {}},
        {"oversized reply", "/sized?n=5000&chunked=1", [](URLLoader&) {}},
        {"closed while running", "/slow", [](URLLoader& l) { l.close(); }},
        {"complete, then loaded again", "/hello", [](URLLoader& l) { l.load(URLRequest("file:///x")); }},
        {"complete, then closed", "/hello", [](URLLoader& l) { l.close(); }},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("qx-url-nofile-" + std::to_string(getpid()));
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            URLLoader loader;
            Recorder rec;
            rec.attach(loader);
            URLRequest req(server().url(c.path));
            req.saveInFolder = dir.string();
            // The chunked reply of 5000 bytes breaks this limit partway, after its file may
            // already hold data. The other replies are short enough to pass.
            req.maxBytes = 1000;
            loader.load(req);
            // The server holds this reply back, so waiting for its end would fail; close() is
            // called while it is still running.
            if (std::string(c.path) != "/slow") {
                ASSERT_TRUE(frameUntil([&] { return rec.finished(); })) << c.label;
            }
            c.after(loader);
            // Checked before the loop runs again. For the reload case this means that load()
            // itself drops the old file, even though the new address is refused later.
            EXPECT_TRUE(filesIn(dir).empty()) << c.label << ": " << ::testing::PrintToString(filesIn(dir));
            // Lets the refused reload deliver its error while the loader and Recorder still exist.
            // The check after the block then covers what the loader's destruction leaves behind.
            for (int i = 0; i < 3; ++i) loop.runPending();
        }
        EXPECT_TRUE(filesIn(dir).empty()) << c.label;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(URLLoaderTest, ABodyFileThatCannotBeMadeFailsFromTheLoop) {
    URLLoader loader;
    Recorder rec;
    rec.attach(loader);
    URLRequest req(server().url("/hello"));
    req.saveInFolder = "/nonexistent-folder-of-no-one";
    loader.load(req);
    // A folder that cannot be written to is reported like any other failure, through an event from
    // the loop and not from inside load().
    EXPECT_FALSE(rec.finished());
    ASSERT_TRUE(frameUntil([&] { return rec.finished(); }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"ioError"}));
    EXPECT_NE(rec.lastData.get("text").toText().find("cannot write the download"), std::string::npos)
        << rec.lastData.get("text").toText();
}
