/*
 * Runs an HTTP server on its own thread that logs requests and answers them from a route table. A
 * request is stamped with the test's clock, recorded, matched by method and path, and answered by
 * its handler; a reply marked late then blocks its server thread until the clock reaches its due
 * time. The clock, routes, log and stop flag are shared between test and server threads under
 * mutex_, while clockMoved_ wakes blocked replies when the clock is set or the server is
 * destroyed.
 */
#include "support/services/LoopbackServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace testsupport {

namespace {
std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

std::string LoopbackServer::Request::header(const std::string& name) const {
    auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

bool LoopbackServer::Request::hasHeader(const std::string& name) const { return headers.count(lower(name)) > 0; }

LoopbackServer::LoopbackServer() : svr_(std::make_unique<httplib::Server>()) {
    auto serve = [this](const httplib::Request& in, httplib::Response& out) {
        Request r;
        r.method = in.method;
        r.path = in.path;
        // Taken from the undecoded target, so "/a?x=1%202" gives "x=1%202" and tests can check the
        // exact escaping.
        const auto q = in.target.find('?');
        if (q != std::string::npos) r.rawQuery = in.target.substr(q + 1);
        for (const auto& [name, value] : in.headers) r.headers.emplace(lower(name), value);
        r.body = in.body;
        // The handler is copied out under the lock and called after it is released, so a slow
        // handler blocks nobody and one that calls back into this object does not deadlock on
        // mutex_.
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            r.arrivedMs = nowMs_;
            // Recorded before the handler runs, so a request whose reply is still held already
            // shows up in requests().
            requests_.push_back(r);
            auto it = routes_.find({r.method, r.path});
            if (it != routes_.end()) handler = it->second;
        }
        Reply reply = handler ? handler(r) : text("no route", 404);
        if (reply.lateByMs > 0) {
            std::unique_lock<std::mutex> lock(mutex_);
            // A request that arrived at 500 with lateByMs 200 goes out once the clock reads 700 or
            // more; a jump straight to 1000 releases it as well. The wait gives up mutex_, so
            // setNowMs() can get in.
            clockMoved_.wait(lock, [&] { return stopping_ || nowMs_ >= r.arrivedMs + reply.lateByMs; });
            if (stopping_) return;
        }
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers) out.set_header(name, value);
        out.set_content(reply.body, reply.contentType);
    };
    svr_->Get(".*", serve);
    svr_->Post(".*", serve);
    svr_->Put(".*", serve);
    svr_->Delete(".*", serve);
    // One request per connection: no kept-alive reads hold up stop().
    svr_->set_keep_alive_max_count(1);
    port_ = svr_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("LoopbackServer: no free port on 127.0.0.1");
    thread_ = std::thread([this] { svr_->listen_after_bind(); });
    // stop() before the accept loop runs would be lost and join() would hang.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!svr_->is_running() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that a handler about to wait either sees the flag or gets the
        // notification. Held handlers must be let go before join(), because the listening thread
        // does not finish while one is still blocked.
        stopping_ = true;
    }
    clockMoved_.notify_all();
    svr_->stop();
    thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::route(const std::string& method, const std::string& path, Reply reply) {
    // A fixed reply is wrapped as a handler that hands out a fresh copy for each request, so the
    // table holds a single kind of entry.
    route(method, path, [reply](const Request&) { return reply; });
}

void LoopbackServer::route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[{method, path}] = std::move(handler);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk it while new requests are being
    // appended.
    return requests_;
}

size_t LoopbackServer::count(const std::string& method, const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) {
        return r.method == method && r.path == path;
    }));
}

size_t LoopbackServer::count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void LoopbackServer::clearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

void LoopbackServer::setNowMs(double ms) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        nowMs_ = ms;
    }
    clockMoved_.notify_all();
}

double LoopbackServer::nowMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nowMs_;
}

std::string LoopbackServer::refusedUrl(const std::string& path) {
    // A port the system hands out and takes back: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("LoopbackServer: no socket");
    // The zeroed port asks bind() for any free one; getsockname() then writes the chosen number
    // back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("LoopbackServer: no free port");
    }
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

LoopbackServer::Reply LoopbackServer::json(const std::string& body, int status) {
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}

LoopbackServer::Reply LoopbackServer::text(const std::string& body, int status) {
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = "text/plain";
    return r;
}

}  // namespace testsupport
