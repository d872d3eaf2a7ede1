#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

// An HTTP server on 127.0.0.1 and a free port, started by the test that
// owns it: routes by method and path, every request captured (raw query,
// headers, body), scripted replies, replies held until the test's clock
// reaches them, and addresses where nobody listens.
class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string path;      // decoded, without the query
        std::string rawQuery;  // exactly as sent, without "?"
        std::multimap<std::string, std::string> headers;  // names in lower case
        std::string body;
        double arrivedMs = 0;  // the server's clock at arrival
        std::string header(const std::string& name) const;
        bool hasHeader(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;
        // Held until the server's clock has moved this far past arrival.
        double lateByMs = 0;
    };
    using Handler = std::function<Reply(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path = "/") const;

    // Replaces the reply of one method and path ("GET", "/api/logStat").
    // Unrouted requests get 404 (and are still captured).
    void route(const std::string& method, const std::string& path, Reply reply);
    void route(const std::string& method, const std::string& path, Handler handler);

    // Every request so far, in arrival order.
    std::vector<Request> requests() const;
    size_t count(const std::string& method, const std::string& path) const;
    size_t count() const;
    void clearRequests();

    // The server's clock (ms), kept in step with the test's manual clock;
    // held replies that are due go out.
    void setNowMs(double ms);
    double nowMs() const;

    // An address on 127.0.0.1 where nothing listens: connections are refused.
    static std::string refusedUrl(const std::string& path = "/");

    // Reply helpers.
    static Reply json(const std::string& body, int status = 200);
    static Reply text(const std::string& body, int status = 200);

private:
    std::unique_ptr<httplib::Server> svr_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable clockMoved_;
    double nowMs_ = 0;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::vector<Request> requests_;
};

}  // namespace testsupport
